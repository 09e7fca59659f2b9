#include "engine/SpaceReverb.h"

#include <juce_core/juce_core.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <limits>
#include <vector>

using vesk::SpaceReverb;

namespace
{
constexpr double rate = 48000.0;
constexpr int preDelaySamples = 576; // 12 ms at 48 kHz

struct Response
{
    std::vector<float> left, right;
};

SpaceReverb::Params paramsFor (int type, float size, float decay, float mix = 1.0f)
{
    SpaceReverb::Params params;
    params.type = type;
    params.size = size;
    params.decay = decay;
    params.mix = mix;
    return params;
}

// Lets the size glide settle on silence, then sends one impulse and records n samples of the wet signal.
Response impulseResponse (SpaceReverb& reverb, const SpaceReverb::Params& params, int n)
{
    std::vector<float> silence (4096, 0.0f), outL (4096, 0.0f), outR (4096, 0.0f);
    for (int settle = 0; settle < 48; ++settle)
        reverb.process (silence.data(), silence.data(), outL.data(), outR.data(), 4096, params);

    Response response { std::vector<float> ((size_t) n, 0.0f), std::vector<float> ((size_t) n, 0.0f) };
    std::vector<float> input ((size_t) n, 0.0f);
    input[0] = 1.0f;
    for (int done = 0; done < n; done += 256)
    {
        const int m = std::min (256, n - done);
        reverb.process (input.data() + done, input.data() + done, response.left.data() + done,
                        response.right.data() + done, m, params);
    }
    return response;
}

Response impulseResponse (const SpaceReverb::Params& params, int n)
{
    SpaceReverb reverb;
    reverb.prepare (rate);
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
    return a.left == b.left && a.right == b.right;
}
}

TEST (SpaceReverb, PreparesItsLinesForTheRate)
{
    SpaceReverb reverb;
    reverb.prepare (rate);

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
        const auto response = impulseResponse (paramsFor (c.type, 1.0f, c.decay), n);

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
    EXPECT_TRUE (sameResponse (impulseResponse (paramsFor (1, 0.6f, 20.0f), n), impulseResponse (paramsFor (1, 0.6f, 2.5f), n)));
    EXPECT_TRUE (sameResponse (impulseResponse (paramsFor (3, 0.6f, 20.0f), n), impulseResponse (paramsFor (3, 0.6f, 6.0f), n)));
    EXPECT_TRUE (sameResponse (impulseResponse (paramsFor (0, 0.6f, 0.01f), n), impulseResponse (paramsFor (0, 0.6f, 0.2f), n)));
    EXPECT_FALSE (sameResponse (impulseResponse (paramsFor (0, 0.6f, 20.0f), n), impulseResponse (paramsFor (0, 0.6f, 2.5f), n)));
}

TEST (SpaceReverb, MixZeroAddsExactlyNothingButKeepsTheTailRunning)
{
    for (int type = 0; type < 6; ++type)
    {
        SCOPED_TRACE (type);
        SpaceReverb reverb;
        reverb.prepare (rate);

        std::vector<float> noise (4096), outL (4096), outR (4096);
        juce::Random random (7);
        for (auto& x : noise)
            x = random.nextFloat() * 2.0f - 1.0f;
        for (size_t i = 0; i < outL.size(); ++i)
            outL[i] = outR[i] = (float) i * 0.001f;
        const auto untouched = outL;

        reverb.process (noise.data(), noise.data(), outL.data(), outR.data(), 4096, paramsFor (type, 0.5f, 3.0f, 0.0f));
        EXPECT_EQ (outL, untouched);
        EXPECT_EQ (outR, untouched);

        // The tail built up while nothing was heard.
        std::vector<float> silence (4096, 0.0f), tailL (4096, 0.0f), tailR (4096, 0.0f);
        reverb.process (silence.data(), nullptr, tailL.data(), tailR.data(), 4096, paramsFor (type, 0.5f, 3.0f, 1.0f));
        float peak = 0.0f;
        for (const float x : tailL)
            peak = std::max (peak, std::abs (x));
        EXPECT_GT (peak, 0.001f);
    }
}

