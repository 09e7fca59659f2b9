// Writes small mp3, m4a and caf files for the tests with the same FFmpeg
// libraries the reader uses.
#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace vesk::test
{
enum class Encoding
{
    mp3,
    m4a,
    caf
};

// Encodes `frames` frames of `channels` channels at `sampleRate`, sample values
// from `signal (channel, frame)`. Returns false when the file could not be made.
bool writeEncodedFile (const juce::File& file, Encoding encoding, int sampleRate, int channels,
                       int frames, const std::function<float (int, int)>& signal);
}
