/*
 * Checks the timing that StreamSchedule::compute derives from parameter values and a Piece: bursts
 * locked to a tempo grid when the grid value is not 0, free-running drops when it is 0. Every
 * expected number is worked out at 48000 samples per second, since no test passes another rate to
 * piece(). Chance comes in from outside, as step and voice for skips() and as u for freeGap(), so
 * the statistical checks run over fixed inputs.
 */
#include "engine/timing/StreamSchedule.h"

#include "engine/timing/UnitHash.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
namespace stream_schedule_test
{
using namespace vesk::tolvane;

namespace
{
ParamValues valuesWith (float grid, float density, float chaos = 0.0f)
{
    ParamValues v {};
    v[param::grid] = grid;
    v[param::density] = density;
    v[param::chaos] = chaos;
    v[param::keysOn] = 0.0f;
    v[param::keysAttack] = 30.0f;
    v[param::keysRelease] = 900.0f;
    return v;
}

StreamSchedule::Piece piece (double bpm, double rate = 48000.0)
{
    StreamSchedule::Piece p;
    p.sampleRate = rate;
    p.bpm = bpm;
    p.hasSource = true;
    return p;
}
}

TEST (StreamSchedule, GridBurstsFollowTempoAndDensity)
{
    struct Case { float grid, density; double bpm; int burst; double step, interval, rate; };
    // At 120 a beat is 24000 samples, so grid 3 is a step of 6000. Density 14 asks for 14 * 6000 /
    // 48000 = 1.75 drops, rounded to 2; the interval is then 6000 / 2 = 3000 and the rate 48000 /
    // 3000 = 16. Rounding and the limits of 1 and 8 thus move the rate away from the density.
    const Case cases[] = {
        { 3.0f, 14.0f, 120.0, 2, 6000.0, 3000.0, 16.0 },   // 1/16 at 120: 1.75 drops a step, rounded to 2
        { 6.0f, 120.0f, 60.0, 8, 48000.0, 6000.0, 8.0 },   // 1/4 at 60: 120 asked, at most 8
        { 1.0f, 0.5f, 120.0, 1, 3000.0, 3000.0, 16.0 },    // 1/32: never fewer than one
        { 5.0f, 5.0f, 120.0, 1, 12000.0, 12000.0, 4.0 },   // 1.25 rounds to 1
        { 5.0f, 6.0f, 120.0, 2, 12000.0, 6000.0, 8.0 },    // 1.5 rounds away from zero
        { 3.0f, 14.0f, 0.0, 2, 6000.0, 3000.0, 16.0 },     // no tempo: 120
    };

    for (const auto& c : cases)
    {
        const auto s = StreamSchedule::compute (valuesWith (c.grid, c.density), piece (c.bpm));
        EXPECT_EQ (s.burstCount, c.burst) << "grid " << c.grid << " density " << c.density;
        EXPECT_NEAR (s.gridStep, c.step, 1.0e-6);
        EXPECT_NEAR (s.burstInterval, c.interval, 1.0e-6);
        EXPECT_NEAR (s.dropRate, c.rate, 1.0e-9);
    }

    const auto free = StreamSchedule::compute (valuesWith (0.0f, 14.0f), piece (120.0));
    EXPECT_EQ (free.grid, 0);
    EXPECT_DOUBLE_EQ (free.dropRate, 14.0);
    EXPECT_DOUBLE_EQ (free.freeInterval, 48000.0 / 14.0);
    // 48000 / 0.01 would be 4800000 samples; the interval stops at 480000, ten seconds.
    EXPECT_DOUBLE_EQ (StreamSchedule::compute (valuesWith (0.0f, 0.01f), piece (120.0)).freeInterval, 480000.0);
}

TEST (StreamSchedule, EnvelopeStepsAndTheFreeStreamsFade)
{
    auto v = valuesWith (0.0f, 14.0f);
    v[param::keysAttack] = 1.0f;
    v[param::keysRelease] = 0.01f;
    const auto s = StreamSchedule::compute (v, piece (120.0));
    // 1 ms is 48 samples. The release of 0.01 ms is only 0.48 of a sample, so its step is held at
    // 1.
    EXPECT_FLOAT_EQ (s.attackStep, 1.0f / 48.0f);
    EXPECT_EQ (s.releaseStep, 1.0f) << "an envelope shorter than a sample jumps";
    // 1440 samples are 30 ms, although keysAttack is 1 here: the free streams' fade does not
    // follow it. The sign is dropped because it only tells the direction.
    EXPECT_FLOAT_EQ (std::abs (s.freeStep), 1.0f / 1440.0f);

    struct Case { bool hasSource, keys, live, hasPosition, playing, running; };
    const Case cases[] = {
        { true, false, false, false, false, true },  // standing alone
        { true, false, false, true, true, true },    // a playing host
        { true, false, false, true, false, false },  // a host that stands still
        { true, false, true, true, false, true },    // ... unless the source is live
        { false, false, true, false, false, false }, // nothing to play
        { true, true, false, false, false, false },  // KEYS on
    };
    for (const auto& c : cases)
    {
        auto values = valuesWith (0.0f, 14.0f);
        values[param::keysOn] = c.keys ? 1.0f : 0.0f;
        auto p = piece (120.0);
        p.hasSource = c.hasSource;
        p.live = c.live;
        p.hasPosition = c.hasPosition;
        p.playing = c.playing;
        const auto s2 = StreamSchedule::compute (values, p);
        EXPECT_EQ (s2.freeRunning, c.running);
        EXPECT_EQ (s2.freeStep > 0.0f, c.running);
    }
}

TEST (StreamSchedule, GridSkipsFollowTheHashOfStepAndStream)
{
    const auto calm = StreamSchedule::compute (valuesWith (3.0f, 14.0f, 0.0f), piece (120.0));
    const auto wild = StreamSchedule::compute (valuesWith (3.0f, 14.0f, 1.0f), piece (120.0));
    EXPECT_FLOAT_EQ (wild.skipChance, 0.7f);

    int skipped = 0;
    for (std::int64_t step = -50; step < 1000; ++step)
    {
        for (int voice = -1; voice < 8; ++voice)
        {
            // Voice -1 has seed 97, clear of the 31 to 38 of voices 0 to 7, so no two streams
            // share a seed.
            const auto seed = (std::uint32_t) (voice < 0 ? 97 : 31 + voice);
            EXPECT_FALSE (calm.skips (step, voice));
            EXPECT_EQ (wild.skips (step, voice), unitHash (step, seed) < 0.7f);
            skipped += wild.skips (step, voice) ? 1 : 0;
        }
    }
    // 1050 steps times 9 streams are 9450 draws, so roughly 6332 to 6898 skips pass.
    EXPECT_NEAR (skipped / (1050.0 * 9.0), 0.7, 0.03);
}

TEST (StreamSchedule, FreeSpacingBlendsRegularAndPoisson)
{
    const auto regular = StreamSchedule::compute (valuesWith (0.0f, 10.0f, 0.0f), piece (120.0));
    for (const float u : { 0.0001f, 0.3f, 0.9999999f })
        EXPECT_DOUBLE_EQ (regular.freeGap (u), 4800.0);

    const auto poisson = StreamSchedule::compute (valuesWith (0.0f, 10.0f, 1.0f), piece (120.0));
    // The median gap, about 3327 samples, lies well below the mean of 4800.
    EXPECT_NEAR (poisson.freeGap (0.5f), 4800.0 * std::log (2.0), 1.0e-6);
    double sum = 0.0;
    const int draws = 20000;
    // Evenly spread midpoints take the place of random draws. They never reach 0 or 1, where the
    // logarithm behind an exponential gap can run to infinity.
    for (int i = 0; i < draws; ++i)
        sum += poisson.freeGap ((float) ((i + 0.5) / draws));
    EXPECT_NEAR (sum / draws, 4800.0, 30.0) << "exponential gaps keep the mean interval";
}
} // namespace stream_schedule_test
}