TEST (SpaceReverb, ATypeChangeCutsTheTail)
{
    SpaceReverb reverb;
    reverb.prepare (rate);
    impulseResponse (reverb, paramsFor (0, 0.5f, 10.0f), 24000);

    std::vector<float> outL (4096, 0.0f), outR (4096, 0.0f);
    reverb.process (nullptr, nullptr, outL.data(), outR.data(), 4096, paramsFor (1, 0.5f, 10.0f));
    for (size_t i = 0; i < outL.size(); ++i)
        ASSERT_TRUE (outL[i] == 0.0f && outR[i] == 0.0f) << i;
}

TEST (SpaceReverb, StaysBoundedUnderLoudInputAtTheLongestDecay)
{
    for (int type = 0; type < 6; ++type)
    {
        SCOPED_TRACE (type);
        SpaceReverb reverb;
        reverb.prepare (rate);
        std::vector<float> noise (256), outL (256), outR (256);
        juce::Random random (type);
        float peak = 0.0f;
        for (int block = 0; block < 4 * 48000 / 256; ++block)
        {
            for (auto& x : noise)
                x = random.nextFloat() * 2.0f - 1.0f;
            std::fill (outL.begin(), outL.end(), 0.0f);
            std::fill (outR.begin(), outR.end(), 0.0f);
            reverb.process (noise.data(), noise.data(), outL.data(), outR.data(), 256, paramsFor (type, 1.0f, 30.0f));
            for (size_t i = 0; i < outL.size(); ++i)
            {
                ASSERT_TRUE (std::isfinite (outL[i]) && std::isfinite (outR[i]));
                peak = std::max ({ peak, std::abs (outL[i]), std::abs (outR[i]) });
            }
        }
        EXPECT_LT (peak, 50.0f);
    }
}

TEST (SpaceReverb, AddsNothingBeforeItIsPrepared)
{
    SpaceReverb reverb;
    std::vector<float> in (64, 1.0f), outL (64, 0.25f), outR (64, 0.25f);
    reverb.process (in.data(), in.data(), outL.data(), outR.data(), 64, paramsFor (0, 0.5f, 2.0f));
    EXPECT_EQ (outL, std::vector<float> (64, 0.25f));
    EXPECT_EQ (outR, std::vector<float> (64, 0.25f));
}

TEST (SpaceReverb, SettingsThatAreNotNumbersNeitherPoisonNorSilenceIt)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const int n = 24000;

    // A size that is not a number leaves the glide where it is (0.5 from construction); a decay counts
    // as the shortest.
    EXPECT_TRUE (sameResponse (impulseResponse (paramsFor (0, nan, 2.0f), n), impulseResponse (paramsFor (0, 0.5f, 2.0f), n)));
    EXPECT_TRUE (sameResponse (impulseResponse (paramsFor (5, 0.7f, nan), n), impulseResponse (paramsFor (5, 0.7f, 0.2f), n)));

    // A mix that is not a number adds nothing, and the reverb goes on as before.
    SpaceReverb reverb;
    reverb.prepare (rate);
    std::vector<float> in (256, 0.5f), outL (256, 0.25f), outR (256, 0.25f);
    reverb.process (in.data(), in.data(), outL.data(), outR.data(), 256, paramsFor (0, nan, nan, nan));
    EXPECT_EQ (outL, std::vector<float> (256, 0.25f));
    EXPECT_EQ (outR, std::vector<float> (256, 0.25f));
    EXPECT_EQ (reverb.smoothedSize(), 0.5f);

    float peak = 0.0f;
    for (int block = 0; block < 20; ++block)
    {
        std::fill (outL.begin(), outL.end(), 0.0f);
        reverb.process (in.data(), in.data(), outL.data(), outR.data(), 256, paramsFor (0, 0.5f, 2.0f));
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
    reverb.prepare (rate);
    for (const double bad : { 0.0, -48000.0, std::numeric_limits<double>::quiet_NaN() })
    {
        reverb.prepare (bad);
        EXPECT_EQ (reverb.lineLength (0), 3200) << bad;
        EXPECT_EQ (reverb.preDelayLength(), 12488) << bad;
    }
}

TEST (SpaceReverb, SpringBandLimitsItsMidButNotItsSide)
{
    const auto response = impulseResponse (paramsFor (3, 0.6f, 3.0f), 48000);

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
