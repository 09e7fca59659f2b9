// A VST3 host's own channel for edits (its component handler), through which the
// processor tells the host a value from the host's thread.
//
// The framework's VST3 wrapper passes a change on to its host as an edit only
// when it is made on the framework's message thread, which until the plug-in's
// window is opened is a thread of the framework's own and must not call the host.
// A change made meanwhile reaches the host only as an output change of a block,
// which some hosts show but never take into their own controls (Ardour 7.3 saves
// and writes into lanes the value it last had). The wrapper hands the processor
// the host's handler (juce::VST3ClientExtensions) for what it does not do itself.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vesk::tolvane
{
class Vst3HostEdits
{
public:
    Vst3HostEdits() = default;
    ~Vst3HostEdits();

    // Keeps the host's handler, as the wrapper passes it, with a reference of its
    // own; null lets go of the one kept.
    void setHandler (Steinberg::FUnknown* handler);

    // Tells the host, from the thread this is called on (which must be the
    // host's), that `parameter` now holds `normalisedValue`: an edit without a
    // gesture, as the wrapper makes for a change on its message thread. False when
    // the host gave no handler.
    bool tell (const juce::AudioProcessorParameterWithID& parameter, float normalisedValue) const;

private:
    juce::CriticalSection lock;
    Steinberg::FUnknown* handler = nullptr; // under lock

    JUCE_DECLARE_NON_COPYABLE (Vst3HostEdits)
};
}
