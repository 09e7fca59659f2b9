// The keys of the pad's setup tree and what each reads as when absent, plus the
// letters the axes and the corners are known by.
#pragma once

#include <juce_core/juce_core.h>

namespace vesk::pad
{
// Type of the setup tree, a direct child of the parameter state's tree.
inline constexpr const char* kPadType = "PAD";

namespace key
{
    inline constexpr const char* on = "on";
    inline constexpr const char* corners = "corners";
    inline constexpr const char* hold = "hold";
    inline constexpr const char* drive = "drive";
    inline constexpr const char* shape = "shape";
    inline constexpr const char* rate = "rate";
    inline constexpr const char* size = "size";
    inline constexpr const char* templateName = "template";

    // "t0".."t3" (axis targets), "c0".."c3" (corner targets), "d0".."d3" (corner pulls down).
    inline juce::String axisTarget (int i)   { return "t" + juce::String (i); }
    inline juce::String cornerTarget (int i) { return "c" + juce::String (i); }
    inline juce::String cornerDown (int i)   { return "d" + juce::String (i); }
}

namespace fallback
{
    inline constexpr bool on = true;
    inline constexpr bool corners = false;
    inline constexpr bool hold = false;
    inline constexpr bool drive = false;
    inline constexpr int shape = 0;
    inline constexpr int rate = 2; // 1 BAR
    inline constexpr double size = 0.7;
}

// "X", "Y", "Z", "W" for axes 0..3; the axis parameter ids end in these letters.
inline juce::String axisLetter (int axis)
{
    static constexpr const char* letters[] { "X", "Y", "Z", "W" };
    return letters[juce::jlimit (0, 3, axis)];
}

// "W", "X", "Y", "Z" for corners 0..3: top left, top right, bottom left, bottom right.
inline juce::String cornerLetter (int corner)
{
    static constexpr const char* letters[] { "W", "X", "Y", "Z" };
    return letters[juce::jlimit (0, 3, corner)];
}
}
