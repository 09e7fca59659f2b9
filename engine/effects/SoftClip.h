// The output stage's soft clip: untouched up to 0.89, then a tanh knee that never passes 1.
#pragma once

#include <cmath>

namespace vesk::tolvane
{
inline float softClip (float x) noexcept
{
    constexpr float knee = 0.89f;
    constexpr float headroom = 0.11f;
    const float magnitude = std::abs (x);

    if (! (magnitude > knee))
        return x;

    const float shaped = knee + headroom * std::tanh ((magnitude - knee) / headroom);
    return x < 0.0f ? -shaped : shaped;
}
}
