/*
 * Measures the contrast between two colours and, in reach, searches for the nearest lightness that
 * gives text enough of it. The measures ignore alpha, so results describe opaque colours.
 */
#include "ui/Legible.h"

#include <algorithm>
#include <cmath>

namespace vesk::legible
{
namespace
{
    // Undoes the sRGB curve, since the luminance weights apply to linear light. Bytes 0 to 10 fall
    // on the straight part.
    float linearChannel (juce::uint8 byte) noexcept
    {
        const float c = static_cast<float> (byte) / 255.0f;
        return c <= 0.03928f ? c / 12.92f : std::pow ((c + 0.055f) / 1.055f, 2.4f);
    }

    constexpr int steps = 100;
}

float luminance (juce::Colour colour) noexcept
{
    return 0.2126f * linearChannel (colour.getRed())
         + 0.7152f * linearChannel (colour.getGreen())
         + 0.0722f * linearChannel (colour.getBlue());
}

float contrastRatio (juce::Colour a, juce::Colour b) noexcept
{
    const float la = luminance (a);
    const float lb = luminance (b);
    return (std::max (la, lb) + 0.05f) / (std::min (la, lb) + 0.05f);
}

juce::Colour reach (juce::Colour foreground, juce::Colour background, float ratio)
{
    const auto opaque = foreground.withAlpha (static_cast<juce::uint8> (0xff));

    if (contrastRatio (foreground, background) >= ratio)
        return opaque;

    const float hue = foreground.getHue();
    const float saturation = foreground.getSaturation();
    const float lightness = foreground.getLightness();
    // Near 0.18 white and black contrast about equally (1.05 / 0.23 = 4.57, 0.23 / 0.05 = 4.6), so
    // this picks the direction with more room.
    const bool darkBackground = luminance (background) < 0.18f;

    // Stops at the first step that passes, which keeps the shift small and the hue and saturation
    // unchanged.
    for (int i = 1; i <= steps; ++i)
    {
        const float t = static_cast<float> (i) / static_cast<float> (steps);
        const float candidateLightness = darkBackground ? lightness + t * (1.0f - lightness)
                                                        : lightness * (1.0f - t);
        const auto candidate = juce::Colour::fromHSL (hue, saturation, candidateLightness, 1.0f);

        if (contrastRatio (candidate, background) >= ratio)
            return candidate;
    }

    // Reached when even the far end of the walk falls short, as with ratio 5 on a background of
    // luminance 0.18.
    return darkBackground ? juce::Colour (0xffffffff) : juce::Colour (0xff000000);
}
}
