// The MIDI key's menu: the links the MIDI map holds, forgetting them, and the
// processor's MIDI settings. None of it is an undo step.
#include "editor/VeskTolvaneEditor.h"

#include "files/XmlFileSave.h"
#include "processor/MidiMap.h"
#include "processor/VeskTolvaneProcessor.h"

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace
{
constexpr int informs = -1; // disabled rows, never chosen
constexpr int forgetAllItem = 1;
constexpr int cancelLearnItem = 2;
// The channel rows take ids omniItem + n for n from 0 to 16, so 1000 to 1016 are in use and the
// fixed ids after them must stay outside that range. Subtracting omniItem gives the channel back:
// 1005 is channel 5.
constexpr int omniItem = 1000;
constexpr int programChangeItem = 1020;
constexpr int portsItem = 1041;
constexpr int hostPortsItem = 1063;
constexpr int maxLinkRows = 48;

// Channel 0 stands for every channel; 1 to 16 are shown as plain numbers.
juce::String channelText (int channel)
{
    return channel == 0 ? juce::String ("OMNI") : juce::String (channel);
}

juce::String settingsLine (const VeskTolvaneProcessor& processor)
{
    return "MIDI  |  CHANNEL " + channelText (processor.midiChannel.load()) + "  |  PROGRAM CHANGE "
           + (processor.programChange.load() ? "ON" : "OFF");
}
}

// Built afresh from the processor's present state each time it is shown. It changes nothing
// itself: each row that can be chosen carries an id that chooseInMidiLinks turns into an action,
// so the two must agree on the ids.
juce::PopupMenu VeskTolvaneEditor::buildMidiLinksMenu() const
{
    const auto& map = *audioProcessor.midiMap;
    const auto links = map.getLinks();

    juce::PopupMenu menu;
    menu.addSectionHeader ("Right-click any knob, switch or fader > MIDI LEARN");

    // The rows stop at maxLinkRows and one further line gives the remainder: 50 links make 48 rows
    // and "... and 2 more".
    for (size_t i = 0; i < links.size() && i < (size_t) maxLinkRows; ++i)
    {
        const auto& link = links[i];
        menu.addItem (informs,
                      "CC " + juce::String (link.cc) + "  ch " + juce::String (link.channel) + "   >   "
                          + audioProcessor.describeMidiTarget (link.target),
                      false);
    }

    if (links.size() > (size_t) maxLinkRows)
        menu.addItem (informs, "... and " + juce::String ((int) links.size() - maxLinkRows) + " more", false);

    if (links.empty())
        menu.addItem (informs, "Nothing learned yet", false);

    menu.addSeparator();
    menu.addItem (informs, "PROGRAM CHANGE picks a factory preset", false);

    // A negative learnTarget means no control is waiting to be learned, so there is nothing to
    // cancel and the row is left out.
    if (map.learnTarget.load() >= 0)
        menu.addItem (cancelLearnItem, "CANCEL MIDI LEARN");

    menu.addItem (forgetAllItem, "Forget all MIDI learn", ! links.empty());

    menu.addSeparator();
    menu.addSectionHeader ("MIDI SETTINGS  (kept with the project)");

    // Read once, so the ticked row and the submenu's title show the same channel even if the value
    // changes meanwhile.
    const int channel = audioProcessor.midiChannel.load();
    juce::PopupMenu channels;
    channels.addItem (omniItem, "OMNI  (every channel)", true, channel == 0);
    for (int n = 1; n <= 16; ++n)
        channels.addItem (omniItem + n, "CHANNEL " + juce::String (n), true, channel == n);
    menu.addSubMenu ("LISTENS ON:  " + channelText (channel), channels);

    menu.addItem (programChangeItem, "PROGRAM CHANGE PICKS PRESETS", true, audioProcessor.programChange.load());

    // When the hasDeviceSettings hook is set, its answer replaces the test for a standalone
    // holder. Without either, the row only informs and is disabled.
    const bool ports = hasDeviceSettings ? hasDeviceSettings()
                                         : juce::StandalonePluginHolder::getInstance() != nullptr;
    if (ports)
        menu.addItem (portsItem, "PORTS ...  (the standalone's audio and MIDI devices)");
    else
        menu.addItem (hostPortsItem, "PORTS: the host's (in a DAW or BRENTAL, the host routes MIDI)", false);

    return menu;
}

void VeskTolvaneEditor::chooseInMidiLinks (int result)
{
    auto& map = *audioProcessor.midiMap;

    if (result == forgetAllItem)
    {
        // Slot by slot: a block running meanwhile may still see some old links.
        for (auto& link : map.links)
            link.exchange (0);

        // Saved after the slots are cleared, so the emptied map is what gets written. The status
        // line gains a third piece only when describeSave returns text.
        const auto aboutFile = vesk::tolvane::describeSave (map.saveDefault());
        say ("MIDI LEARN  |  ALL LINKS FORGOTTEN" + (aboutFile.isEmpty() ? juce::String() : "  |  " + aboutFile));
    }
    else if (result == cancelLearnItem)
    {
        // -1 is the value buildMidiLinksMenu reads as no learning under way.
        map.learnTarget.exchange (-1);
        say ("MIDI LEARN  |  CANCELLED");
    }
    else if (result >= omniItem && result <= omniItem + 16)
    {
        audioProcessor.midiChannel.exchange (result - omniItem);
        say (settingsLine (audioProcessor));
    }
    else if (result == programChangeItem)
    {
        audioProcessor.programChange.exchange (! audioProcessor.programChange.load());
        say (settingsLine (audioProcessor));
    }
    else if (result == portsItem)
    {
        // The hook goes first; the holder is checked for null because hasDeviceSettings can offer
        // this row where no standalone holder exists.
        if (showDeviceSettings)
            showDeviceSettings();
        else if (auto* holder = juce::StandalonePluginHolder::getInstance())
            holder->showAudioSettingsDialog();

        say ("MIDI  |  PORTS");
    }
}

void VeskTolvaneEditor::showMidiLinks()
{
    // The call returns before a row is chosen, and the editor may be deleted while the menu is
    // open. The SafePointer is then null and the choice is dropped; a result of 0 means the menu
    // was dismissed.
    buildMidiLinksMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&midiKey),
                                        [editor = juce::Component::SafePointer<VeskTolvaneEditor> (this)] (int result)
                                        {
                                            if (editor != nullptr && result != 0)
                                                editor->chooseInMidiLinks (result);
                                        });
}
