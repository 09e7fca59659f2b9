/*
 * Computes the tide's figures as pure functions of shape, set point and phase. tidePoint gives one
 * position, and tideCycle samples it 96 times to make a closed line for drawing. No state is kept
 * between calls.
 */
#include "ui/OndrelStripTide.h"

#include <algorithm>
#include <cmath>

namespace vesk::tolvane::ui::ondrel
{
namespace
{
constexpr double twoPi = 6.283185307179586;

// The corners in the order the tide visits them: W, X, Z, Y.
constexpr double corners[4][2] { { 0.0, 0.0 }, { 1.0, 0.0 }, { 1.0, 1.0 }, { 0.0, 1.0 } };

double clampToUnit (double v) noexcept { return std::clamp (v, 0.0, 1.0); }
}

juce::Point<float> tidePoint (int shape, juce::Point<float> setPoint, double t) noexcept
{
    // Keeps the centre far enough from the edges for a swing of 0.3: a set x of 0.9 becomes 0.7,
    // whose swing ends at 1.0.
    const double cx = std::clamp ((double) setPoint.x, 0.3, 0.7);
    const double cy = std::clamp ((double) setPoint.y, 0.3, 0.7);
    // Phase 1 would give quarter 4, past the table, so it is held at 3.
    const int quarter = std::clamp ((int) std::floor (4.0 * t), 0, 3);
    double x = 0.0, y = 0.0;

    switch (shape)
    {
        case tideRamp:
            x = cx + 0.3 * std::sin (twoPi * t);
            // Twice the horizontal frequency, which draws a figure of eight lying on its side.
            y = cy + 0.18 * std::sin (2.0 * twoPi * t);
            break;

        case tideStep:
            x = corners[quarter][0];
            y = corners[quarter][1];
            break;

        case tideHold:
        {
            // Rests for the first half of each quarter, then eases to the next corner. At t =
            // 0.1875, a is 0.75 and b and e are 0.5: halfway from W to X.
            const double a = 4.0 * t - (double) quarter;
            const double b = clampToUnit (2.0 * (a - 0.5));
            const double e = b * b * (3.0 - 2.0 * b);
            const auto& from = corners[quarter];
            const auto& to = corners[(quarter + 1) % 4];
            x = from[0] + e * (to[0] - from[0]);
            y = from[1] + e * (to[1] - from[1]);
            break;
        }

        default:
            x = cx + 0.3 * std::cos (twoPi * t);
            y = cy + 0.3 * std::sin (twoPi * t);
            break;
    }

    return { (float) clampToUnit (x), (float) clampToUnit (y) };
}

juce::Array<juce::Point<float>> tideCycle (int shape, juce::Point<float> setPoint)
{
    juce::Array<juce::Point<float>> points;
    points.ensureStorageAllocated (97);

    for (int i = 0; i < 96; ++i)
        points.add (tidePoint (shape, setPoint, (double) i / 96.0));

    // Copied, not computed at phase 1, where the step shape would still give its last corner.
    points.add (points.getFirst());
    return points;
}
}
