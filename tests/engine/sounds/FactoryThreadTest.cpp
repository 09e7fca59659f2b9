#include "engine/sounds/FactoryThread.h"

#include "tests/engine/BitPrint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
namespace factory_thread_test
{
namespace
{
using vesk::tolvane::Sample;

const Sample& factoryThread()
{
    static const auto sample = vesk::tolvane::makeFactoryThread (44100.0);
    return *sample;
}

// Power at one frequency over a window of one channel (Goertzel).
double powerAt (const float* channel, int start, int length, double hz)
{
    const double coefficient = 2.0 * std::cos (2.0 * juce::MathConstants<double>::pi * hz / 48000.0);
    double s1 = 0.0, s2 = 0.0;

    for (int i = 0; i < length; ++i)
    {
        const double s0 = channel[start + i] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }

    return s1 * s1 + s2 * s2 - coefficient * s1 * s2;
}

// Energy of the first difference: the plucks' white-noise strings are far
// brighter than the drone and the narrow noise bed under them.
double brightness (const float* channel, int start, int length)
{
    double sum = 0.0;
    for (int i = start; i < start + length; ++i)
    {
        const double d = (double) channel[i] - (double) channel[i - 1];
        sum += d * d;
    }
    return sum / length;
}

std::uint64_t checksum (const Sample& sample)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (int c = 0; c < sample.audio.getNumChannels(); ++c)
        hash = vesk::test::fnv1a (sample.audio.getReadPointer (c), (size_t) sample.numFrames(), hash);
    return hash;
}
}

TEST (FactoryThread, HasTheFixedShapeNameAndNoPath)
{
    const auto& sample = factoryThread();
    EXPECT_EQ (sample.audio.getNumChannels(), 2);
    EXPECT_EQ (sample.numFrames(), 384000);
    EXPECT_EQ (sample.sampleRate, 48000.0);
    EXPECT_EQ (sample.name, "REZUV (FACTORY THREAD)");
    EXPECT_TRUE (sample.path.isEmpty());
    EXPECT_TRUE (vesk::tolvane::isLoaded (&sample));
    EXPECT_FLOAT_EQ (*std::max_element (sample.overview.begin(), sample.overview.end()), 1.0f);
}

TEST (FactoryThread, IsBitIdenticalOnEveryCallWhateverTheRate)
{
    const auto again = vesk::tolvane::makeFactoryThread (96000.0);
    const auto& first = factoryThread();

    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (std::memcmp (first.audio.getReadPointer (c), again->audio.getReadPointer (c),
                                sizeof (float) * 384000), 0);

    // Pinned once the synthesis had been checked formula by formula: any change
    // to the sound, or to the order of its random draws, shows here. It holds
    // for this platform's maths library; another libm may round a sine apart.
    EXPECT_EQ (checksum (first), 0x244b64fb0614cd00ull);
}

TEST (FactoryThread, IsNormalisedToPointNineAndSilentAtBothEnds)
{
    const auto& sample = factoryThread();
    EXPECT_NEAR (sample.audio.getMagnitude (0, 384000), 0.9f, 1.0e-6f);

    for (int c = 0; c < 2; ++c)
    {
        const float* data = sample.audio.getReadPointer (c);
        EXPECT_EQ (data[0], 0.0f);
        EXPECT_EQ (data[383999], 0.0f);
        // The fades are linear: a frame near either end is a small fraction of the peak.
        EXPECT_LT (std::abs (data[10]), 0.9f * 11.0f / 960.0f);
        EXPECT_LT (std::abs (data[383989]), 0.9f * 11.0f / 960.0f);
    }
}

TEST (FactoryThread, FirstPluckStartsAtFiftyMilliseconds)
{
    const auto& sample = factoryThread();
    for (int c = 0; c < 2; ++c)
    {
        const float* data = sample.audio.getReadPointer (c);
        const double before = brightness (data, 1200, 1200);
        const double justBefore = brightness (data, 2300, 100);
        const double after = brightness (data, 2432, 48);

        EXPECT_LT (justBefore, 2.0 * before) << "channel " << c;
        EXPECT_GT (after, 20.0 * before) << "channel " << c;
    }
}

TEST (FactoryThread, BellsStrikeAtTheirFrames)
{
    const auto& sample = factoryThread();
    const float* left = sample.audio.getReadPointer (0);

    for (const int strike : { 81600, 196799, 302400 })
    {
        const auto bell = [&] (int start)
        {
            return std::max (powerAt (left, start, 2400, 1174.66), powerAt (left, start, 2400, 1761.99));
        };

        EXPECT_GT (bell (strike + 1), 10.0 * bell (strike - 2400)) << "strike at " << strike;
    }
}

TEST (FactoryThread, ChannelsDiffer)
{
    const auto& sample = factoryThread();
    const float* left = sample.audio.getReadPointer (0);
    const float* right = sample.audio.getReadPointer (1);

    int differing = 0;
    for (int i = 0; i < 384000; ++i)
        differing += left[i] != right[i] ? 1 : 0;

    EXPECT_GT (differing, 380000);
}
} // namespace factory_thread_test
}
