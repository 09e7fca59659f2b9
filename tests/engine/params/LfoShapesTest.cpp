/*
 * Pins down lfoValue, which turns a shape number, a phase counted in cycles and a seed into a
 * level from -1 to 1. The periodic shapes are checked at key phases, the seeded ones against
 * recorded numbers, so a change to the hash shows here. The drift checks lean on the random ones,
 * because drift must start cycles 0 and 1 at the levels random holds there.
 */
#include "engine/params/LfoShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vesk::tolvane::lfo_shapes_test
{
namespace
{
constexpr int kSeed = 7919;

TEST (LfoShapes, PeriodicShapesAtKeyPhases)
{
    struct Case { int shape; double phase; float expected; };
    // Only the fraction of the phase counts for these shapes, so sine at 3.25 must equal sine at
    // 0.25. Square flips exactly at 0.5, hence the pair 0.4999 and 0.5.
    const Case cases[] {
        { lfoShape::sine, 0.0, 0.0f },       { lfoShape::sine, 0.25, 1.0f },      { lfoShape::sine, 0.75, -1.0f },
        { lfoShape::triangle, 0.0, 0.0f },   { lfoShape::triangle, 0.25, 1.0f },  { lfoShape::triangle, 0.75, -1.0f },
        { lfoShape::triangle, 0.5, 0.0f },   { lfoShape::square, 0.0, 1.0f },     { lfoShape::square, 0.4999, 1.0f },
        { lfoShape::square, 0.5, -1.0f },    { lfoShape::saw, 0.0, 1.0f },        { lfoShape::saw, 0.5, 0.0f },
        { lfoShape::ramp, 0.0, -1.0f },      { lfoShape::ramp, 0.5, 0.0f },       { lfoShape::sine, 3.25, 1.0f },
        { -2, 0.25, 1.0f }, // below the first shape reads as SINE
    };

    for (const auto& c : cases)
        EXPECT_NEAR (lfoValue (c.shape, c.phase, kSeed), c.expected, 1.0e-6f) << c.shape << " @ " << c.phase;
}

TEST (LfoShapes, RandomHoldsTheHashedValueForEachCycle)
{
    for (double phase : { 0.0, 0.3, 0.999 })
        EXPECT_FLOAT_EQ (lfoValue (lfoShape::random, phase, kSeed), 0.23315787f) << phase;

    // Phase 1.0 already belongs to cycle 1, so the held level changes there and not just after it.
    for (double phase : { 1.0, 1.5, 1.999 })
        EXPECT_FLOAT_EQ (lfoValue (lfoShape::random, phase, kSeed), 0.75010502f) << phase;

    // A negative phase lies in a negative cycle.
    EXPECT_FLOAT_EQ (lfoValue (lfoShape::random, -0.5, kSeed), 0.18183780f);
    EXPECT_FLOAT_EQ (lfoValue (lfoShape::random, 0.0, 2 * kSeed), 0.32905221f);
    EXPECT_FLOAT_EQ (lfoValue (lfoShape::random, 2.5, 3 * kSeed), -0.86177433f);
    EXPECT_EQ (lfoValue (lfoShape::random, 0.0, 0), -1.0f);
}

TEST (LfoShapes, DriftEasesBetweenCyclesWithoutSteps)
{
    EXPECT_FLOAT_EQ (lfoValue (lfoShape::drift, 0.0, kSeed), 0.23315787f);
    // Halfway through the cycle the easing is halfway too: (0.23315787 + 0.75010502) / 2 =
    // 0.49163.
    EXPECT_NEAR (lfoValue (lfoShape::drift, 0.5, kSeed), 0.49163f, 1.0e-5f);
    EXPECT_FLOAT_EQ (lfoValue (lfoShape::drift, 1.0, kSeed), 0.75010502f);
    // A shape number above the last one reads as drift.
    EXPECT_EQ (lfoValue (9, 0.5, kSeed), lfoValue (lfoShape::drift, 0.5, kSeed));

    // Just either side of each boundary the value barely moves, where RANDOM jumps.
    for (double boundary : { -3.0, 1.0, 2.0, 17.0 })
    {
        const float before = lfoValue (lfoShape::drift, boundary - 1.0e-6, kSeed);
        const float after = lfoValue (lfoShape::drift, boundary, kSeed);
        EXPECT_NEAR (before, after, 1.0e-4f) << boundary;
    }
}

TEST (LfoShapes, EveryShapeStaysInRangeAndUnusablePhasesGiveZero)
{
    for (int shape = 0; shape <= 6; ++shape)
    {
        // The step does not divide a cycle evenly, so successive cycles are sampled at different
        // phases.
        for (double phase = -8.0; phase < 8.0; phase += 0.0137)
        {
            const float v = lfoValue (shape, phase, kSeed);
            EXPECT_TRUE (v >= -1.0f && v <= 1.0f) << shape << " @ " << phase;
        }

        for (double phase : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(), 1.0e300, -1.0e300 })
            EXPECT_EQ (lfoValue (shape, phase, kSeed), 0.0f) << shape;
    }
}
}
}
