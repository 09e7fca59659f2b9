// The standalone wrapper starts with its input muted (against feedback through
// the speakers). Sound that waits for the input then never comes, so the hint
// points at the wrapper's own switch instead of a track that plays.
#include "editor/VeskTolvaneEditor.h"

#include "processor/VeskTolvaneProcessor.h"

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

const juce::String VeskTolvaneEditor::mutedInputHint { "INPUT IS MUTED  |  OPTIONS > AUDIO/MIDI SETTINGS" };

bool VeskTolvaneEditor::inputIsMuted() const
{
    if (inputMuted)
        return inputMuted();

    // Only the standalone wrapper mutes; in a host the input is the host's.
    if (! standalone())
        return false;

    if (auto* holder = juce::StandalonePluginHolder::getInstance())
        return (bool) holder->getMuteInputValue().getValue();

    return false;
}

bool VeskTolvaneEditor::waitsForMutedInput() const
{
    const auto& p = audioProcessor;
    const bool live = isOn (vesk::tolvane::param::source);
    const bool inputTakeArmed = p.recordSlot >= 0 && p.recordFromInput;

    return (live || inputTakeArmed) && inputIsMuted();
}
