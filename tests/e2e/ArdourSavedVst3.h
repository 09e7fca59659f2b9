// What a saved Ardour session holds of the VST3 on a track: Ardour's own
// controls of its parameters, and the plug-in's own state.
#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <memory>

namespace vesk::test
{
struct SavedVst3
{
    // Ardour's control of each parameter, by Ardour's index of it (the plug-in's
    // own order), as the session saves it: what Ardour's mixer strip and generic
    // window show and a lane writes. Normalised, as the plug-in gives them.
    std::map<int, float> controls;

    // The plug-in's state document (its framework's wrapping inside the VST3
    // stream Ardour keeps), or null.
    std::unique_ptr<juce::XmlElement> state;
};

// The VST3 on the track of that name in the session file; empty when there is none.
SavedVst3 savedVst3 (const juce::File& sessionFile, const juce::String& track);

// The plain values of the state's parameters, by id.
std::map<juce::String, float> valuesOf (const juce::XmlElement* state);
}
