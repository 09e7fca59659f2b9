/*
 * Pins unitHash to fixed values for a few pairs of step and seed, negative step included, and
 * checks at both ends of the 64-bit step range that results stay from 0 up to, but not including,
 * 1.
 */
#include "engine/timing/UnitHash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace vesk::tolvane::unit_hash_test
{
namespace
{
TEST (UnitHash, ReferenceValues)
{
    struct Case { std::int64_t n; std::uint32_t seed; float expected; };
    const Case cases[] {
        { 0, 31, 0.65656692f },
        { 1, 31, 0.30732048f },
        { -1, 31, 0.75624710f },
        { 0, 97, 0.47553867f },
        { 0, 0, 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (unitHash (c.n, c.seed), c.expected) << c.n << ", " << c.seed;
}

TEST (UnitHash, ExtremeStepsStayInTheUnitRange)
{
    for (auto n : { std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max() })
    {
        for (std::uint32_t seed : { 0u, 1u, 0xFFFFFFFFu })
        {
            const float u = unitHash (n, seed);
            EXPECT_GE (u, 0.0f);
            // 1 - 2^-24 is the largest float below 1, so a result rounded up to 1 fails here.
            EXPECT_LE (u, 1.0f - 1.0f / 16777216.0f);
        }
    }
}
}
}
