#include "processor/Ferry.h"

#include "engine/params/ParamTable.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace
{
namespace ferry_test
{
namespace
{
namespace param = vesk::tolvane::param;
using vesk::ondrel::Ferry;
using vesk::tolvane::kNumParams;
using vesk::tolvane::ParamValues;

// Route and crossing choices, by index.
constexpr float twoShores = 0.0f, threeShores = 1.0f, fiveShores = 3.0f, eightShores = 6.0f;
constexpr float cut = 0.0f, oneBar = 4.0f;
constexpr float quarterTide = 0.0f; // TIDE RATE "1/4": one beat per cycle
constexpr float sine = 0.0f, ramp = 1.0f, step = 2.0f, hold = 3.0f;

// Every shore holds a value of its own in every row, so any mix-up shows.
float shoreValue (int shore, int row)
{
    // Shore 1 at row 5 gives 0.2 + 0.005 = 0.205, for example.
    return 0.1f * (float) (shore + 1) + 0.001f * (float) row;
}

ParamValues knobDefaults()
{
    ParamValues values {};
    for (int row = 0; row < kNumParams; ++row)
        values[(size_t) row] = vesk::tolvane::getParamSpec (row).defaultValue;
    values[param::ondrelOn] = 1.0f;
    return values;
}

class FerryTest : public ::testing::Test
{
protected:
    // The knobs carry the values of shore 0, so shoreValue (0, row) is the expected result
    // wherever shore A or an empty slot is heard.
    FerryTest()
    {
        for (int row = 0; row < kNumParams; ++row)
            home[(size_t) row] = shoreValue (0, row);
    }

    void setShore (int slot)
    {
        Ferry::Normalised shore {};
        for (int row = 0; row < kNumParams; ++row)
            shore[(size_t) row] = shoreValue (slot, row);
        ferry.publish (slot, shore.data());
    }

    void setAllShores()
    {
        // Starts at 1 because slot 0 is shore A, which comes from home and is never published
        // here.
        for (int slot = 1; slot < Ferry::numShores; ++slot)
            setShore (slot);
    }

    // One block of `beats` at 120 BPM, free-running.
    void run (double beats = 0.125)
    {
        Ferry::Clock clock;
        clock.sampleRate = 48000.0;
        clock.bpm = 120.0;
        // At 120 BPM and 48 kHz a beat is 24000 frames, so the default eighth of a beat is 3000.
        clock.numSamples = (int) (beats * 24000.0);
        ferry.cross (values, home, crossed, clock);
    }

    // Gives the ferry the host's position in beats, so the tide's phase follows from the argument
    // and not from the blocks run before.
    void runAtHostBeat (double beat)
    {
        Ferry::Clock clock;
        clock.sampleRate = 48000.0;
        clock.numSamples = 64;
        clock.useHost = true;
        clock.hostPosition = beat;
        ferry.cross (values, home, crossed, clock);
    }

    Ferry ferry;
    ParamValues values = knobDefaults();
    Ferry::Normalised home {};
    Ferry::Normalised crossed {};
};

TEST (FerryKinds, EveryRowHasTheKindOfItsGroup)
{
    // The row numbers are written out on purpose, apart from the ferry's own rule, so a row that
    // moves in the parameter table shows up here.
    const std::vector<int> switched { 0, 7, 12, 14, 16, 17, 20, 25, 26, 27, 31, 32 };
    const std::vector<int> interpolated { 1, 2, 3, 4, 5, 6, 9, 10, 11, 13, 15, 18, 19, 21, 22, 23, 24,
                                          28, 29, 30, 33, 34, 35, 68, 69, 70, 71, 72, 73, 74 };
    const Ferry ferry;
    ASSERT_EQ (ferry.count, kNumParams);
    ASSERT_EQ ((int) ferry.kinds.size(), kNumParams);

    for (int row = 0; row < kNumParams; ++row)
    {
        // A row in neither list must stay with the knobs.
        int expected = Ferry::keep;
        if (std::find (switched.begin(), switched.end(), row) != switched.end())
            expected = Ferry::swap;
        if (std::find (interpolated.begin(), interpolated.end(), row) != interpolated.end())
            expected = Ferry::interpolate;
        EXPECT_EQ (ferry.kinds[(size_t) row], expected) << "row " << row;
    }
}

TEST_F (FerryTest, RouteLandsWhereThePositionSays)
{
    // The position is stretched over the route's segments: 0.375 on five shores is 0.375 * 4 =
    // 1.5, so halfway from shore 1 to shore 2. The very end stays in the last segment with t = 1,
    // as in 6 to 7 on eight shores.
    struct Case
    {
        const char* what;
        float route;
        float position;
        // When false, no slot is filled and both ends are the knobs, so from and to are both 0
        // whatever the position.
        bool shoresSet;
        int from; // earlier shore of the segment
        int to;   // later shore of the segment
        double t; // share of `to` in the interpolated rows
    };

    const Case cases[] {
        { "2 SHORES, B empty, start", twoShores, 0.0f, false, 0, 0, 0.0 },
        { "2 SHORES, B empty, middle", twoShores, 0.5f, false, 0, 0, 0.5 },
        { "2 SHORES, B empty, end", twoShores, 1.0f, false, 0, 0, 1.0 },
        { "2 SHORES, end lands on B", twoShores, 1.0f, true, 0, 1, 1.0 },
        { "8 SHORES, end lands on H", eightShores, 1.0f, true, 6, 7, 1.0 },
        { "8 SHORES, start is A", eightShores, 0.0f, true, 0, 1, 0.0 },
        { "2 SHORES, just below half keeps A", twoShores, 0.499f, true, 0, 1, 0.499 },
        { "2 SHORES, half takes the later shore", twoShores, 0.5f, true, 0, 1, 0.5 },
        { "5 SHORES, between B and C", fiveShores, 0.375f, true, 1, 2, 0.5 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A new ferry per case, so neither shores nor a glide position carry over from the case
        // before.
        Ferry fresh;
        if (c.shoresSet)
            for (int slot = 1; slot < Ferry::numShores; ++slot)
            {
                Ferry::Normalised shore {};
                for (int row = 0; row < kNumParams; ++row)
                    shore[(size_t) row] = shoreValue (slot, row);
                fresh.publish (slot, shore.data());
            }

        values[param::ondrelRoute] = c.route;
        values[param::ondrelPos] = c.position;
        values[param::ondrelCrossing] = cut;
        fresh.cross (values, home, crossed, Ferry::Clock {});

        for (int row = 0; row < kNumParams; ++row)
        {
            const auto got = crossed[(size_t) row];
            const auto kind = fresh.kinds[(size_t) row];
            // Kept rows follow the knobs, switched rows jump to the later shore at exactly one
            // half, and the others blend. On a shore the blend must give its value bit for bit,
            // hence the exact comparison there.
            if (kind == Ferry::keep)
                EXPECT_EQ (got, home[(size_t) row]) << "row " << row;
            else if (kind == Ferry::swap)
                EXPECT_EQ (got, shoreValue (c.t < 0.5 ? c.from : c.to, row)) << "row " << row;
            else if (c.t == 0.0 || c.t == 1.0)
                EXPECT_EQ (got, shoreValue (c.t == 0.0 ? c.from : c.to, row)) << "row " << row; // exactly on a shore
            else
                EXPECT_NEAR (got, shoreValue (c.from, row) + c.t * (shoreValue (c.to, row) - shoreValue (c.from, row)), 1.0e-6)
                    << "row " << row;
        }
    }
}

TEST_F (FerryTest, CutJumpsWithinTheBlockAndABarPerSegmentTakesSixteenBeatsOverFiveShores)
{
    setAllShores();
    values[param::ondrelRoute] = fiveShores;
    values[param::ondrelPos] = 0.0f;
    // Puts the glide at 0 without crossing, so the jump that follows has a known start.
    ferry.mirror (values);

    values[param::ondrelCrossing] = cut;
    values[param::ondrelPos] = 0.7f;
    run();
    EXPECT_EQ (ferry.heardPosition.load(), 0.7f);

    values[param::ondrelPos] = 0.0f;
    run();
    EXPECT_EQ (ferry.heardPosition.load(), 0.0f);

    // 1 BAR per segment, four segments from A to E: 128 blocks of an eighth of a beat.
    values[param::ondrelCrossing] = oneBar;
    values[param::ondrelPos] = 1.0f;
    // Four segments of four beats make 16 beats, or 128 blocks, and each block moves 1/128 =
    // 0.0078125. That is a power of two, so the sums are exact in float and positions can be
    // compared for equality.
    for (int block = 1; block <= 128; ++block)
    {
        run (0.125);
        if (block == 32)
        {
            EXPECT_EQ (ferry.heardPosition.load(), 0.25f) << "one bar reaches shore B";
            EXPECT_EQ (crossed[param::size], shoreValue (1, param::size));
        }
        // One block before the end it must still be short of E, which catches a glide that runs
        // too fast.
        if (block == 127)
        {
            EXPECT_LT (ferry.heardPosition.load(), 1.0f);
        }
    }
    EXPECT_EQ (ferry.heardPosition.load(), 1.0f);
    EXPECT_EQ (crossed[param::size], shoreValue (4, param::size)) << "arrived on E";
    EXPECT_EQ (crossed[param::grid], shoreValue (4, param::grid));

    // Turning back glides too, at the same pace.
    values[param::ondrelPos] = 0.0f;
    run (0.125);
    EXPECT_FLOAT_EQ (ferry.heardPosition.load(), 1.0f - 0.0078125f);
}

TEST_F (FerryTest, PadWeighsTheFourCorners)
{
    setAllShores();
    values[param::ondrelPad] = 1.0f;
    values[param::ondrelCrossing] = cut;

    struct Case
    {
        float x, y;
        int switchedTo;
    };
    // Switched rows take the corner with the greatest weight. At 0.6, 0.4 the weights are A 0.24,
    // B 0.36, C 0.16 and D 0.24, so B wins; in the centre all four tie and A is kept. The last
    // case lies outside the square and is clamped to 0, 1, which is C.
    const Case cases[] { { 0.5f, 0.5f, 0 }, { 0.0f, 0.0f, 0 }, { 1.0f, 0.0f, 1 }, { 0.0f, 1.0f, 2 },
                         { 1.0f, 1.0f, 3 }, { 0.6f, 0.4f, 1 }, { -2.0f, 5.0f, 2 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "pad " << c.x << ", " << c.y);
        values[param::ondrelPadX] = c.x;
        values[param::ondrelPadY] = c.y;
        run();

        const double x = std::clamp ((double) c.x, 0.0, 1.0);
        const double y = std::clamp ((double) c.y, 0.0, 1.0);
        EXPECT_EQ (ferry.heardPadX.load(), (float) x);
        EXPECT_EQ (ferry.heardPadY.load(), (float) y);

        for (int row = 0; row < kNumParams; ++row)
        {
            const auto kind = ferry.kinds[(size_t) row];
            if (kind == Ferry::swap)
                EXPECT_EQ (crossed[(size_t) row], shoreValue (c.switchedTo, row)) << "row " << row;
            else if (kind == Ferry::keep)
                EXPECT_EQ (crossed[(size_t) row], home[(size_t) row]) << "row " << row;
            else
            {
                // Bilinear weights: x leads from A to B and from C to D, y from A to C and from B
                // to D. They sum to 1 at any point.
                const double expected = (1 - x) * (1 - y) * shoreValue (0, row) + x * (1 - y) * shoreValue (1, row)
                                        + (1 - x) * y * shoreValue (2, row) + x * y * shoreValue (3, row);
                EXPECT_NEAR (crossed[(size_t) row], expected, 1.0e-6) << "row " << row;
            }
        }
    }

    // The centre is the plain mean of A, B, C and D.
    values[param::ondrelPadX] = 0.5f;
    values[param::ondrelPadY] = 0.5f;
    run();
    const double mean = (shoreValue (0, param::tone) + shoreValue (1, param::tone) + shoreValue (2, param::tone)
                         + shoreValue (3, param::tone)) / 4.0;
    EXPECT_NEAR (crossed[param::tone], mean, 1.0e-7);
}

TEST_F (FerryTest, PadGlidesStraightTowardsTheKnobsPoint)
{
    values[param::ondrelPad] = 1.0f;
    values[param::ondrelPadX] = 0.0f;
    values[param::ondrelPadY] = 0.0f;
    ferry.mirror (values);

    // 1 BAR: the square's side in four beats, so 0.125 beats go 1/32 of it.
    values[param::ondrelCrossing] = oneBar;
    values[param::ondrelPadX] = 0.6f;
    values[param::ondrelPadY] = 0.8f;
    // The target is at distance 1 from the origin (0.6, 0.8), so a step of 1/32 gives 0.01875 and
    // 0.025. If each axis moved at full pace on its own, both would be at 0.03125 and the path
    // would bend.
    run (0.125);
    EXPECT_NEAR (ferry.heardPadX.load(), 0.6 / 32.0, 1.0e-7);
    EXPECT_NEAR (ferry.heardPadY.load(), 0.8 / 32.0, 1.0e-7);

    // 41 blocks in all where 32 would do: the glide must stop on the target exactly and not run
    // past it.
    for (int block = 0; block < 40; ++block)
        run (0.125);
    EXPECT_EQ (ferry.heardPadX.load(), 0.6f);
    EXPECT_EQ (ferry.heardPadY.load(), 0.8f);
}

TEST_F (FerryTest, TideShapesOnTheRoute)
{
    struct Case
    {
        float shape;
        float route;
        double f;
        double x;
    };
    // Sine goes out and back within a cycle, ramp equals the phase, and step shares the cycle
    // equally among the shores. Hold travels out and back in legs, resting for the first half of
    // each: on two shores a leg is half a cycle, so 0.25 still rests at 0 and 0.375 is halfway
    // across.
    const Case cases[] {
        { sine, twoShores, 0.0, 0.0 },   { sine, twoShores, 0.25, 0.5 }, { sine, twoShores, 0.5, 1.0 },
        { ramp, twoShores, 0.3, 0.3 },   { step, threeShores, 0.1, 0.0 }, { step, threeShores, 0.5, 0.5 },
        { step, threeShores, 0.9, 1.0 }, { hold, twoShores, 0.0, 0.0 },   { hold, twoShores, 0.25, 0.0 },
        { hold, twoShores, 0.375, 0.5 }, { hold, twoShores, 0.5, 1.0 },   { hold, threeShores, 0.75, 0.5 },
        { 9.0f, twoShores, 0.5, 1.0 }, // an unknown shape is the sine
    };

    values[param::ondrelTide] = 1.0f;
    values[param::ondrelTideRate] = quarterTide;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "shape " << c.shape << " route " << c.route << " f " << c.f);
        values[param::ondrelTideShape] = c.shape;
        values[param::ondrelRoute] = c.route;
        runAtHostBeat (c.f + 3.0); // locked to the host's beats, whole cycles do not count
        EXPECT_NEAR (ferry.heardPosition.load(), c.x, 1.0e-6);
        // The glide's own position is carried along by the tide, so the two do not drift apart.
        EXPECT_EQ (ferry.glidePosition, ferry.heardPosition.load());
    }

    // Free-running, the phase moves by the block's beats over the period.
    Ferry fresh;
    values[param::ondrelTideShape] = ramp;
    Ferry::Clock clock;
    clock.sampleRate = 48000.0;
    clock.bpm = 120.0;
    clock.numSamples = 3000; // an eighth of a beat
    for (int block = 0; block < 3; ++block)
        fresh.cross (values, home, crossed, clock);
    // Three blocks of 0.125 beats at one beat per cycle: what is heard is the phase at the end of
    // the third block, not the 0.25 at which it began.
    EXPECT_FLOAT_EQ (fresh.heardPosition.load(), 0.375f);
}

TEST_F (FerryTest, TideShapesOnThePad)
{
    struct Case
    {
        float shape;
        float knobX, knobY;
        double f;
        double x, y;
    };
    // Sine circles the knobs' point with radius 0.3, and the centre is moved inwards so the circle
    // fits the square: knobs at 0, 0 give the centre 0.3, 0.3, and half a cycle gives 0, 0.3. Step
    // visits A, B, D and C for a quarter cycle each. Hold takes the same round, resting for half
    // of each quarter, so 0.1875 is halfway from A to B.
    const Case cases[] {
        { sine, 0.5f, 0.5f, 0.0, 0.8, 0.5 },  { sine, 0.0f, 0.0f, 0.5, 0.0, 0.3 },
        { sine, 1.0f, 1.0f, 0.25, 0.7, 1.0 }, { ramp, 0.5f, 0.5f, 0.25, 0.8, 0.5 },
        { step, 0.5f, 0.5f, 0.1, 0.0, 0.0 },  { step, 0.5f, 0.5f, 0.3, 1.0, 0.0 },
        { step, 0.5f, 0.5f, 0.6, 1.0, 1.0 },  { step, 0.5f, 0.5f, 0.9, 0.0, 1.0 },
        { hold, 0.5f, 0.5f, 0.1, 0.0, 0.0 },  { hold, 0.5f, 0.5f, 0.1875, 0.5, 0.0 },
        { hold, 0.5f, 0.5f, 0.9375, 0.0, 0.5 },
    };

    values[param::ondrelPad] = 1.0f;
    values[param::ondrelTide] = 1.0f;
    values[param::ondrelTideRate] = quarterTide;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "shape " << c.shape << " f " << c.f);
        values[param::ondrelTideShape] = c.shape;
        values[param::ondrelPadX] = c.knobX;
        values[param::ondrelPadY] = c.knobY;
        runAtHostBeat (c.f);
        EXPECT_NEAR (ferry.heardPadX.load(), c.x, 1.0e-6);
        EXPECT_NEAR (ferry.heardPadY.load(), c.y, 1.0e-6);
    }
}

