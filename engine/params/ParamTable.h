// The table of the 75 sound parameters: one row per parameter, addressed by its
// row index inside the program and by its id outside it, plus the module
// grouping, the LFO targets and the musical lengths the choices stand for.
#pragma once

#include "engine/params/ParamIndex.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace vesk::tolvane
{
struct ParamSpec
{
    // Unscoped on purpose: the kind is stored and compared as a plain number too.
    enum Kind : int
    {
        continuous = 0,
        integer = 1,
        toggle = 2,
        choice = 3
    };

    juce::String id;
    juce::String name;
    juce::String unit;
    Kind kind = continuous;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float defaultValue = 0.0f;
    float centre = 0.0f; // value at the middle of the control; see ParamSkew.h
    juce::StringArray choices;
};

// A toggle row counts as on from this value up.
inline constexpr float kToggleOnThreshold = 0.5f;

inline bool isToggleOn (float toggleValue) noexcept { return toggleValue >= kToggleOnThreshold; }

// A choice or whole-number row's value as a whole number, truncated; a value that
// is not finite counts as 0, so nothing undefined comes of a bad host or file.
inline int wholeNumberOf (float value) noexcept
{
    if (! std::isfinite (value))
        return 0;

    return (int) std::clamp (value, -1.0e6f, 1.0e6f);
}

// The same, held to lowest..highest; NaN gives lowest.
inline int clampedIndex (float value, int lowest, int highest) noexcept
{
    if (! (value == value))
        return lowest;

    return std::clamp ((int) std::clamp (value, -1.0e6f, 1.0e6f), lowest, highest);
}

// Row `index`, clamped to 0..74. The table is built once, on first use, from
// any thread; the reference stays valid until the program ends.
const ParamSpec& getParamSpec (int index);

// Module of a row ("THREAD", "DROPS", "KEYS", "COLOR", "ECHO", "SPACE", "MIXER",
// "LFO"), or empty for the rows outside any module and for indices out of range.
juce::String partOf (int index);

// The row whose id this is, or -1 when no row has it.
int findParamIndex (const juce::String& id);

struct LfoTarget
{
    const char* name;
    int row;
};

inline constexpr int kNumLfoTargets = 23;

// What an LFO TARGET choice moves, in choice order (not row order).
inline constexpr std::array<LfoTarget, kNumLfoTargets> kLfoTargets { {
    { "POSITION", param::position },
    { "SPRAY", param::spray },
    { "SIZE", param::size },
    { "DENSITY", param::density },
    { "CHAOS", param::chaos },
    { "SCAN", param::scan },
    { "PITCH", param::pitch },
    { "FINE", param::fine },
    { "SCATTER", param::scatter },
    { "REVERSE", param::reverse },
    { "PAN", param::pan },
    { "TONE", param::tone },
    { "RESONANCE", param::resonance },
    { "DRIVE", param::drive },
    { "BITS", param::bits },
    { "ECHO FEEDBACK", param::echoFeedback },
    { "ECHO MIX", param::echoMix },
    { "SPACE SIZE", param::spaceSize },
    { "SPACE MIX", param::spaceMix },
    { "LOW CUT", param::lowCut },
    { "WIDTH", param::width },
    { "THREAD", param::thread },
    { "WEAVE", param::weave },
} };

// The 23 target names in target order (the choices of the LFO TARGET rows).
juce::StringArray getLfoTargetNames();

// Lengths in beats (a beat is a quarter note) of the GRID, ECHO TIME and LFO RATE
// choices; an index outside its table is clamped into it. Safe on the audio thread.
inline double getGridBeats (int index) noexcept
{
    static constexpr double beats[] { 0.0, 1.0 / 8.0, 1.0 / 6.0, 1.0 / 4.0, 1.0 / 3.0, 1.0 / 2.0, 1.0 };
    return beats[std::clamp (index, 0, 6)];
}

inline double getEchoTimeBeats (int index) noexcept
{
    static constexpr double beats[] { 1.0 / 4.0, 1.0 / 3.0, 1.0 / 2.0, 3.0 / 4.0, 2.0 / 3.0, 1.0, 3.0 / 2.0, 2.0 };
    return beats[std::clamp (index, 0, 7)];
}

inline double getLfoRateBeats (int rate, int beatsPerBar) noexcept
{
    static constexpr double beats[] { 1.0 / 8.0, 1.0 / 4.0, 1.0 / 3.0, 1.0 / 2.0, 2.0 / 3.0, 1.0, 2.0 };
    static constexpr double bars[] { 1.0, 2.0, 4.0, 8.0, 16.0 };
    const int index = std::clamp (rate, 0, 11);
    return index < 7 ? beats[index] : bars[index - 7] * beatsPerBar;
}
}
