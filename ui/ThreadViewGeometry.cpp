/*
 * Turns a view size into fixed proportions and answers where things lie from those alone. The
 * constructor works out the inner rectangle first and the lanes band from it; the other methods
 * read these fields with w and h, so a changed size needs a new object. Name rows and level bars
 * take their height from yAt at fraction 0, and therefore move with the end of their curve.
 */
#include "ui/ThreadViewGeometry.h"

#include <algorithm>
#include <cmath>

namespace vesk::tolvane::ui
{
ThreadViewGeometry::ThreadViewGeometry (float width, float height, bool isLive) noexcept
    : w (width), h (height), live (isLive)
{
    innerW = std::max (w - 4.0f, 0.0f);
    innerH = std::max (h - 4.0f, 0.0f);
    laneTop = 2.0f + 0.2f * innerH;
    lanes = 0.82f * (0.8f * innerH);
    laneH = lanes / 5.0f;
    laneWidth = innerW - 36.0f;
}

float ThreadViewGeometry::yAt (int row, float p) const noexcept
{
    const float sag = 4.0f * p * (1.0f - p);

    if (live)
        return laneTop + 0.42f * lanes + sag * (0.22f * lanes);

    return laneTop + ((float) row + 0.35f) * laneH + sag * (0.45f * laneH);
}

float ThreadViewGeometry::threadAtY (float y) const noexcept
{
    // Written as a negated test so that a NaN height is caught along with zero, before the
    // division.
    if (! (laneH > 0.0f))
        return 0.0f;

    return std::clamp ((y - laneTop) / laneH - 0.55f, 0.0f, 4.0f);
}

juce::Rectangle<float> ThreadViewGeometry::nameRow (int row) const noexcept
{
    return { 24.0f, yAt (row, 0.0f) - 13.0f, 230.0f, 12.0f };
}

juce::Rectangle<float> ThreadViewGeometry::levelBar (int row) const noexcept
{
    return { w - 13.0f, yAt (row, 0.0f) - 9.0f, 4.0f, 18.0f };
}

juce::Rectangle<float> ThreadViewGeometry::levelHit (int row) const noexcept
{
    return { w - 19.0f, yAt (row, 0.0f) - 10.0f, 16.0f, 20.0f };
}

float ThreadViewGeometry::sunSpanX() const noexcept
{
    return std::max (w - 84.0f, 0.0f);
}

float ThreadViewGeometry::sunSpanY() const noexcept
{
    return std::max (h - 62.0f, 0.0f);
}

juce::Point<float> ThreadViewGeometry::sun (bool colorOn, float tone, float drive) const noexcept
{
    if (! colorOn)
        return { sunRest, sunRest };

    // TONE's 200..20000 Hz spread over two decades of height, low at the bottom.
    const float t = tone > 200.0f ? std::clamp (std::log (tone / 200.0f) / std::log (100.0f), 0.0f, 1.0f) : 0.0f;
    const float d = std::isfinite (drive) ? drive : 0.0f;
    // A TONE of 2000 Hz is one decade of the two, so t is 0.5 and the sun stands half way up.
    return { sunRest + d * sunSpanX(), sunRest + (1.0f - t) * sunSpanY() };
}
}
