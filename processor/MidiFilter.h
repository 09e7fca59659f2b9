// The block's MIDI channel filter: what passes on to the controllers and the KEYS voices.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace vesk::tolvane
{
// Whether one event passes: system messages always do; a channel message passes on
// `channel` (1..16; 0 is omni), and a program change only when `programChanges` is on.
bool passesMidiFilter (const juce::uint8* data, int numBytes, int channel, bool programChanges) noexcept;

// Removes from `midi` every event that does not pass, keeping the others in order.
// The kept events go through `scratch` and back into `midi`, whose own storage
// already held them all, so neither buffer grows while `scratch` has the room the
// caller reserved for it.
void filterMidi (juce::MidiBuffer& midi, juce::MidiBuffer& scratch, int channel, bool programChanges) noexcept;
}
