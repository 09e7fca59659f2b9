// What any reader of an outside sound file checks before trusting it: only regular
// files are opened, and a header's rate, channel count and length must be sane
// before they decide how much is allocated or decoded.
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace vesk::tolvane
{
// Shorter files are not worth a thread or a stone.
inline constexpr juce::int64 kShortestSoundFile = 64;

// True for a regular file (never a directory, FIFO or device, which could block).
bool isRegularFile (const juce::File& file);

// A header is untrusted: a rate that is not finite, not positive or above 768 kHz,
// no channels or more than 64 (a frame wider than the decoders' fixed scratch
// space makes some of them spin forever), or fewer than 64 frames, is refused.
bool hasUsableHeader (const juce::AudioFormatReader& reader);
}
