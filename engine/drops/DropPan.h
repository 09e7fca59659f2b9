// Equal-power panning of a drop's amplitude.
#pragma once

#include <cmath>

namespace vesk::tolvane
{
struct PanGains
{
    float left = 0.0f;
    float right = 0.0f;
};

// pan 0 is hard left, 1 hard right; the summed power stays amplitude squared across the field.
inline PanGains equalPowerPan (float amplitude, float pan) noexcept
{
    constexpr float halfPi = 1.57079632679489662f;
    return { amplitude * std::cos (pan * halfPi), amplitude * std::sin (pan * halfPi) };
}
}
