// The pad window over the test rig's engine, at the size the editor gives it,
// with its callbacks and its menus recorded instead of shown.
#pragma once

#include "tests/pad/PadRig.h"
#include "ui/pad/PadPanel.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/support/ComponentTester.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>


namespace vesk::test
{
struct PanelRig : PadRig
{
    struct Learn
    {
        std::vector<int> axes;
        juce::String title;
        juce::Component* at;
    };

    struct Menu
    {
        juce::PopupMenu menu;
        juce::Component* at;
        std::function<void (int)> answer;
    };

    explicit PanelRig (const juce::File& templateFile = {}, pad::Style style = {}) : PadRig (templateFile)
    {
        open (std::move (style));
    }

    void open (pad::Style style = {})
    {
        panel = std::make_unique<pad::Panel> (
            *engine, std::move (style),
            [this] (std::vector<int> axes, const juce::String& title, juce::Component* at) { learns.push_back ({ std::move (axes), title, at }); },
            [this] (const juce::String& text) { said.add (text); });

        panel->openMenu = [this] (juce::PopupMenu menu, juce::Component& at, std::function<void (int)> answer)
        {
            menus.push_back ({ std::move (menu), &at, std::move (answer) });
        };

        panel->onClose = [this] { ++closes; };
        panel->setSize (700, 300);
    }

    juce::Component& child (const juce::String& id) { return *panel->findChildWithID (id); }
    juce::TextButton& button (const juce::String& id) { return dynamic_cast<juce::TextButton&> (child (id)); }
    void click (const juce::String& id) { button (id).onClick(); }

    // The menu shown last, answered.
    void answer (int result) { menus.back().answer (result); }

    // One turn of the wheel over the pad's middle (at the 700 x 300 the rig gives
    // the window), straight to the panel.
    void wheel (float deltaY)
    {
        const juce::Point<float> middle { 384.0f, 165.0f };
        juce::MouseWheelDetails details {};
        details.deltaY = deltaY;
        panel->mouseWheelMove (mouse::event (*panel, middle, {}, middle), details);
    }

    juce::var padKey (const juce::String& key) { return pad().getProperty (key); }

    std::vector<Learn> learns;
    juce::StringArray said;
    std::vector<Menu> menus;
    int closes = 0;
    std::unique_ptr<pad::Panel> panel;
};

// A menu's rows, flattened one level: id, text, ticked, and whether the row is
// a header or a sub-menu.
struct MenuRow
{
    int id;
    juce::String text;
    bool ticked;
    bool header;
    const juce::PopupMenu* subMenu;
};

inline std::vector<MenuRow> rowsOf (const juce::PopupMenu& menu)
{
    std::vector<MenuRow> rows;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        rows.push_back ({ item.itemID, item.text, item.isTicked, item.isSectionHeader, item.subMenu.get() });
    }

    return rows;
}
}
