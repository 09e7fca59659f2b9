// The shapes the tempo-locked drive draws the dot along, their names and the
// length of one turn. Pure functions, shared by the engine and the pad window's
// preview of the path.
#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cmath>

namespace vesk::pad
{
inline constexpr int kNumDriveShapes = 6;
inline constexpr int kNumDriveRates = 6;
inline constexpr int kDriftShape = 5;

inline juce::String driveShapeName (int shape)
{
    static constexpr const char* names[] { "CIRCLE", "FIGURE 8", "SWEEP", "BOUNCE", "SQUARE", "DRIFT" };
    return names[juce::jlimit (0, kNumDriveShapes - 1, shape)];
}

inline juce::String driveRateName (int rate)
{
    static constexpr const char* names[] { "1/4", "1/2", "1 BAR", "2 BARS", "4 BARS", "8 BARS" };
    return names[juce::jlimit (0, kNumDriveRates - 1, rate)];
}

// Quarter notes per turn of the shape.
inline double driveBeats (int rate)
{
    static constexpr double beats[] { 1.0, 2.0, 4.0, 8.0, 16.0, 32.0 };
    return beats[juce::jlimit (0, kNumDriveRates - 1, rate)];
}

namespace detail
{
    // Whole turns dropped: the fraction of p in 0..1, also for negative p.
    inline double fraction (double p) { return p - std::floor (p); }

    inline double triangle (double p)
    {
        const double f = fraction (p);
        return f < 0.5 ? 4.0 * f - 1.0 : 3.0 - 4.0 * f;
    }

    // The square's corners as offsets, walked in this order.
    inline constexpr std::array<std::array<double, 2>, 4> squareCorners { { { -1.0, 1.0 }, { 1.0, 1.0 }, { 1.0, -1.0 }, { -1.0, -1.0 } } };

    inline std::array<double, 2> offset (int shape, double phase)
    {
        if (! std::isfinite (phase))
            phase = 0.0;

        const double theta = juce::MathConstants<double>::twoPi * phase;

        switch (shape)
        {
            case 1: return { std::sin (theta), 0.5 * std::sin (2.0 * theta) };
            case 2: return { std::sin (theta), 0.0 };
            case 3: return { triangle (phase), triangle (1.5 * phase + 0.25) };

            case 4:
            {
                const double quarters = 4.0 * phase;
                const double whole = std::floor (quarters);
                // Wrapped in double so a far-off or negative position still lands on 0..3.
                const int k = (int) (whole - 4.0 * std::floor (whole / 4.0));
                const int j = (k + 3) % 4;
                // Each move takes the first fifth of its quarter; the dot then rests on the corner.
                const double e = juce::jlimit (0.0, 1.0, (quarters - whole) / 0.2);
                const double s = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::pi * e);
                const auto& from = squareCorners[(size_t) j];
                const auto& to = squareCorners[(size_t) k];
                return { from[0] + s * (to[0] - from[0]), from[1] + s * (to[1] - from[1]) };
            }

            default: return { std::cos (theta), std::sin (theta) };
        }
    }
}

// The drive's point for every shape but DRIFT at `phase` turns, the shape `size`
// wide around the centre, each coordinate kept in 0..1. Y grows upwards: the
// CIRCLE starts right of the centre and turns anticlockwise.
inline juce::Point<float> drivePoint (int shape, double phase, float size, float centreX, float centreY)
{
    const auto u = detail::offset (shape, phase);
    const double half = (double) size * 0.5;
    return { (float) juce::jlimit (0.0, 1.0, (double) centreX + half * u[0]),
             (float) juce::jlimit (0.0, 1.0, (double) centreY + half * u[1]) };
}

// Where a DRIFT leg stands `progress` (0..1) of the way from `from` to `to`:
// a raised-cosine ease over the whole quarter turn.
inline juce::Point<float> driftPoint (juce::Point<float> from, juce::Point<float> to, float progress)
{
    const float s = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::pi * progress);
    return from + (to - from) * s;
}
}
