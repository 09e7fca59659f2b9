// Where everything of the thread view lies for one size of the view: the
// inner rectangle, the three bands, the sagging thread curves, the name rows,
// the level bars and the sun. Plain arithmetic, shared by the hit test and the
// painting so that what is drawn is exactly what answers the mouse.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vesk::tolvane::ui
{
struct ThreadViewGeometry
{
    static constexpr int numRows = 5;
    static constexpr float margin = 20.0f;       // threads run from x 20 to x 20 + laneWidth
    static constexpr float sunRest = 42.0f;      // the sun's corner while COLOR is off
    static constexpr float sunRadius = 21.0f;    // the sun's hit radius

    // live: the view shows the live input as one row instead of the five threads.
    ThreadViewGeometry (float width, float height, bool live) noexcept;

    float w = 0.0f, h = 0.0f;
    bool live = false;

    float innerW = 0.0f;    // W: inner width
    float innerH = 0.0f;    // H: inner height
    float laneTop = 0.0f;   // the top of the lanes band
    float lanes = 0.0f;     // L: height of the lanes band
    float laneH = 0.0f;     // one row's share of it
    float laneWidth = 0.0f; // LW: length of a thread (negative on tiny views)

    juce::Rectangle<float> inner() const noexcept { return { 2.0f, 2.0f, innerW, innerH }; }

    // x of the point at fraction p along a thread.
    float xAt (float p) const noexcept { return margin + laneWidth * p; }

    // y of the curve of row `row` at fraction p; in live mode the row is ignored.
    float yAt (int row, float p) const noexcept;

    // The row under a height as a continuous THREAD value 0..4.
    float threadAtY (float y) const noexcept;

    juce::Rectangle<float> nameRow (int row) const noexcept;
    juce::Rectangle<float> levelBar (int row) const noexcept;
    juce::Rectangle<float> levelHit (int row) const noexcept;

    // The sun for COLOR on/off and the heard TONE (Hz) and DRIVE (0..1).
    juce::Point<float> sun (bool colorOn, float tone, float drive) const noexcept;

    // How far the sun travels sideways (DRIVE) and up (TONE); 0 on tiny views.
    float sunSpanX() const noexcept;
    float sunSpanY() const noexcept;
};
}
