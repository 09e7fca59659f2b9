// The editor's wiring of the right-click menus and the MIDI links menu, and the
// module menu: a zone's switches and its RESET.
#include "editor/VeskTolvaneEditor.h"

#include "engine/params/ParamTable.h"
#include "files/UpperCase.h"
#include "processor/VeskTolvaneProcessor.h"
#include "ui/HistoryPanel.h"

#include <algorithm>

namespace
{
// The menu hands back 0 when it is dismissed, so no item may use it. Switch items count up from
// 100 in the order of the switch list, which is how chooseInModuleMenu() finds the switch again.
constexpr int resetItem = 1;
constexpr int firstSwitchItem = 100;

// A switch as its menu item and its undo step call it: "LFO 1", "TIDE".
juce::String switchPiece (int row)
{
    // Cuts at the last " ON", so a name like "LFO 1 ON" becomes "LFO 1"; a name without it stays
    // whole.
    auto name = vesk::tolvane::upperCase (vesk::tolvane::getParamSpec (row).name);
    const int cut = name.lastIndexOf (" ON");
    return cut >= 0 ? name.substring (0, cut) : name;
}

// The MIDI target of a control: its own, or the first one found depth-first
// among its children; -1 when there is none.
int midiTargetOf (const juce::Component& component)
{
    // A component's own mark ends the search even when it is negative: its children are then not
    // asked.
    if (const auto* target = component.getProperties().getVarPointer ("midiTarget"))
        return (int) *target;

    for (const auto* child : component.getChildren())
    {
        const int target = midiTargetOf (*child);
        if (target >= 0)
            return target;
    }

    return -1;
}
}

void VeskTolvaneEditor::wireMenus()
{
    midiKey.onClick = [this] { showMidiLinks(); };
}

void VeskTolvaneEditor::collectModule (const ModuleZone& zone, std::vector<int>& rows, std::vector<int>& switches)
{
    rows.clear();
    switches.clear();

    for (const auto* child : content.getChildren())
    {
        // A hidden control keeps its old bounds and would still be found by place, so RESET would
        // change something the user can't see.
        if (! child->isVisible())
            continue;

        // The centre decides, so a control reaching over a zone's edge still counts for one zone
        // only.
        const auto bounds = child->getBounds();
        const juce::Point<int> centre { bounds.getX() + bounds.getWidth() / 2, bounds.getY() + bounds.getHeight() / 2 };
        if (! zone.area.contains (centre))
            continue;

        const int target = midiTargetOf (*child);
        if (target < 0 || target >= vesk::tolvane::kNumParams)
            continue;
        // Two controls may serve one parameter; it is taken once, or its switch would be listed
        // twice.
        if (std::find (rows.begin(), rows.end(), target) != rows.end())
            continue;

        rows.push_back (target);

        const auto& spec = vesk::tolvane::getParamSpec (target);
        if (spec.kind == vesk::tolvane::ParamSpec::toggle && spec.id.endsWith ("On"))
            switches.push_back (target);
    }

    // The search follows the order of content's children, which toFront() changes. A given list
    // keeps the menu's order and the switch RESET turns on fixed.
    if (! zone.parameters.empty())
        switches = zone.parameters;
}

juce::PopupMenu VeskTolvaneEditor::buildModuleMenu (const juce::String& zoneName,
                                                    const std::vector<int>& switches) const
{
    const auto values = audioProcessor.currentValues();

    juce::PopupMenu menu;
    menu.addSectionHeader (zoneName);

    for (size_t i = 0; i < switches.size(); ++i)
    {
        const int row = juce::jlimit (0, vesk::tolvane::kNumParams - 1, switches[i]);
        // A lone switch needs no name under the zone's header: "TURN OFF". With several, each says
        // its own: "TURN OFF LFO 1".
        const auto piece = switches.size() == 1 ? juce::String() : " " + switchPiece (row);

        if (values[(size_t) row] >= 0.5f)
            menu.addItem (firstSwitchItem + (int) i, "TURN OFF" + piece + "  (every setting stays)");
        else
            menu.addItem (firstSwitchItem + (int) i, "TURN ON" + piece);
    }

    menu.addItem (resetItem, "RESET " + zoneName + "  (back to the start; UNDO takes it back)");
    return menu;
}

void VeskTolvaneEditor::chooseInModuleMenu (const juce::String& zoneName, const std::vector<int>& rows,
                                            const std::vector<int>& switches, int result)
{
    // Read anew, not kept from when the menu was built: values may have moved while it was open,
    // and those outside this choice must go back as they are now.
    auto values = audioProcessor.currentValues();
    juce::String label;

    if (result >= firstSwitchItem)
    {
        const auto index = (size_t) (result - firstSwitchItem);
        if (index >= switches.size())
            return;

        const auto row = (size_t) juce::jlimit (0, vesk::tolvane::kNumParams - 1, switches[index]);
        const bool wasOn = values[row] >= 0.5f;
        values[row] = wasOn ? 0.0f : 1.0f;

        label = (switches.size() == 1 ? zoneName : switchPiece ((int) row)) + (wasOn ? "  OFF" : "  ON");
    }
    else if (result == resetItem)
    {
        // Only the collected rows go to their defaults. With several switches just the first is
        // then forced on; the others keep the default they get here.
        for (const int row : rows)
            if (row >= 0 && row < vesk::tolvane::kNumParams)
                values[(size_t) row] = vesk::tolvane::getParamSpec (row).defaultValue;

        // Back to the start, but still switched on: a reset module is heard at once.
        if (! switches.empty())
            values[(size_t) juce::jlimit (0, vesk::tolvane::kNumParams - 1, switches.front())] = 1.0f;

        label = "RESET  " + zoneName;
    }
    else
    {
        return;
    }

    audioProcessor.setValues (values, vesk::tolvane::ui::HistoryPanel::name (label));
    // The ending of the label picks the message, so a switch's label must go on ending in "OFF"
    // when it was turned off.
    say (label + (label.endsWith ("OFF") ? "   (EVERY SETTING STAYS)" : "   (UNDO TAKES IT BACK)"));
}

void VeskTolvaneEditor::showModuleMenu (const ModuleZone& zone)
{
    std::vector<int> rows, switches;
    collectModule (zone, rows, switches);

    if (rows.empty())
        return;

    // The menu answers after this function has returned. The zone may be a temporary of the
    // caller, as in mouseDown(), so its name and both lists are captured as copies, and the safe
    // pointer turns null if the editor has closed meanwhile. The same lists must serve the menu
    // and the choice, as items are known by their index.
    buildModuleMenu (zone.name, switches)
        .showMenuAsync (juce::PopupMenu::Options(),
                        [editor = juce::Component::SafePointer<VeskTolvaneEditor> (this), name = zone.name, rows,
                         switches] (int result)
                        {
                            if (editor != nullptr && result != 0)
                                editor->chooseInModuleMenu (name, rows, switches, result);
                        });
}
