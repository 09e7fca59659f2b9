/*
 * Builds the menu of one shore and carries out what was picked from it. The two halves meet only
 * in the item numbers and the file list: makeShoreMenu numbers the presets from two starting
 * values and returns the files it listed, and applyShoreChoice turns a number back into a preset
 * with that same list. The choice is made on a copy of the shores and handed to the processor in
 * one call, so a refused choice leaves them as they were.
 */
#include "ui/OndrelStripMenu.h"

#include "engine/presets/FactoryPresets.h"
#include "files/StrictXml.h"
#include "files/UpperCase.h"
#include "processor/DamagedValues.h"
#include "processor/UserPresetFiles.h"
#include "processor/VeskTolvaneProcessor.h"

#include <algorithm>

namespace vesk::tolvane::ui::ondrel
{
namespace
{
// Indexed by shore slot, so W is shore A and Z is shore D.
constexpr const char* cornerLetters[] { "W", "X", "Y", "Z" };

// Slot 0 is refused because shore A is the live knobs and has nothing stored. Passing this test is
// also what makes an index fit for the shores array.
bool isShoreSlot (int index) noexcept { return index >= 1 && index < vesk::ondrel::Ferry::numShores; }

// Starts a new submenu whenever the category changes from one preset to the next, so presets of
// one category must stand together in the list; otherwise it gets several submenus.
juce::PopupMenu factoryPresetMenu()
{
    juce::PopupMenu all;
    juce::PopupMenu category;
    juce::String categoryName;
    const auto& presets = getFactoryPresets();

    // Uses categoryName as it stands, so it must run before the name is replaced by the next one.
    // On the first preset the submenu is still empty and nothing is added.
    const auto closeCategory = [&]
    {
        if (category.getNumItems() > 0)
            all.addSubMenu (categoryName == "INIT" ? categoryName : categoryName + "S", category);

        category = {};
    };

    for (size_t i = 0; i < presets.size(); ++i)
    {
        if (i == 0 || presets[i].category != categoryName)
        {
            closeCategory();
            categoryName = presets[i].category;
        }

        // The number counts through the whole preset list, not within the category, so
        // applyShoreChoice can index the list directly.
        category.addItem (firstFactoryPreset + (int) i, presets[i].name);
    }

    // The last category has no change after it to close it.
    closeCategory();
    return all;
}
}

// Slot 1 gives 'A' + 1, which is B. The slot is not range-checked.
juce::String shoreLetter (int slot)
{
    return juce::String::charToString (static_cast<juce::juce_wchar> ('A' + slot));
}

bool isStored (const VeskTolvaneProcessor& processor, int slot)
{
    if (slot == 0)
        return true;

    // The range test comes first and keeps an index outside the array from being used.
    return isShoreSlot (slot) && processor.shores[(size_t) slot].has_value();
}

ShoreMenu makeShoreMenu (const VeskTolvaneProcessor& processor, int index, bool pad)
{
    ShoreMenu result;
    const auto letter = shoreLetter (index);
    auto& menu = result.menu;

    // The clamp keeps the letter lookup inside its four entries, as the line's shores go up to
    // slot 7.
    menu.addSectionHeader (pad ? "CORNER " + juce::String (cornerLetters[std::clamp (index, 0, 3)]) + "  (SHORE " + letter + ")"
                               : "SHORE " + letter);
    menu.addItem (takeKnobs, "THE KNOBS NOW  (" + upperCase (processor.presetName) + ")");
    menu.addSubMenu ("A FACTORY PRESET", factoryPresetMenu());

    // Taken now and kept with the callback: item 1000 + i means this list's file i.
    result.files = VeskTolvaneProcessor::getUserPresetFolder().findChildFiles (juce::File::findFiles, false, "*.tolvane");

    if (! result.files.isEmpty())
    {
        juce::PopupMenu mine;
        for (int i = 0; i < result.files.size(); ++i)
            mine.addItem (firstUserPreset + i, userPresetName (result.files.getReference (i)));

        menu.addSubMenu ("MY PRESETS", mine);
    }

    menu.addSeparator();
    // Greyed out while the shore is already empty.
    menu.addItem (emptyShore, "EMPTY", isStored (processor, index));
    return result;
}

// Returns the status line to show, or nothing when the choice had no effect. Results outside the
// known ranges, and files beyond the list's end, fall through to nothing.
std::optional<juce::String> applyShoreChoice (VeskTolvaneProcessor& processor, int index, int result,
                                              const juce::Array<juce::File>& files)
{
    if (! isShoreSlot (index))
        return {};

    const auto letter = shoreLetter (index);
    // A copy, and slot refers into it. Every early return below therefore leaves the processor's
    // shores untouched and makes no undo step.
    auto shores = processor.shores;
    auto& slot = shores[(size_t) index];
    juce::String label, damaged;

    if (result == takeKnobs)
    {
        slot = VeskTolvaneProcessor::Shore { processor.presetName, processor.currentValues() };
        label = "SHORE " + letter + "  " + processor.presetName + " (THE KNOBS)";
    }
    else if (result == emptyShore)
    {
        if (! slot.has_value())
            return {};

        slot.reset();
        label = "SHORE " + letter + "  EMPTY";
    }
    else if (result >= firstFactoryPreset && result < firstUserPreset)
    {
        const auto& presets = getFactoryPresets();
        const auto i = (size_t) (result - firstFactoryPreset);

        // The factory range runs up to firstUserPreset and can be wider than the list, so the
        // index needs its own check.
        if (i >= presets.size())
            return {};

        slot = VeskTolvaneProcessor::Shore { presets[i].name, presets[i].values };
        label = "SHORE " + letter + "  " + presets[i].name;
    }
    else if (result >= firstUserPreset && result - firstUserPreset < files.size())
    {
        const auto& file = files.getReference (result - firstUserPreset);
        const auto read = processor.readPresetFile (file);
        const auto name = userPresetName (file);

        if (! read.has_value())
        {
            // A file that could not be read is reported only when its XML is damaged; other
            // failures end without a word.
            if (readStrictXmlFile (file).isDamaged())
                return "SHORE " + letter + "  |  " + vesk::tolvane::upperCase (name) + "  |  DAMAGED, NOT LOADED";

            return {};
        }

        slot = VeskTolvaneProcessor::Shore { name, read->values };
        label = "SHORE " + letter + "  " + name;
        // Damaged single values do not stop the load; they are described at the end of the status
        // line.
        damaged = describeDamagedValues (read->damagedRows);
    }
    else
    {
        return {};
    }

    processor.changeShores (shores, label);

    // Read back from the processor after the change, so the line names what the shore holds now.
    const auto& now = processor.shores[(size_t) index];
    return "SHORE " + letter + "  |  " + (now.has_value() ? upperCase (now->name) : juce::String ("EMPTY"))
         + (damaged.isEmpty() ? juce::String() : "  |  " + damaged) + "  |  UNDO TAKES IT BACK";
}
}
