#include "engine/effects/SpaceReverb.h"

#include <juce_core/juce_core.h>
#include "tests/engine/BitPrint.h"
#include "tests/engine/effects/EffectRun.h"
#include "tests/engine/effects/SpaceParams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

namespace
{
namespace space_reverb_test
{
using vesk::tolvane::SpaceReverb;

namespace
{
constexpr double rate = 48000.0;
constexpr int preDelaySamples = 576; // 12 ms at 48 kHz

using Response = vesk::test::Stereo;

using vesk::test::spaceParams;

// Lets the size glide settle on silence, then sends one impulse and records n samples of the wet signal.
Response impulseResponse (SpaceReverb& reverb, const SpaceReverb::Params& params, int n)
{
    vesk::test::render (reverb, Response::silence (48 * 4096), params, 4096);

    auto impulse = Response::silence ((size_t) n);
    impulse.left[0] = impulse.right[0] = 1.0f;
    return vesk::test::render (reverb, impulse, params, 256);
}

Response impulseResponse (const SpaceReverb::Params& params, int n)
{
    SpaceReverb reverb;
    reverb.prepare (rate, 4096);
    return impulseResponse (reverb, params, n);
}

int firstSound (const Response& response)
{
    for (size_t i = 0; i < response.left.size(); ++i)
        if (response.left[i] != 0.0f || response.right[i] != 0.0f)
            return (int) i;
    return -1;
}

// Mean power of both channels over [from, to) seconds, in decibels.
double levelDb (const Response& response, double from, double to)
{
    double sum = 0.0;
    const auto a = (size_t) (from * rate), b = (size_t) (to * rate);
    for (size_t i = a; i < b; ++i)
        sum += (double) response.left[i] * response.left[i] + (double) response.right[i] * response.right[i];
    return 10.0 * std::log10 (sum / (double) (b - a) + 1.0e-300);
}

bool sameResponse (const Response& a, const Response& b)
{
    return a == b;
}

using vesk::test::fingerprint;
using vesk::test::fixedNoise;
}

TEST (SpaceReverb, PreparesItsLinesForTheRate)
{
    SpaceReverb reverb;
    reverb.prepare (rate, 4096);

    EXPECT_EQ (reverb.lineLength (0), 3200);
    EXPECT_EQ (reverb.lineLength (7), 7783);
    EXPECT_EQ (reverb.preDelayLength(), 12488);
    EXPECT_EQ (reverb.diffuserLengthOf (0), 229);
    EXPECT_EQ (reverb.diffuserLengthOf (1), 172);
    EXPECT_EQ (reverb.diffuserLengthOf (2), 611);
    EXPECT_EQ (reverb.diffuserLengthOf (3), 447);
    EXPECT_EQ (reverb.shimmerLength(), 4808);
    EXPECT_FLOAT_EQ (reverb.smoothedSize(), 0.5f);
}

TEST (SpaceReverb, EachTypeRingsWithItsSizeAndDecay)
{
    // At SPACE SIZE 1 the first echo of the network arrives after the 12 ms pre-delay plus the shortest
    // line (29.7 ms) stretched by the type's largest scale, give or take its modulation depth.
    struct Case { int type; double scale; double depth; float decay; double expectedT60; };
    const Case cases[] {
        { 0, 2.2, 6.0, 2.0f, 2.0 },   // HALL
        { 1, 0.77, 2.0, 20.0f, 2.5 }, // ROOM rings 2.5 s at most
        { 2, 1.1, 3.0, 2.0f, 2.0 },   // PLATE
        { 3, 0.48, 1.0, 20.0f, 6.0 }, // SPRING rings 6 s at most
        { 4, 2.15, 8.0, 2.0f, 2.0 },  // SHIMMER
        { 5, 2.2, 28.0, 2.0f, 2.0 },  // CLOUD
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        const int n = (int) ((c.expectedT60 * 0.9 + 0.2) * rate);
        const auto response = impulseResponse (spaceParams (c.type, 1.0f, c.decay), n);

        const double expectedOnset = preDelaySamples + 29.7 * c.scale * rate / 1000.0;
        const int onset = firstSound (response);
        EXPECT_GE (onset, (int) (expectedOnset - c.depth) - 1);
        EXPECT_LE (onset, (int) (expectedOnset + c.depth) + 2);

        // Late in the tail the level falls about 60 dB per T60; the damping only speeds up the highs.
        const double early = levelDb (response, 0.2 * c.expectedT60, 0.3 * c.expectedT60);
        const double late = levelDb (response, 0.7 * c.expectedT60, 0.8 * c.expectedT60);
        const double dbPerT60 = (early - late) / 0.5;
        EXPECT_NEAR (dbPerT60, 64.0, 6.0);

        for (size_t i = 0; i < response.left.size(); ++i)
            ASSERT_TRUE (std::isfinite (response.left[i]) && std::isfinite (response.right[i]));
    }
}

TEST (SpaceReverb, DecayIsHeldToTheTypesRange)
{
    const int n = 24000;
    // ROOM never rings longer than 2.5 s, SPRING than 6 s; below 0.2 s counts as 0.2 s.
    EXPECT_TRUE (sameResponse (impulseResponse (spaceParams (1, 0.6f, 20.0f), n), impulseResponse (spaceParams (1, 0.6f, 2.5f), n)));
    EXPECT_TRUE (sameResponse (impulseResponse (spaceParams (3, 0.6f, 20.0f), n), impulseResponse (spaceParams (3, 0.6f, 6.0f), n)));
    EXPECT_TRUE (sameResponse (impulseResponse (spaceParams (0, 0.6f, 0.01f), n), impulseResponse (spaceParams (0, 0.6f, 0.2f), n)));
    EXPECT_FALSE (sameResponse (impulseResponse (spaceParams (0, 0.6f, 20.0f), n), impulseResponse (spaceParams (0, 0.6f, 2.5f), n)));
}

TEST (SpaceReverb, MixZeroAddsExactlyNothingButKeepsTheTailRunning)
{
    for (int type = 0; type < 6; ++type)
    {
        SCOPED_TRACE (type);
        SpaceReverb reverb;
        reverb.prepare (rate, 4096);

        std::vector<float> noise (4096), outL (4096), outR (4096);
        juce::Random random (7);
        for (auto& x : noise)
            x = random.nextFloat() * 2.0f - 1.0f;
        for (size_t i = 0; i < outL.size(); ++i)
            outL[i] = outR[i] = (float) i * 0.001f;
        const auto untouched = outL;

        reverb.process (spaceParams (type, 0.5f, 3.0f, 0.0f),
                        { noise.data(), noise.data(), outL.data(), outR.data(), 4096 });
        EXPECT_EQ (outL, untouched);
        EXPECT_EQ (outR, untouched);

        // The tail built up while nothing was heard.
        std::vector<float> silence (4096, 0.0f), tailL (4096, 0.0f), tailR (4096, 0.0f);
        reverb.process (spaceParams (type, 0.5f, 3.0f, 1.0f),
                        { silence.data(), nullptr, tailL.data(), tailR.data(), 4096 });
        float peak = 0.0f;
        for (const float x : tailL)
            peak = std::max (peak, std::abs (x));
        EXPECT_GT (peak, 0.001f);
    }
}

TEST (SpaceReverb, ATypeChangeCutsTheTail)
{
    SpaceReverb reverb;
    reverb.prepare (rate, 4096);
    impulseResponse (reverb, spaceParams (0, 0.5f, 10.0f), 24000);

    std::vector<float> outL (4096, 0.0f), outR (4096, 0.0f);
    reverb.process (spaceParams (1, 0.5f, 10.0f), { nullptr, nullptr, outL.data(), outR.data(), 4096 });
    for (size_t i = 0; i < outL.size(); ++i)
        ASSERT_TRUE (outL[i] == 0.0f && outR[i] == 0.0f) << i;
}

TEST (SpaceReverb, StaysBoundedUnderLoudInputAtTheLongestDecay)
{
    for (int type = 0; type < 6; ++type)
    {
        SCOPED_TRACE (type);
        SpaceReverb reverb;
        reverb.prepare (rate, 4096);
        std::vector<float> noise (256), outL (256), outR (256);
        juce::Random random (type);
        float peak = 0.0f;
        for (int block = 0; block < 4 * 48000 / 256; ++block)
        {
            for (auto& x : noise)
                x = random.nextFloat() * 2.0f - 1.0f;
            std::fill (outL.begin(), outL.end(), 0.0f);
            std::fill (outR.begin(), outR.end(), 0.0f);
            reverb.process (spaceParams (type, 1.0f, 30.0f),
                            { noise.data(), noise.data(), outL.data(), outR.data(), 256 });
            for (size_t i = 0; i < outL.size(); ++i)
            {
                ASSERT_TRUE (std::isfinite (outL[i]) && std::isfinite (outR[i]));
                peak = std::max ({ peak, std::abs (outL[i]), std::abs (outR[i]) });
            }
        }
        EXPECT_LT (peak, 50.0f);
    }
}

TEST (SpaceReverb, SettingsThatAreNotNumbersNeitherPoisonNorSilenceIt)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const int n = 24000;

