/*
 * Tests the small parts that drops are made of, each on its own and without an engine: the slot
 * pool, the envelope tables, the equal-power pan, the wrapped four-point read and the pitch
 * quantiser. No state passes between the tests, since each builds its own pool, tables or frames.
 * Expected values are mostly worked out by hand or by a formula written again in the test, so a
 * change to a part's rounding or tie rule shows up here as a changed number.
 */
#include "engine/drops/Drop.h"
#include "engine/drops/DropPan.h"
#include "engine/drops/DropRead.h"
#include "engine/drops/DropShapes.h"
#include "engine/drops/PitchSteps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
namespace drop_pieces_test
{
using namespace vesk::tolvane;

TEST (DropPool, HoldsOneHundredNinetyTwoAndRefillsTheLowestFreeSlot)
{
    DropPool pool;
    for (int i = 0; i < DropPool::capacity; ++i)
        ASSERT_EQ (pool.acquire(), i);

    EXPECT_EQ (DropPool::capacity, 192);
    EXPECT_EQ (pool.numActive(), 192);
    EXPECT_EQ (pool.acquire(), -1) << "the 193rd request starts nothing";
    EXPECT_EQ (pool.numActive(), 192);

    // Slot 150 is ended first but handed out last: reuse goes by the lowest free index, not by the
    // order of ending. Three distinct slots are freed, so 192 falls to 189 in spite of the four
    // calls.
    pool.end (150);
    pool.end (63);
    pool.end (64);
    pool.end (63); // ending twice counts once
    EXPECT_EQ (pool.numActive(), 189);
    EXPECT_FALSE (pool[63].active);

    EXPECT_EQ (pool.acquire(), 63);
    EXPECT_EQ (pool.acquire(), 64);
    EXPECT_EQ (pool.acquire(), 150);
    EXPECT_TRUE (pool[150].active);
    EXPECT_EQ (pool.acquire(), -1);

    pool.clear();
    EXPECT_EQ (pool.numActive(), 0);
    EXPECT_EQ (pool.acquire(), 0);
}

TEST (DropPool, VisitsActiveDropsInIndexOrderEvenWhileEndingThem)
{
    DropPool pool;
    for (int i = 0; i < 130; ++i)
        pool.acquire();
    // Frees 0, 3, ... 129, which is 44 slots, and leaves 86 for the walk.
    for (int i = 0; i < 130; i += 3)
        pool.end (i);

    std::vector<int> seen;
    pool.forEachActive ([&] (int index, Drop& drop)
    {
        EXPECT_TRUE (drop.active);
        seen.push_back (index);
        // Ending the slot being visited must not make the walk skip or repeat a neighbour. The
        // even indices go, so 43 of the 86 remain, all odd.
        if (index % 2 == 0)
            pool.end (index);
    });

    std::vector<int> expected;
    for (int i = 0; i < 130; ++i)
        if (i % 3 != 0)
            expected.push_back (i);
    EXPECT_EQ (seen, expected);
    EXPECT_EQ (pool.numActive(), (int) std::count_if (expected.begin(), expected.end(), [] (int i) { return i % 2; }));
}

TEST (DropShapes, TablesFollowTheFourFormulas)
{
    // A linear rise over the first 4 % times a decay, with 1 - t^3 bringing it to exactly 0 at t =
    // 1. At t = 0.5 the rise is done and the value is exp (-2.25) * 0.875. The swell rows use the
    // same curve mirrored, so t = 0.96 expects fall (0.04).
    const auto fall = [] (double t) { return std::min (t / 0.04, 1.0) * std::exp (-4.5 * t) * (1.0 - t * t * t); };
    struct Case { int shape; double t, value; };
    const Case cases[] = {
        { shapeSoft, 0.0, 0.0 }, { shapeSoft, 0.25, 0.5 }, { shapeSoft, 0.5, 1.0 },
        { shapeDrop, 0.0, 0.0 }, { shapeDrop, 0.02, fall (0.02) }, { shapeDrop, 0.04, fall (0.04) },
        { shapeDrop, 0.5, std::exp (-2.25) * 0.875 }, { shapeDrop, 1.0, 0.0 },
        { shapeSwell, 0.96, fall (0.04) }, { shapeSwell, 0.25, fall (0.75) }, { shapeSwell, 0.0, 0.0 },
        { shapeGlass, 0.015, 0.5 }, { shapeGlass, 0.03, 1.0 }, { shapeGlass, 0.5, 1.0 }, { shapeGlass, 0.985, 0.5 },
    };

    const DropShapeTables tables;
    for (const auto& c : cases)
    {
        EXPECT_NEAR (dropShapeValue (c.shape, c.t), c.value, 1.0e-9) << c.shape << " at " << c.t;
        const double index = c.t * 1024.0;
        // Only a t that falls exactly on a table entry can be compared: 0.25 gives entry 256,
        // while 0.02 gives 20.48 and is left out. Entry 1024 has its own check below.
        if (index == std::floor (index) && index < 1024.0)
        {
            EXPECT_FLOAT_EQ (tables.table (c.shape)[(size_t) index], (float) c.value) << c.shape << " at " << c.t;
        }
    }

    // The closing entry must exist and be 0, because interpolation from entry 1023 reads it as its
    // right-hand neighbour.
    for (int shape = 0; shape < kNumDropShapes; ++shape)
        EXPECT_EQ (tables.table (shape)[1024], 0.0f);

    // Between entries the renderer interpolates linearly: age 1 of 2048 is half way to entry 1.
    const auto& soft = tables.table (shapeSoft);
    EXPECT_FLOAT_EQ (tables.at (shapeSoft, 1, 2048), 0.5f * (soft[0] + soft[1]));
    EXPECT_FLOAT_EQ (tables.at (shapeGlass, 512, 1024), 1.0f);
    EXPECT_FLOAT_EQ (tables.at (shapeDrop, 1023, 1024), tables.table (shapeDrop)[1023]);
}

TEST (DropPan, IsEqualPower)
{
    const auto hardLeft = equalPowerPan (0.8f, 0.0f);
    EXPECT_FLOAT_EQ (hardLeft.left, 0.8f);
    EXPECT_FLOAT_EQ (hardLeft.right, 0.0f);

    const auto hardRight = equalPowerPan (0.8f, 1.0f);
    EXPECT_NEAR (hardRight.left, 0.0f, 1.0e-7f);
    EXPECT_FLOAT_EQ (hardRight.right, 0.8f);

    const auto centre = equalPowerPan (1.0f, 0.5f);
    EXPECT_FLOAT_EQ (centre.left, std::sqrt (0.5f));
    EXPECT_FLOAT_EQ (centre.right, std::sqrt (0.5f));

    for (float pan = 0.0f; pan <= 1.0f; pan += 0.05f)
    {
        const auto g = equalPowerPan (0.6f, pan);
        EXPECT_NEAR (g.left * g.left + g.right * g.right, 0.36f, 1.0e-6f);
    }
}

TEST (DropRead, HermiteReadWrapsAtBothEnds)
{
    const int n = 32;
    std::vector<float> frames (n);
    for (int i = 0; i < n; ++i)
        frames[(size_t) i] = std::sin ((float) i * 0.7f) + 0.1f * (float) i;

    const auto read = [&] (double position) { return hermiteRead (frames.data(), wrappedTap (position, n)); };

    // Whole frames come back exactly, wherever the position has wandered.
    for (int i = 0; i < n; ++i)
    {
        EXPECT_EQ (read (i), frames[(size_t) i]);
        EXPECT_EQ (read (i + 3 * n), frames[(size_t) i]);
        EXPECT_EQ (read (i - 5 * n), frames[(size_t) i]);
    }

    // Between the last frame and the first, the neighbours come from both ends.
    const auto tap = wrappedTap (-0.5, n);
    // -0.5 wraps to 31.5: the four taps are 30, 31, 0 and 1, half way between the middle two.
    EXPECT_EQ (tap.before, n - 2);
    EXPECT_EQ (tap.at, n - 1);
    EXPECT_EQ (tap.after, 0);
    EXPECT_EQ (tap.afterNext, 1);
    EXPECT_FLOAT_EQ (tap.fraction, 0.5f);
    EXPECT_EQ (read (-0.5), read (n - 0.5));
    EXPECT_EQ (read (2.25 - 7 * n), read (2.25));

    const auto nearEnd = wrappedTap (n - 1.0 + 0.75, n);
    EXPECT_EQ (nearEnd.at, n - 1);
    EXPECT_EQ (nearEnd.after, 0);
    EXPECT_EQ (nearEnd.afterNext, 1);

    // A tiny negative position that rounds to the very end stays in range.
    const auto edge = wrappedTap (-1.0e-20, n);
    EXPECT_GE (edge.at, 0);
    EXPECT_LT (edge.at, n);

    // The interpolation is exact on a straight line away from the seam, and is Catmull-Rom in between.
    std::vector<float> ramp (n);
    for (int i = 0; i < n; ++i)
        ramp[(size_t) i] = 0.5f * (float) i;
    EXPECT_FLOAT_EQ (hermiteRead (ramp.data(), wrappedTap (10.3, n)), 5.15f);
}

TEST (PitchSteps, QuantiseTheScatterOffset)
{
    struct Case { int steps; float in, out; };
    // Semitones and octaves round a half away from zero, so -2.5 becomes -3 and 6 becomes 12. The
    // scale sets take the nearest note and give a tie to the lower one, below zero too: with
    // fifths, 3.5 lies midway between 0 and 7 and gives 0, and -2.5 lies midway between -5 and 0
    // and gives -5. A step choice below the range leaves the offset as it is.
    const Case cases[] = {
        { stepsFree, 3.3f, 3.3f }, { stepsFree, -17.25f, -17.25f },
        { stepsSemi, 2.4f, 2.0f }, { stepsSemi, 2.5f, 3.0f }, { stepsSemi, -2.5f, -3.0f },
        { stepsOctave, 6.0f, 12.0f }, { stepsOctave, -6.0f, -12.0f }, { stepsOctave, 5.9f, 0.0f },
        { stepsOctave, 24.0f, 24.0f }, { stepsOctave, -19.0f, -24.0f },
        { stepsFifth, 3.5f, 0.0f }, { stepsFifth, 3.6f, 7.0f }, { stepsFifth, 9.5f, 7.0f }, { stepsFifth, 9.6f, 12.0f },
        { stepsFifth, -2.5f, -5.0f }, { stepsFifth, -8.5f, -12.0f }, { stepsFifth, 23.0f, 24.0f },
        { stepsMinor, 1.0f, 0.0f }, { stepsMinor, 2.5f, 2.0f }, { stepsMinor, 6.0f, 5.0f }, { stepsMinor, 9.0f, 8.0f },
        { stepsMinor, 11.0f, 10.0f }, { stepsMinor, 11.1f, 12.0f }, { stepsMinor, -1.0f, -2.0f }, { stepsMinor, 4.0f, 3.0f },
        { stepsPenta, 1.5f, 0.0f }, { stepsPenta, 4.0f, 3.0f }, { stepsPenta, 8.5f, 7.0f }, { stepsPenta, 11.0f, 10.0f },
        { stepsPenta, 11.5f, 12.0f }, { stepsPenta, -1.0f, -2.0f }, { stepsPenta, -24.0f, -24.0f }, { stepsPenta, 24.0f, 24.0f },
        { 9, 6.0f, 5.0f }, // out of range: the last set (PENTA), a tie going down
        { -3, 3.3f, 3.3f },
    };

    for (const auto& c : cases)
        EXPECT_EQ (quantisePitchOffset (c.in, c.steps), c.out) << "steps " << c.steps << " offset " << c.in;
}
} // namespace drop_pieces_test
}
