// The rows of a popup menu as plain values, so that a test reads a menu the way
// a user sees it without opening it.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace vesk::test
{
struct MenuRow
{
    int id = 0;
    juce::String text;
    bool enabled = true;
    bool ticked = false;
    bool header = false;
    bool separator = false;
    const juce::PopupMenu* subMenu = nullptr; // valid while the menu lives
};

// The top level of `menu`, in order.
inline std::vector<MenuRow> rowsOf (const juce::PopupMenu& menu)
{
    std::vector<MenuRow> rows;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        rows.push_back ({ item.itemID, item.text, item.isEnabled, item.isTicked, item.isSectionHeader,
                          item.isSeparator, item.subMenu.get() });
    }
    return rows;
}

inline std::vector<int> idsOf (const std::vector<MenuRow>& rows)
{
    std::vector<int> ids;
    for (const auto& row : rows)
        if (! row.header && ! row.separator && row.subMenu == nullptr)
            ids.push_back (row.id);
    return ids;
}

inline const MenuRow* findRow (const std::vector<MenuRow>& rows, int id)
{
    for (const auto& row : rows)
        if (row.id == id && ! row.header && ! row.separator)
            return &row;
    return nullptr;
}

// The ids of the ticked rows, in order.
inline std::vector<int> tickedIds (const std::vector<MenuRow>& rows)
{
    std::vector<int> ids;
    for (const auto& row : rows)
        if (row.ticked)
            ids.push_back (row.id);
    return ids;
}
}