    // A size that is not a number leaves the glide where it is (0.5 from construction); a decay counts
    // as the shortest.
    EXPECT_TRUE (sameResponse (impulseResponse (spaceParams (0, nan, 2.0f), n), impulseResponse (spaceParams (0, 0.5f, 2.0f), n)));
    EXPECT_TRUE (sameResponse (impulseResponse (spaceParams (5, 0.7f, nan), n), impulseResponse (spaceParams (5, 0.7f, 0.2f), n)));

    // A mix that is not a number adds nothing, and the reverb goes on as before.
    SpaceReverb reverb;
    reverb.prepare (rate, 4096);
    std::vector<float> in (256, 0.5f), outL (256, 0.25f), outR (256, 0.25f);
    reverb.process (spaceParams (0, nan, nan, nan), { in.data(), in.data(), outL.data(), outR.data(), 256 });
    EXPECT_EQ (outL, std::vector<float> (256, 0.25f));
    EXPECT_EQ (outR, std::vector<float> (256, 0.25f));
    EXPECT_EQ (reverb.smoothedSize(), 0.5f);

    float peak = 0.0f;
    for (int block = 0; block < 20; ++block)
    {
        std::fill (outL.begin(), outL.end(), 0.0f);
        reverb.process (spaceParams (0, 0.5f, 2.0f), { in.data(), in.data(), outL.data(), outR.data(), 256 });
        for (const float x : outL)
        {
            ASSERT_TRUE (std::isfinite (x));
            peak = std::max (peak, std::abs (x));
        }
    }
    EXPECT_GT (peak, 0.01f);
}

TEST (SpaceReverb, ARateThatIsNotAboveZeroKeepsTheRateItHas)
{
    SpaceReverb reverb;
    reverb.prepare (rate, 4096);
    for (const double bad : { 0.0, -48000.0, std::numeric_limits<double>::quiet_NaN() })
    {
        reverb.prepare (bad, 4096);
        EXPECT_EQ (reverb.lineLength (0), 3200) << bad;
        EXPECT_EQ (reverb.preDelayLength(), 12488) << bad;
    }
}

TEST (SpaceReverb, SpringBandLimitsItsMidButNotItsSide)
{
    const auto response = impulseResponse (spaceParams (3, 0.6f, 3.0f), 48000);

    // Brightness as the energy of the first difference over the energy; DC as the mean.
    const auto measure = [&response] (float sideSign, double& brightness, double& mean)
    {
        double energy = 0.0, difference = 0.0, sum = 0.0, previous = 0.0;
        for (size_t i = 0; i < response.left.size(); ++i)
        {
            const double x = 0.5 * ((double) response.left[i] + sideSign * (double) response.right[i]);
            energy += x * x;
            difference += (x - previous) * (x - previous);
            sum += x;
            previous = x;
        }
        brightness = difference / energy;
        mean = sum / std::sqrt (energy * (double) response.left.size());
    };

    double midBrightness = 0.0, midMean = 0.0, sideBrightness = 0.0, sideMean = 0.0;
    measure (1.0f, midBrightness, midMean);
    measure (-1.0f, sideBrightness, sideMean);
    EXPECT_LT (midBrightness, 0.6 * sideBrightness) << "the mid passes a low-pass at 4200 Hz";
    EXPECT_LT (std::abs (midMean), 0.01) << "and a high-pass at 180 Hz";
    EXPECT_GT (std::abs (sideMean), 0.02) << "which the side does not";
}

// The wet signal of every type, bit for bit, pinned from the plain sample-by-sample form of the reverb: the
// vectors and the block-ahead passes must leave every bit as it was. The size glides from 0.5 to 0.9 on
// the way, noise comes and goes, and the chunks have all sorts of lengths.
TEST (SpaceReverb, EveryTypeSoundsBitForBitAsPinned)
{
    struct Case { int type; double rate; std::uint64_t expected; };
    const Case cases[] {
        { 0, 48000.0, 0x27d622105b6c12e1ull }, { 1, 48000.0, 0xe89eea381cf4fc57ull },
        { 2, 48000.0, 0x08b7b0d936058960ull }, { 3, 48000.0, 0xcfbf8ccdab30b67cull },
        { 4, 48000.0, 0x1b68bf1317d5adc4ull }, { 5, 48000.0, 0x64161c539386b323ull },
        { 5, 44100.0, 0x4d70c10a432c0bccull }, { 4, 96000.0, 0x0c33a8b6d94f8375ull },
        { 3, 22050.0, 0x54f860615e8763acull },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "type " << c.type << " at " << c.rate);
        SpaceReverb reverb;
        reverb.prepare (c.rate, 4096);

        const auto length = (size_t) (0.5 * c.rate);
        Response in { fixedNoise (length, 11u + (std::uint32_t) c.type, 0.8f),
                      fixedNoise (length, 97u + (std::uint32_t) c.type, 0.8f) };
        std::fill (in.left.begin() + (long) length / 4, in.left.begin() + (long) length / 2, 0.0f);
        std::fill (in.right.begin() + (long) length / 4, in.right.end(), 0.0f);

        const auto paramsAt = [&c, length] (size_t done)
        {
            SpaceReverb::Params params;
            params.type = c.type;
            params.size = done < length / 3 ? 0.5f : 0.9f;
            params.decay = 2.5f;
            params.mix = 0.8f;
            return params;
        };
        const auto out = vesk::test::render (reverb, in, paramsAt, vesk::test::unevenChunks);

        EXPECT_EQ (fingerprint (out.left, out.right), c.expected);
    }
}

