// Telling an LV2 host the value of every parameter, not only of those that changed.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vesk::tolvane
{
// The framework's LV2 wrapper tells its host a parameter's value only when the
// parameter reports a change, and answers no host that asks, so a host that shows
// the values it is told reads 0 for every parameter left as it was since the
// plug-in was made or restored. This reports each parameter once with the value it
// has: the wrapper marks them and writes them all out at its next block, as it does
// any change. The parameters' own listeners hear an unchanged value and do nothing
// with it: no undo step, no change to the state.
//
// Only under the LV2 wrapper: to a VST3 host a reported change is the user's edit,
// which it records. Not from the audio thread: the parameters' listeners are
// called under their lock.
void announceEveryValue (juce::AudioProcessor& processor);
}
