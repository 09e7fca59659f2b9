// The one mixing hash of the program: a repeatable value in 0 .. 1 - 2^-24 for a
// step number and a seed, so that random-looking choices (LFO noise, grid skips)
// land on the same value whenever the same step comes round again.
#pragma once

#include <cstdint>

namespace vesk::tolvane
{
// SplitMix64's constants; every product wraps modulo 2^64 on unsigned values.
inline float unitHash (std::int64_t n, std::uint32_t seed) noexcept
{
    std::uint64_t x = (static_cast<std::uint64_t> (n) * 0x9E3779B97F4A7C15ull)
                    ^ (static_cast<std::uint64_t> (seed) * 0xBF58476D1CE4E5B9ull);
    x ^= x >> 31;
    x *= 0x94D049BB133111EBull;
    // The top 24 bits fit a float exactly.
    return static_cast<float> (x >> 40) * (1.0f / 16777216.0f);
}
}