TEST (SpaceReverb, AResetAfterLittleAudioClearsLittle)
{
    SpaceReverb reverb;
    reverb.prepare (rate, 4096);
    EXPECT_EQ (reverb.framesToClear(), 0);

    std::vector<float> in (20000, 0.5f), outL (20000), outR (20000);
    reverb.process (spaceParams (0, 0.5f, 2.0f), { in.data(), in.data(), outL.data(), outR.data(), 100 });
    reverb.process (spaceParams (0, 0.5f, 2.0f), { in.data(), in.data(), outL.data(), outR.data(), 50 });
    EXPECT_EQ (reverb.framesToClear(), 150);

    reverb.reset();
    EXPECT_EQ (reverb.framesToClear(), 0);

    // A change of type clears first, then writes.
    reverb.process (spaceParams (0, 0.5f, 2.0f), { in.data(), in.data(), outL.data(), outR.data(), 64 });
    reverb.process (spaceParams (4, 0.5f, 2.0f), { in.data(), in.data(), outL.data(), outR.data(), 64 });
    EXPECT_EQ (reverb.framesToClear(), 64);

    // However long the run, never more than the longest buffer, the pre-delay.
    reverb.process (spaceParams (4, 0.5f, 2.0f), { in.data(), in.data(), outL.data(), outR.data(), 20000 });
    EXPECT_EQ (reverb.framesToClear(), reverb.preDelayLength());

    reverb.prepare (rate, 4096);
    EXPECT_EQ (reverb.framesToClear(), 0);
}

