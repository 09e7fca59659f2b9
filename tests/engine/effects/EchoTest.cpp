#include "engine/effects/Echo.h"

#include "tests/engine/BitPrint.h"
#include "tests/engine/effects/EffectRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace
{
namespace echo_test
{
using vesk::tolvane::Echo;

namespace
{
constexpr double rate = 48000.0;

Echo::Settings settingsFor (int type, double beats, double bpm, float feedback, float wow = 0.0f)
{
    Echo::Settings s;
    s.type = type;
    s.delayBeats = beats;
    s.bpm = bpm;
    s.feedback = feedback;
    s.wow = wow;
    s.mix = 1.0f;
    return s;
}

using vesk::test::Stereo;

// Feeds a mono signal through the echo in chunks of 64 and returns the wet signal alone.
Stereo run (Echo& echo, const Echo::Settings& settings, const std::vector<float>& in)
{
    return vesk::test::render (echo, Stereo::mono (in), settings, 64);
}

double energy (const std::vector<float>& x, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < std::min (to, x.size()); ++i)
        sum += (double) x[i] * x[i];
    return sum;
}

using vesk::test::fingerprint;
using vesk::test::fixedNoise;
}

TEST (Echo, DelayFollowsTempoAndTime)
{
    struct Case { int type; double beats, bpm, samples; };
    const double longest = 4.0 * rate + 16.0 - 8.0;
    const Case cases[] = {
        { Echo::tape, 0.75, 120.0, 18000.0 },            // "3/16" at 120 BPM: 375 ms
        { Echo::digital, 0.25, 120.0, 6000.0 },
        { Echo::bucket, 2.0, 90.0, 64000.0 },
        { Echo::tape, 2.0, 20.0, longest },              // six seconds asked: held just under four
        { Echo::reverse, 2.0, 20.0, (4.0 * rate + 16.0) / 2.0 - 8.0 },
        { Echo::digital, 0.25, 0.5, 6000.0 },            // a tempo not above 1 counts as 120
        { Echo::tape, 0.0, 120.0, 1.0 },
    };

    for (const auto& c : cases)
    {
        Echo echo;
        echo.prepare (rate, 64);
        run (echo, settingsFor (c.type, c.beats, c.bpm, 0.3f), std::vector<float> (1, 0.0f));
        EXPECT_DOUBLE_EQ (echo.smoothedDelay(), c.samples) << "type " << c.type << " beats " << c.beats;
    }
}

TEST (Echo, NoFeedbackGivesOneRepeatOnTheLeftOnly)
{
    Echo echo;
    echo.prepare (rate, 64);
    std::vector<float> in (60000, 0.0f);
    in[100] = 1.0f;
    const auto wet = run (echo, settingsFor (Echo::tape, 0.75, 120.0, 0.0f, 0.0f), in);

    for (size_t i = 0; i < in.size(); ++i)
    {
        EXPECT_EQ (wet.right[i], 0.0f);
        EXPECT_EQ (wet.left[i], i == 18100 ? 1.0f : 0.0f) << i;
    }
}

TEST (Echo, WithoutWowTheRepeatIsAnExactCopy)
{
    // DIGITAL ignores WOW; TAPE with WOW 0 has no wobble either. TAPE with WOW 1 bends the copy.
    std::vector<float> in (30000);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = (float) std::sin ((double) i * 0.05);

    struct Case { int type; float wow; bool exact; };
    for (const Case c : { Case { Echo::digital, 1.0f, true }, Case { Echo::tape, 0.0f, true },
                          Case { Echo::tape, 1.0f, false } })
    {
        Echo echo;
        echo.prepare (rate, 64);
        auto settings = settingsFor (c.type, 0.25, 120.0, 0.0f, c.wow);
        settings.mix = 0.5f;
        const auto wet = run (echo, settings, in);
        float worst = 0.0f;
        for (size_t i = 6000; i < in.size(); ++i)
            worst = std::max (worst, std::abs (wet.left[i] - 0.5f * in[i - 6000]));
        if (c.exact)
            EXPECT_EQ (worst, 0.0f) << "type " << c.type;
        else
            EXPECT_GT (worst, 0.01f);
    }
}

TEST (Echo, RepeatsPingPongAndDecayByTheFeedback)
{
    Echo echo;
    echo.prepare (rate, 64);
    std::vector<float> in (6000 * 5, 0.0f);
    for (size_t i = 0; i < 2000; ++i)
        in[i] = (float) std::sin ((double) i * 2.0 * 3.141592653589793 * 1000.0 / rate);

    const auto wet = run (echo, settingsFor (Echo::digital, 0.25, 120.0, 0.5f), in);

    const double first = energy (wet.left, 6000, 9000);
    const double second = energy (wet.right, 12000, 15000);
    const double third = energy (wet.left, 18000, 21000);
    EXPECT_GT (first, 100.0);
    EXPECT_LT (energy (wet.right, 6000, 9000), first * 1.0e-6);
    EXPECT_LT (energy (wet.left, 12000, 15000), first * 1.0e-6);
    // Each round trip: the feedback gain 0.5 and a slight dulling of the 4500 Hz low-pass.
    EXPECT_NEAR (second / first, 0.25 * 0.95, 0.02);
    EXPECT_NEAR (third / second, 0.25 * 0.95, 0.02);
}

TEST (Echo, FullFeedbackStaysBoundedAndFinite)
{
    std::mt19937 rng (3);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    std::vector<float> in (rate * 6);
    for (auto& x : in)
        x = noise (rng);

    for (const int type : { Echo::tape, Echo::digital, Echo::bucket, Echo::reverse })
    {
        Echo echo;
        echo.prepare (rate, 64);
        const auto wet = run (echo, settingsFor (type, 0.25, 120.0, 1.0f, 1.0f), in);
        float peak = 0.0f;
        for (size_t i = 0; i < in.size(); ++i)
        {
            ASSERT_TRUE (std::isfinite (wet.left[i]) && std::isfinite (wet.right[i]));
            peak = std::max ({ peak, std::abs (wet.left[i]), std::abs (wet.right[i]) });
        }
        EXPECT_LT (peak, 8.0f) << "type " << type;
        EXPECT_GT (energy (wet.left, in.size() - 6000, in.size()), 10.0) << "still repeating, type " << type;
    }
}

TEST (Echo, TypeChangeStartsFromSilenceAtTheNewDelay)
{
    Echo echo;
    echo.prepare (rate, 64);
    std::vector<float> loud (12000, 0.5f);
    run (echo, settingsFor (Echo::tape, 0.25, 120.0, 0.8f), loud);
    EXPECT_EQ (echo.lastType(), Echo::tape);

    const auto wet = run (echo, settingsFor (Echo::bucket, 0.5, 120.0, 0.8f), std::vector<float> (12000, 0.0f));
    EXPECT_EQ (energy (wet.left, 0, 12000) + energy (wet.right, 0, 12000), 0.0);
    EXPECT_DOUBLE_EQ (echo.smoothedDelay(), 12000.0);
    EXPECT_EQ (echo.lastType(), Echo::bucket);

    // A change of ECHO TIME glides instead.
    run (echo, settingsFor (Echo::bucket, 0.25, 120.0, 0.8f), std::vector<float> (64, 0.0f));
    EXPECT_GT (echo.smoothedDelay(), 11000.0);
}

TEST (Echo, ReversePlaysEachWindowBackwards)
{
    // Two triangular heads sum to one: a steady input comes out steady.
    {
        Echo echo;
        echo.prepare (rate, 64);
        const auto wet = run (echo, settingsFor (Echo::reverse, 0.1, 120.0, 0.0f), std::vector<float> (20000, 0.5f));
        for (size_t i = 10000; i < 20000; ++i)
            ASSERT_NEAR (wet.left[i], 0.5f, 1.0e-4f) << i;
    }

    // A burst of noise comes back time-reversed.
    std::mt19937 rng (11);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    const size_t burst = 300;
    std::vector<float> in (24000, 0.0f);
    for (size_t i = 1000; i < 1000 + burst; ++i)
        in[i] = noise (rng);

    Echo echo;
    echo.prepare (rate, 64);
    const auto wet = run (echo, settingsFor (Echo::reverse, 0.1, 120.0, 0.0f), in); // 2400-sample windows

    const auto bestMatch = [&] (bool reversed)
    {
        double best = 0.0;
        for (size_t at = 0; at + burst < wet.left.size(); ++at)
        {
            double dot = 0.0, e = 0.0;
            for (size_t k = 0; k < burst; ++k)
            {
                const float x = in[1000 + (reversed ? burst - 1 - k : k)];
                dot += (double) x * wet.left[at + k];
                e += (double) wet.left[at + k] * wet.left[at + k];
            }
            if (e > 1.0e-9)
                best = std::max (best, dot / std::sqrt (e * energy (in, 1000, 1000 + burst)));
        }
        return best;
    };

    EXPECT_GT (bestMatch (true), 0.95);
    EXPECT_LT (bestMatch (false), 0.5);
}

// A switch clears only what was written since the last one; whatever the amount, nothing of the old tail may
// come back, even read from the far end of the line.
TEST (Echo, SwitchLeavesNoTailAnywhereInTheLine)
{
    for (const int loudLength : { 100, 5000, 192016, 250000 })
    {
        SCOPED_TRACE (loudLength);
        Echo echo;
        echo.prepare (rate, 64);
        ASSERT_EQ (echo.lineLength(), 192016);

        // Two switches, so the second clear follows a shorter write than the first.
        run (echo, settingsFor (Echo::tape, 0.25, 120.0, 0.9f), std::vector<float> ((size_t) loudLength, 0.5f));
        run (echo, settingsFor (Echo::digital, 0.25, 120.0, 0.9f), std::vector<float> (64, 0.5f));

        // The longest delay reads every frame of the line once over its length.
        const int length = echo.lineLength();
        const auto wet = run (echo, settingsFor (Echo::tape, 8.0, 30.0, 0.9f), std::vector<float> ((size_t) length, 0.0f));
        EXPECT_EQ (energy (wet.left, 0, wet.left.size()) + energy (wet.right, 0, wet.right.size()), 0.0);
    }
}

// The wet signal of every type, bit for bit, pinned from the plain sample-by-sample form of the echo. At
// 22050 Hz the run wraps the lines once, so reads straddle both ends; the tempo jumps half-way, so the delay
// glides; the delay is never a whole number of samples.
TEST (Echo, EveryTypeSoundsBitForBitAsPinned)
{
    struct Case { int type; double rate; double seconds; std::uint64_t expected; };
    const Case cases[] {
        { Echo::tape, 22050.0, 4.5, 0x1825188dbb862c4bull }, { Echo::digital, 22050.0, 4.5, 0xf7374a44cecfcc8aull },
        { Echo::bucket, 22050.0, 4.5, 0x2ea6900a08b11219ull },
        { Echo::reverse, 22050.0, 4.5, 0xe21ddb082ec448bdull }, { Echo::tape, 48000.0, 1.0, 0xc062c15c205e91c0ull },
        { Echo::reverse, 48000.0, 1.0, 0xb746b250eea71cc2ull },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "type " << c.type << " at " << c.rate);
        Echo echo;
        echo.prepare (c.rate, 256);

        const auto length = (size_t) (c.seconds * c.rate);
        Stereo in { fixedNoise (length, 5u + (std::uint32_t) c.type, 0.7f),
                    fixedNoise (length, 55u + (std::uint32_t) c.type, 0.7f) };
        for (size_t i = 0; i < length; ++i)
            if (i % (size_t) (1.3 * c.rate) > (size_t) (0.3 * c.rate))
                in.left[i] = in.right[i] = 0.0f;

        const auto settingsAt = [&c, length] (size_t done)
        {
            Echo::Settings settings;
            settings.type = c.type;
            settings.delayBeats = 0.1875;
            settings.bpm = done < length / 2 ? 133.0 : 97.0;
            settings.feedback = 0.85f;
            settings.wow = 0.8f;
            settings.mix = 0.9f;
            return settings;
        };
        const auto wet = vesk::test::render (echo, in, settingsAt, vesk::test::unevenChunks);

        EXPECT_EQ (fingerprint (wet.left, wet.right), c.expected);
    }
}
} // namespace echo_test
}
