// The message-thread side of MIDI: what the audio thread noted in the MIDI map
// (learned links, program changes, actions) is carried out here on the timer.
#include "processor/VeskTolvaneProcessor.h"

#include "engine/params/ParamTable.h"
#include "engine/presets/FactoryPresets.h"
#include "files/UpperCase.h"
#include "files/XmlFileSave.h"
#include "parameters/OneGesture.h"

using namespace vesk::tolvane;

namespace
{
constexpr int numPadAxes = 4;
// Pad axes take the target numbers directly after the table's parameters, from kNumParams to
// kNumParams + 3.
constexpr int firstPadAxis = kNumParams;

enum MidiAction
{
    // These values are offsets from MidiMap::actionBase, and are also what pendingAction carries,
    // with -1 for none.
    actionRandom = 0,
    actionNextPreset = 1,
    actionPreviousPreset = 2,
    actionEscarcha = 3,
    actionTide = 4
};
}

juce::String VeskTolvaneProcessor::getMidiActionName (int action)
{
    switch (action)
    {
        case actionRandom:         return "RANDOM";
        case actionNextPreset:     return "NEXT PRESET";
        case actionPreviousPreset: return "PREVIOUS PRESET";
        case actionEscarcha:       return "ESCARCHA";
        case actionTide:           return "TIDE";
        default:                   return {};
    }
}

juce::String VeskTolvaneProcessor::describeMidiTarget (int target) const
{
    if (target >= 0 && target < kNumParams)
        return upperCase (getParamSpec (target).name);

    // The offsets 0 to 3 pick X, Y, Z and W in that order, unlike the order in the label.
    if (target >= firstPadAxis && target < firstPadAxis + numPadAxes)
        return juce::String ("WXYZ ") + "XYZW"[target - firstPadAxis];

    if (target >= vesk::MidiMap::actionBase && target < vesk::MidiMap::actionBase + vesk::MidiMap::numActions)
        return getMidiActionName (target - vesk::MidiMap::actionBase);

    return {};
}

// Each note is taken with an exchange that also clears it, so it is carried out once, and one that
// arrives afterwards waits for the next call.
void VeskTolvaneProcessor::runMidi()
{
    // Holds the learned slot plus one, so that 0 can mean nothing was learned.
    const int learned = midiMap->lastLearned.exchange (0);
    int action = -1;
    int program = -1;

    if (learned >= 1)
    {
        const int slot = learned - 1;
        // Links are stored as target plus one too; a link that is 0 by now becomes -1, which
        // describeMidiTarget turns into empty text.
        const int target = midiMap->links[(size_t) slot].load() - 1;
        const auto saved = midiMap->saveDefault();
        // Taken after the save, so an action or program noted while it ran is still carried out in
        // this call.
        action = midiMap->pendingAction.exchange (-1);
        program = midiMap->pendingProgram.exchange (-1);

        // The link works either way; the line says when it will not outlive the session.
        const auto aboutFile = describeSave (saved);
        // Slots run through the controllers of one channel before the next: slot numControllers +
        // 5 is shown as CC 5, CHANNEL 2.
        say ("MIDI  |  " + describeMidiTarget (target)
             + "  <  CC " + juce::String (slot % vesk::MidiMap::numControllers)
             + ", CHANNEL " + juce::String (slot / vesk::MidiMap::numControllers + 1)
             + (aboutFile.isEmpty() ? juce::String() : "  |  " + aboutFile));
    }
    else
    {
        action = midiMap->pendingAction.exchange (-1);
        program = midiMap->pendingProgram.exchange (-1);
    }

    const int numPresets = (int) getFactoryPresets().size();

    // The program goes before the action, so when both are pending the action has the last word. A
    // number past the last factory preset is ignored.
    if (program >= 0 && program < numPresets)
    {
        loadFactoryPreset (program);
        say ("MIDI  |  PROGRAM " + juce::String (program) + "  |  " + upperCase (presetName));
    }

    switch (action)
    {
        case actionRandom:
            rollForMidi();
            break;

        case actionNextPreset:
        case actionPreviousPreset:
        {
            // Stepping back is written as numPresets - 1 forward, which keeps the remainder from
            // going negative: with 10 presets, preset 0 goes to (0 + 9) % 10 = 9.
            const int step = action == actionNextPreset ? 1 : numPresets - 1;
            loadFactoryPreset ((factory + step) % numPresets);
            say ("MIDI  |  " + upperCase (presetName));
            break;
        }

        case actionEscarcha:
            toggleFreeze();
            // Read after the toggle, so the line tells the state just reached.
            say (raw[param::freeze]->load() > 0.5f ? "MIDI  |  ESCARCHA  |  THE DEW FREEZES ON THE THREAD"
                                                   : "MIDI  |  ESCARCHA LET GO  |  THE THREAD MOVES AGAIN");
            break;

        case actionTide:
        {
            setAsOneGesture (*params[param::ondrelTide], raw[param::ondrelTide]->load() > 0.5f ? 0.0f : 1.0f);
            // The switch joins the step open now, as the state is copied at once; its
            // own timer would write it later, into whichever step the next action opens.
            state.copyState();
            say (raw[param::ondrelTide]->load() > 0.5f ? "MIDI  |  TIDE ON" : "MIDI  |  TIDE OFF");
            break;
        }

        default:
            break;
    }
}