TEST_F (FerryTest, MirrorFollowsTheKnobsSoTheGlideStartsThere)
{
    // Two of the three values are out of range on purpose: mirror must clamp them to 1 and 0
    // before they become the start of a glide.
    values[param::ondrelPos] = 1.5f;
    values[param::ondrelPadX] = -1.0f;
    values[param::ondrelPadY] = 0.25f;
    ferry.mirror (values);
    EXPECT_EQ (ferry.glidePosition, 1.0f);
    EXPECT_EQ (ferry.heardPosition.load(), 1.0f);
    EXPECT_EQ (ferry.glidePad[0], 0.0f);
    EXPECT_EQ (ferry.heardPadX.load(), 0.0f);
    EXPECT_EQ (ferry.heardPadY.load(), 0.25f);

    values[param::ondrelPos] = 0.0f;
    values[param::ondrelCrossing] = oneBar;
    run (0.125); // 1/32 of the one segment of 2 SHORES
    EXPECT_FLOAT_EQ (ferry.heardPosition.load(), 1.0f - 1.0f / 32.0f);
}

TEST_F (FerryTest, NewShoresCrossOnlyAtASuccessfulTryOfTheLock)
{
    values[param::ondrelPos] = 1.0f; // on shore B
    values[param::ondrelCrossing] = cut;

    // The generation counts publications; the ferry compares it with that of its own copy to see
    // whether there is something to take over.
    const int before = ferry.generation;
    setAllShores();
    EXPECT_EQ (ferry.generation, before + 7) << "one bump per slot published";

    {
        // The test's own thread holds the lock during the block, so a cross that waited for it
        // instead of trying once would hang here.
        const juce::SpinLock::ScopedLockType busy (ferry.lock);
        run();
    }
    EXPECT_EQ (crossed[param::size], home[param::size]) << "busy lock: B is still missing";
    // The copy stays marked as outdated, which is what makes the next block try again.
    EXPECT_NE (ferry.copyGeneration, ferry.generation);

    run();
    EXPECT_EQ (ferry.copyGeneration, ferry.generation);
    EXPECT_EQ (crossed[param::size], shoreValue (1, param::size));

    // Emptying a slot makes it the knobs again.
    ferry.publish (1, nullptr);
    run();
    EXPECT_EQ (crossed[param::size], home[param::size]);
}

