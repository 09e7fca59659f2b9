// Keeps text legible over palette colours: WCAG 2 luminance and contrast, and
// the walk in lightness that raises a colour to a wanted contrast ratio.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vesk::legible
{
// Relative luminance of the colour's red, green and blue; alpha plays no part.
float luminance (juce::Colour colour) noexcept;

// (lighter + 0.05) / (darker + 0.05), from 1 to 21.
float contrastRatio (juce::Colour a, juce::Colour b) noexcept;

// The foreground, made opaque, when it already reaches the ratio against the
// background; else the foreground moved toward white (dark background) or black
// (light background) until it does; else plain white or black.
juce::Colour reach (juce::Colour foreground, juce::Colour background, float ratio);
}
