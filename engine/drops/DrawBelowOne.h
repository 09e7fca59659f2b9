// A draw from the engine's generator for its streams and drops: 0 up to, never reaching, 1.
#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>

namespace vesk::tolvane
{
// The framework's nextFloat may return values up to 1 itself; every draw of the engine stops short of it.
inline float drawBelowOne (juce::Random& random) noexcept
{
    return std::min (random.nextFloat(), 0.9999999f);
}
}