TEST_F (FerryTest, CrossingAllocatesNothing)
{
    setAllShores();
    values[param::ondrelCrossing] = oneBar;
    values[param::ondrelPos] = 0.8f;

    // Counting starts after the shores are published, so the setup is left out. The loops then
    // cover all 16 mixes of pad, tide and shape, each with a crossing and a mirror.
    vesk::test::AllocationCounter counter;
    for (float pad : { 0.0f, 1.0f })
        for (float tide : { 0.0f, 1.0f })
            for (float shape : { sine, ramp, step, hold })
            {
                values[param::ondrelPad] = pad;
                values[param::ondrelTide] = tide;
                values[param::ondrelTideShape] = shape;
                run();
                ferry.mirror (values);
            }
    // Also inside the count, so emptying a slot must not allocate either, nor may the block that
    // copies the new set.
    ferry.publish (2, nullptr); // a new generation to take over
    run();
    EXPECT_EQ (counter.count(), 0u);
}

TEST_F (FerryTest, HeardValuesAreLockFreeWordsTheInterfaceMayReadWhileBlocksRun)
{
    static_assert (std::atomic<float>::is_always_lock_free);

    setAllShores();
    // All controls are set before the thread starts, since it reads values and home without a
    // lock. While it runs, this thread reads nothing but the atomic.
    values[param::ondrelTide] = 1.0f;
    values[param::ondrelTideShape] = ramp;
    std::atomic<bool> stop { false };
    std::thread audio ([&]
                       {
                           // The thread writes to an output of its own and leaves the fixture's
                           // crossed alone.
                           Ferry::Normalised out {};
                           Ferry::Clock clock;
                           clock.sampleRate = 48000.0;
                           clock.numSamples = 256;
                           while (! stop.load())
                               ferry.cross (values, home, out, clock);
                       });

    for (int read = 0; read < 20000; ++read)
    {
        // Relaxed order is enough because the position is read by itself, with no other data that
        // would have to match it.
        const float position = ferry.heardPosition.load (std::memory_order_relaxed);
        ASSERT_GE (position, 0.0f);
        ASSERT_LE (position, 1.0f);
    }
    stop = true;
    // The thread uses the fixture's ferry, values and home by reference, so it has to end before
    // they are destroyed.
    audio.join();
}
}
} // namespace ferry_test
}
