// The two measures that place a sound on the map, taken from its opening.
#pragma once

#include <optional>

namespace vesk::tolvane
{
struct OpeningMeasures
{
    float brightness = 0.0f; // square root of first-difference energy over energy
    float punch = 0.0f;      // crest factor, raised when the peak comes in the first 30 ms
};

// Measures `count` samples of one channel at `sampleRate`. Nothing when there is
// no sample or the peak is below 0.0001 (silence). Samples must be finite.
std::optional<OpeningMeasures> measureOpening (const float* samples, int count, double sampleRate);
}
