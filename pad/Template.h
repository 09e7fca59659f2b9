// One pad setup: which parameters the axes or the corners move, and which way
// each corner pulls. Copied by value; ids are parameter ids, never positions.
#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

namespace vesk::pad
{
struct Template
{
    juce::String name;                         // in capitals
    bool corners = false;                      // corner template (else axes)
    std::array<juce::String, 4> axisTargets;   // X, Y, Z, W; empty = nothing
    std::array<juce::String, 4> cornerTargets; // corners W, X, Y, Z; empty = nothing
    std::array<bool, 4> cornerDown {};         // corner pulls towards 0 ("-")
};

// `list` with every template named like `added` taken out and `added` put last:
// saving under a name that exists replaces the old template.
inline std::vector<Template> replaceByName (std::vector<Template> list, const Template& added)
{
    std::erase_if (list, [&added] (const Template& t) { return t.name == added.name; });
    list.push_back (added);
    return list;
}
}
