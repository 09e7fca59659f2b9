// Where things lie in the shores strip, shared by its drawing, its hit tests and
// the placing of its menu. All in the strip's own coordinates, as floats.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace vesk::tolvane::ui::ondrel
{
inline constexpr int numSlots = 8;        // shores A..H
inline constexpr float boxHeight = 30.0f; // the shore boxes of the line
inline constexpr float routeTop = 32.0f;  // presses from here down move the ferry
inline constexpr float routeY = 43.0f;    // the route line
inline constexpr float rowX = 160.0f;     // the pad's list of corners
inline constexpr float rowPitch = 21.0f;
inline constexpr float rowHeight = 19.0f;
inline constexpr float padGrab = 4.0f;    // a press this far outside the pad still takes the puck

// A parameter value that should lie in 0..1; anything not a number gives the fallback.
inline float unit (float value, float fallback = 0.0f) noexcept
{
    return std::isfinite (value) ? std::clamp (value, 0.0f, 1.0f) : fallback;
}

// The shores on the route, 2..8, from the raw ROUTE choice index.
inline int routeShores (float routeChoice) noexcept
{
    if (! (routeChoice > 0.0f))
        return 2;

    return 2 + static_cast<int> (std::min (routeChoice, 6.0f));
}

inline float slotWidth (float width) noexcept { return width / static_cast<float> (numSlots); }
inline float boxX (int slot, float s) noexcept { return static_cast<float> (slot) * s + 2.0f; }
inline float centreOf (int slot, float s) noexcept { return (static_cast<float> (slot) + 0.5f) * s; }
inline float routeLength (int shores, float s) noexcept { return static_cast<float> (shores - 1) * s; }

inline juce::Rectangle<float> box (int slot, float s)
{
    return { boxX (slot, s), 0.0f, std::max (s - 4.0f, 0.0f), boxHeight };
}

// The slot whose box holds x, or -1 in the gaps and outside.
inline int boxAt (float x, float s) noexcept
{
    for (int slot = 0; slot < numSlots; ++slot)
        if (x >= boxX (slot, s) && x < boxX (slot, s) + s - 4.0f)
            return slot;

    return -1;
}

inline float ferryX (float position, int shores, float s) noexcept
{
    return 0.5f * s + position * routeLength (shores, s);
}

// The ferry position under x; no snapping to shores.
inline float ferryAt (float x, int shores, float s) noexcept
{
    return std::clamp ((x - 0.5f * s) / std::max (routeLength (shores, s), 1.0f), 0.0f, 1.0f);
}

// The pad's side; its square spans (0.5, 0.5) to (side + 0.5, side + 0.5).
inline float padSide (float height) noexcept { return std::min (height, 132.0f) - 1.0f; }

inline juce::Rectangle<float> padSquare (float side) { return { 0.5f, 0.5f, std::max (side, 0.0f), std::max (side, 0.0f) }; }

// A pad point (u, v) in 0..1, v growing upward.
inline juce::Point<float> padPoint (float u, float v, float side) noexcept
{
    return { 0.5f + u * side, side + 0.5f - v * side };
}

inline float padU (float x, float side) noexcept { return std::clamp ((x - 0.5f) / std::max (side, 1.0f), 0.0f, 1.0f); }
inline float padV (float y, float side) noexcept { return std::clamp ((side + 0.5f - y) / std::max (side, 1.0f), 0.0f, 1.0f); }

inline bool onPad (juce::Point<float> at, float side) noexcept
{
    const auto within = [side] (float c) { return c >= 0.5f - padGrab && c < side + 0.5f + padGrab; };
    return within (at.x) && within (at.y);
}

inline juce::Rectangle<float> cornerRow (int row, float width)
{
    return { rowX, rowPitch * static_cast<float> (row), std::max (width - rowX, 0.0f), rowHeight };
}

// Corner weights W, X, Y, Z of a pad point.
inline std::array<float, 4> cornerWeights (float u, float v) noexcept
{
    return { (1.0f - u) * (1.0f - v), u * (1.0f - v), (1.0f - u) * v, u * v };
}
}
