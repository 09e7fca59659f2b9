// Turning what the recorder caught into a take: trimmed to what was heard, faded
// at both ends, and written as a WAV file that is either whole or not there.
#pragma once

#include "files/FileSave.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace vesk::tolvane
{
// Frames from the first to the last one heard (|left| + |right| above 0.002) of
// the two channels, faded in and out over 5 ms at `sampleRate` (at most a quarter
// of the length each). No frames when nothing was heard.
juce::AudioBuffer<float> trimTake (const float* left, const float* right, int frames, double sampleRate);

// Writes the two channels as a 24-bit WAV at `sampleRate`. The file appears under
// its name only once it is complete (saveWholeFile); nothing is left behind when
// it cannot be written.
FileSave writeTakeFile (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate);
}
