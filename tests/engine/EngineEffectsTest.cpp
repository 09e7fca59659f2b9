/*
 * Tests ECHO, SPACE and COLOR through the whole engine, mostly by comparing the energy of a run
 * with a setting against one without it. A typical test fills an effect with a buzz, stops the
 * drops and measures what still sounds. Energy is taken either from the final output or from the
 * mix before the MIXER's filter, where an exact zero can be expected. The last test drives one
 * engine through extreme and non-numeric values and requires finite output no greater than 1.
 */
#include "EngineFixture.h"
#include "EngineProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{
namespace engine_effects_test
{
using namespace vesk::tolvane;
using vesk::test::EngineRig;

namespace
{
// A rig whose free stream plays a bright buzz, so the effects have something to work on.
void playing (EngineRig& rig)
{
    // The wave repeats every 37 frames, about 1297 Hz at 48 kHz, so its energy lies well above the
    // 200 Hz filter setting used in the COLOR test.
    rig.putThread (0, vesk::test::makeSound (48000, 48000.0, [] (int i) { return (i % 37) < 18 ? 0.6f : -0.6f; }));
    rig.values[param::density] = 30.0f;
    rig.values[param::size] = 80.0f;
}

double energyOf (EngineRig& rig, int pieces, const Transport& transport = vesk::test::standingAlone())
{
    // Running the engine is half of the purpose: some callers drop the result and use this only to
    // play for a while. At 48 kHz, 750 pieces of 64 samples are one second.
    double sum = 0.0;
    for (int i = 0; i < pieces; ++i)
    {
        // This refers to the rig's own buffer, which the next run overwrites, so it is summed at
        // once.
        const auto& b = rig.run (64, 0.0f, transport);
        for (int ch = 0; ch < 2; ++ch)
            for (int k = 0; k < 64; ++k)
                sum += (double) b.getSample (ch, k) * b.getSample (ch, k);
    }
    return sum;
}

// What the drops and the effects hand to the MIXER, before its filter (whose memory rings on by itself).
double mixEnergyOf (EngineRig& rig, int pieces)
{
    double sum = 0.0;
    for (int i = 0; i < pieces; ++i)
    {
        // The mix buffers are read after each short run, because the next run replaces their
        // contents.
        rig.run (64);
        const auto& left = EngineProbe::mixLeft (*rig.engine);
        const auto& right = EngineProbe::mixRight (*rig.engine);
        for (size_t k = 0; k < 64; ++k)
            sum += (double) left[k] * left[k] + (double) right[k] * right[k];
    }
    return sum;
}

// KEYS on with no voice held: the drops stop, and what still sounds is a tail.
void silenceTheDrops (EngineRig& rig)
{
    rig.values[param::keysOn] = 1.0f;
    // Drops already sounding are left to finish. The 200 pieces last about 267 ms, well beyond the
    // 80 ms drops that playing sets up.
    for (int i = 0; i < 200; ++i)
        rig.run (64);
}
}

TEST (EngineEffects, EchoTimeFollowsTheBlocksTempo)
{
    // The expected delay is beats * 60 / bpm * 48000. For "3/16", which is 0.75 beats, 90 BPM
    // gives 0.5 s or 24000 samples.
    struct Case { float time; double bpm; bool host; double samples; };
    const Case cases[] = {
        { 3.0f, 120.0, false, 18000.0 },  // "3/16" at 120 BPM: 375 ms
        { 3.0f, 90.0, true, 24000.0 },
        { 7.0f, 120.0, false, 48000.0 },  // "1/2": two beats
        { 0.0f, 0.0, true, 6000.0 },      // no tempo from the host: 120
        { 9.0f, 120.0, false, 48000.0 },  // beyond the table: its last length
    };

    for (const auto& c : cases)
    {
        EngineRig rig;
        rig.values[param::echoOn] = 1.0f;
        rig.values[param::echoTime] = c.time;
        Transport transport = vesk::test::standingAlone (c.bpm);
        transport.hasPosition = transport.playing = c.host;
        rig.run (64, 0.0f, transport);
        // Read after the very first piece, so the smoothed delay must begin at its target and not
        // glide there.
        EXPECT_DOUBLE_EQ (EngineProbe::echo (*rig.engine).smoothedDelay(), c.samples)
            << "time " << c.time << " bpm " << c.bpm;
    }
}

TEST (EngineEffects, EchoSwitchedBackOnStartsFromSilence)
{
    // The run without a pause is the control: it proves that there was a tail to lose.
    for (const bool pause : { false, true })
    {
        EngineRig rig;
        playing (rig);
        rig.values[param::echoOn] = 1.0f;
        rig.values[param::echoFeedback] = 0.9f;
        rig.values[param::echoTime] = 7.0f; // a second at 120 BPM
        energyOf (rig, 750);
        silenceTheDrops (rig);
        ASSERT_EQ (EngineProbe::drops (*rig.engine).numActive(), 0);

        if (pause)
        {
            rig.values[param::echoOn] = 0.0f;
            // A single piece with ECHO off has to be enough to forget the stored repeats.
            rig.run (64);
            rig.values[param::echoOn] = 1.0f;
        }

        // 1500 pieces are two seconds, twice the echo's delay, so a repeat left in the line would
        // have time to come out. SPACE is off in the rig's values, so nothing else can add a tail.
        const double tail = mixEnergyOf (rig, 1500);
        if (pause)
            EXPECT_EQ (tail, 0.0) << "no earlier repeat returns";
        else
            EXPECT_GT (tail, 1.0) << "left on, the repeats go on";
    }
}

TEST (EngineEffects, SpaceSwitchedBackOnClearsTheReverb)
{
    for (const bool pause : { false, true })
    {
        EngineRig rig;
        playing (rig);
        rig.values[param::spaceOn] = 1.0f;
        rig.values[param::spaceDecay] = 10.0f;
        energyOf (rig, 750);
        silenceTheDrops (rig);

        if (pause)
        {
            rig.values[param::spaceOn] = 0.0f;
            rig.run (64);
            rig.values[param::spaceOn] = 1.0f;
        }

        const double tail = mixEnergyOf (rig, 200);
        if (pause)
            EXPECT_EQ (tail, 0.0);
        else
            EXPECT_GT (tail, 0.01);
    }
}

TEST (EngineEffects, BothOffLeaveTheMixAsTheDropsMadeIt)
{
    // With ECHO and SPACE off the drops' mix reaches the MIXER untouched; switching ECHO on adds to it.
    const auto mixes = [] (bool echo)
    {
        // Each call builds a new engine, so both runs start from the same state and spawn the same
        // drops. The exact comparison below depends on that.
        EngineRig rig;
        playing (rig);
        rig.values[param::echoOn] = echo ? 1.0f : 0.0f;
        rig.values[param::echoTime] = 0.0f;
        std::vector<float> mix;
        for (int i = 0; i < 200; ++i)
        {
            rig.run (64);
            const auto& left = EngineProbe::mixLeft (*rig.engine);
            mix.insert (mix.end(), left.begin(), left.begin() + 64);
        }
        return mix;
    };

    const auto dry = mixes (false);
    const auto withEcho = mixes (true);
    // The shortest echo time at 120 BPM is 6000 samples, so the two mixes must agree exactly up to
    // there. The full 12800 samples leave room for repeats to make them differ.
    EXPECT_TRUE (std::equal (dry.begin(), dry.begin() + 6000, withEcho.begin())) << "before the first repeat";
    EXPECT_FALSE (std::equal (dry.begin(), dry.end(), withEcho.begin()));
}

TEST (EngineEffects, ColorShapesTheDropsWhenOn)
{
    const auto energyWith = [] (float colorOn, float tone)
    {
        EngineRig rig;
        playing (rig);
        rig.values[param::colorOn] = colorOn;
        rig.values[param::tone] = tone;
        // With no drive, the filter alone accounts for the change in energy.
        rig.values[param::drive] = 0.0f;
        return energyOf (rig, 500);
    };

    const double open = energyWith (0.0f, 200.0f);
    EXPECT_EQ (open, energyWith (0.0f, 20000.0f)) << "off, TONE changes nothing";
    EXPECT_LT (energyWith (1.0f, 200.0f), open * 0.2) << "a 200 Hz low-pass takes most of a bright buzz";
    EXPECT_NEAR (energyWith (1.0f, 20000.0f), open, open * 0.1);
}

TEST (EngineEffects, EveryRowAtItsExtremesStaysFinite)
{
    std::minstd_rand rng (1);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    const char* const where[] { " at its bottom", " at its top", " not a number" };

    // One engine through all of it, so that whatever a bad value leaves behind meets every later case.
    EngineRig rig;
    playing (rig);

    for (int row = 0; row < kNumParams; ++row)
    {
        for (const int extreme : { 0, 1, 2 })
        {
            rig.values = vesk::test::defaultValues();
            rig.values[param::keysOn] = 0.0f;
            rig.values[param::echoOn] = 1.0f;
            rig.values[param::colorOn] = 1.0f;
            rig.values[param::echoFeedback] = 1.0f;
            const auto& spec = getParamSpec (row);
            const float setting[] { spec.minValue, spec.maxValue, std::numeric_limits<float>::quiet_NaN() };
            // Written last, so the extreme wins when the row is itself one of those set just
            // above. The other rows go back to known values for each case, which ties a failure to
            // one row.
            rig.values[(size_t) row] = setting[extreme];

            for (int piece = 0; piece < 60; ++piece)
            {
                // The input is constant within a piece and jumps to a new random level for the
                // next. The fixed seed repeats the same levels on each run.
                const auto& b = rig.run (64, noise (rng));
                for (int ch = 0; ch < 2; ++ch)
                    for (int k = 0; k < 64; ++k)
                        ASSERT_TRUE (std::isfinite (b.getSample (ch, k)) && std::abs (b.getSample (ch, k)) <= 1.0f)
                            << spec.id << where[extreme];
            }
        }
    }

    // And it still plays afterwards.
    rig.values = vesk::test::defaultValues();
    rig.values[param::keysOn] = 0.0f;
    // The count is compared as well as the energy, so a tail alone cannot pass for a stream that
    // still spawns drops.
    const auto spawned = EngineProbe::drops (*rig.engine).numSpawned();
    energyOf (rig, 100);
    EXPECT_GT (EngineProbe::drops (*rig.engine).numSpawned(), spawned);
    EXPECT_GT (energyOf (rig, 100), 0.01);
}
} // namespace engine_effects_test
}
