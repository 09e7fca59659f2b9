#include "engine/params/LfoShapes.h"

#include "engine/timing/UnitHash.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vesk::tolvane
{
namespace
{
float noise (std::int64_t cycle, std::uint32_t seed) noexcept
{
    return 2.0f * unitHash (cycle, seed) - 1.0f;
}

// Cycle numbers must fit a signed 64-bit integer; 2^62 keeps well clear of the edge.
constexpr double kLargestPhase = 4611686018427387904.0;
}

float lfoValue (int shape, double phase, int seed) noexcept
{
    if (! std::isfinite (phase) || std::abs (phase) >= kLargestPhase)
        return 0.0f;

    const double whole = std::floor (phase);
    const auto f = static_cast<float> (phase - whole);
    const auto cycle = static_cast<std::int64_t> (whole);
    const auto hashSeed = static_cast<std::uint32_t> (seed);

    switch (std::clamp (shape, 0, 6))
    {
        case lfoShape::sine:
            return std::sin (f * 6.2831855f);

        case lfoShape::triangle:
            if (f < 0.25f)
                return 4.0f * f;
            if (f < 0.75f)
                return 2.0f - 4.0f * f;
            return 4.0f * f - 4.0f;

        case lfoShape::square:
            return f < 0.5f ? 1.0f : -1.0f;

        case lfoShape::saw:
            return 1.0f - 2.0f * f;

        case lfoShape::ramp:
            return 2.0f * f - 1.0f;

        case lfoShape::random:
            return noise (cycle, hashSeed);

        default:
        {
            // Eases from this cycle's held value to the next one's, so the curve
            // is continuous where the held shape steps. The next cycle wraps like
            // the hash's own products instead of overflowing a signed number.
            const auto nextCycle = static_cast<std::int64_t> (static_cast<std::uint64_t> (cycle) + 1u);
            const float from = noise (cycle, hashSeed);
            const float to = noise (nextCycle, hashSeed);
            const float weight = std::cos (f * 3.1415927f) * -0.5f + 0.5f;
            return from + weight * (to - from);
        }
    }
}
}
