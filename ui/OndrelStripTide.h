// The path the tide moves the pad point along, one cycle, as the shores strip
// draws it over the pad. The processor's crossing walks the same figures.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vesk::tolvane::ui::ondrel
{
enum TideShape : int
{
    tideSine = 0,
    tideRamp = 1,
    tideStep = 2,
    tideHold = 3
};

// The tide's pad point at phase t (0..1 over one cycle) for a shape, round the
// set point; each coordinate clamped to 0..1. An unknown shape reads as SINE.
juce::Point<float> tidePoint (int shape, juce::Point<float> setPoint, double t) noexcept;

// One cycle as a closed path in pad space (0..1, v upward): 97 points from
// phase 0 through 95/96 and back to phase 0.
juce::Array<juce::Point<float>> tideCycle (int shape, juce::Point<float> setPoint);
}
