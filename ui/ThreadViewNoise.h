// The fixed scatter of the thread view's motes and frost needles: a 32-bit
// integer hash mapped to 0..1, so every run draws them in the same places.
#pragma once

#include <cstdint>

namespace vesk::tolvane::ui
{
// 0 <= result < 1.
constexpr float threadViewNoise (std::uint32_t v) noexcept
{
    const std::uint32_t m = (v ^ (v >> 13)) * 0x4BF19F61u;
    return (float) ((m & 0xFFFFFFu) ^ (m >> 16)) / 16777216.0f;
}
}