// The line gains come out of vectors but must equal the library's exponential to the last bit: slow and fast
// drifts from every start, jumps, and values that are not numbers or lie far out.
TEST (SpaceReverb, LineGainsAreExactlyTheLibrarysExponentials)
{
    constexpr int rows = 64, lanes = SpaceReverb::numLines;
    std::vector<double> exponents ((size_t) (rows * lanes));
    std::vector<float> gains (exponents.size());
    std::uint32_t seed = 4;
    const auto uniform = [&seed]
    {
        seed = seed * 1664525u + 1013904223u;
        return (double) (seed >> 8) / 16777216.0;
    };

    const auto check = [&] (int count)
    {
        SpaceReverb::lineGains (exponents.data(), gains.data(), count);
        for (int i = 0; i < count * lanes; ++i)
        {
            const float expected = (float) std::exp (exponents[(size_t) i]);
            if (std::isnan (expected))
                ASSERT_TRUE (std::isnan (gains[(size_t) i])) << exponents[(size_t) i];
            else
                ASSERT_EQ (std::memcmp (&gains[(size_t) i], &expected, sizeof (float)), 0)
                    << std::hexfloat << exponents[(size_t) i] << " gives " << gains[(size_t) i] << ", not " << expected;
        }
    };

    // Mostly where the reverb's gains lie, some where the floats run out at either end.
    for (int walk = 0; walk < 4500; ++walk)
    {
        const double speed = std::pow (10.0, -12.0 + 11.0 * uniform());
        const double from = walk < 4000 ? -8.0 : (walk % 2 == 0 ? -106.0 : 86.0);
        for (int lane = 0; lane < lanes; ++lane)
        {
            double x = from + (walk < 4000 ? 8.5 : 20.0) * uniform();
            for (int row = 0; row < rows; ++row)
            {
                exponents[(size_t) (row * lanes + lane)] = x;
                x += speed * (2.0 * uniform() - 1.0);
            }
        }
        check (rows);
    }

    // Exponents whose exponential lies right at the middle between two floats, where the rounding could go
    // either way: the library's own result has to decide. Some among the floats below the normal ones,
    // which are spaced evenly.
    for (int walk = 0; walk < 600; ++walk)
    {
        for (int lane = 0; lane < lanes; ++lane)
        {
            const double start = walk < 500 ? -6.0 + 6.0 * uniform() : -91.0 + 3.5 * uniform();
            float below = (float) std::exp (start);
            exponents[(size_t) lane] = start;
            for (int row = 1; row < rows; ++row)
            {
                const float above = std::nextafter (below, 2.0f);
                exponents[(size_t) (row * lanes + lane)] = std::log (0.5 * ((double) below + (double) above));
                below = above;
            }
        }
        check (rows);
    }

    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const double odd[] { 0.0, -0.0, -1.0e-300, 1.0e-300, nan, inf, -inf, -800.0, 800.0, -745.5, 88.8, -103.5,
                         -87.33, -87.34, -90.0, -103.97, -104.0, 88.72, 88.73, 89.0, -5.5, 0.3 };
    for (int row = 0; row < rows; ++row)
        for (int lane = 0; lane < lanes; ++lane)
            exponents[(size_t) (row * lanes + lane)] = odd[(size_t) (row * 7 + lane * 3) % std::size (odd)];
    check (rows);
    check (1);
}
} // namespace space_reverb_test
}
