#include "engine/effects/Mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
namespace mixer_test
{
using vesk::tolvane::Mixer;

namespace
{
constexpr double rate = 48000.0;

struct Run
{
    std::vector<float> left, right;
};

// Runs a fresh mixer over n samples, one chunk of 256 at a time.
Run mix (const Mixer::Settings& settings, int n, float (*chainL) (int), float (*chainR) (int), float input)
{
    Mixer mixer;
    mixer.prepare (rate);
    mixer.reset();
    Run run;
    for (int i = 0; i < n; ++i)
    {
        if (i % 256 == 0)
            mixer.beginChunk (settings);
        const auto out = mixer.process (chainL (i), chainR (i), input, input);
        run.left.push_back (out.left);
        run.right.push_back (out.right);
    }
    return run;
}

Mixer::Settings settingsWith (float mixLevel, bool dry, float width, float volumeDb, float lowCut = 20.0f)
{
    Mixer::Settings settings;
    settings.mix = mixLevel;
    settings.dry = dry;
    settings.width = width;
    settings.volumeDb = volumeDb;
    settings.lowCut = lowCut;
    return settings;
}

float sideTone (int i) { return 0.5f * (float) std::sin (0.05 * i); }
float minusSideTone (int i) { return -sideTone (i); }
float midTone (int i) { return 0.25f * (float) std::sin (0.031 * i); }
float stereoLeft (int i) { return midTone (i) + sideTone (i); }
float stereoRight (int i) { return midTone (i) - sideTone (i); }
float silence (int) { return 0.0f; }
float constant (int) { return 0.5f; }
}

TEST (Mixer, MixAndDryBlendTheChainWithTheInputUnderVolume)
{
    const int n = 2048;
    const auto reference = mix (settingsWith (1.0f, false, 1.0f, 0.0f), n, stereoLeft, stereoRight, 0.3f);

    // MIX 0 with DRY off: nothing of the chain.
    const auto muted = mix (settingsWith (0.0f, false, 1.0f, 0.0f), n, stereoLeft, stereoRight, 0.3f);
    // MIX 1 with DRY on: no dry signal.
    const auto fullWet = mix (settingsWith (1.0f, true, 1.0f, 0.0f), n, stereoLeft, stereoRight, 0.3f);
    // MIX 0.6 with DRY on at -6 dB: 0.6 of the chain and 0.4 of the input, both under VOLUME.
    const auto blend = mix (settingsWith (0.6f, true, 1.0f, -6.0f), n, stereoLeft, stereoRight, 0.3f);
    const float gain = std::pow (10.0f, -6.0f / 20.0f);

    for (int i = 0; i < n; ++i)
    {
        EXPECT_EQ (muted.left[(size_t) i], 0.0f);
        EXPECT_EQ (muted.right[(size_t) i], 0.0f);
        EXPECT_FLOAT_EQ (fullWet.left[(size_t) i], reference.left[(size_t) i]);
        EXPECT_NEAR (blend.left[(size_t) i], (0.6f * reference.left[(size_t) i] + 0.4f * 0.3f) * gain, 1.0e-6f);
        EXPECT_NEAR (blend.right[(size_t) i], (0.6f * reference.right[(size_t) i] + 0.4f * 0.3f) * gain, 1.0e-6f);
    }
}

TEST (Mixer, WidthScalesTheSideSignal)
{
    const int n = 2048;
    const auto one = mix (settingsWith (1.0f, false, 1.0f, 0.0f), n, stereoLeft, stereoRight, 0.0f);
    const auto mono = mix (settingsWith (0.8f, false, 0.0f, 0.0f), n, stereoLeft, stereoRight, 0.0f);
    const auto wide = mix (settingsWith (1.0f, false, 2.0f, 0.0f), n, stereoLeft, stereoRight, 0.0f);

    for (int i = 0; i < n; ++i)
    {
        const float mid = (one.left[(size_t) i] + one.right[(size_t) i]) * 0.5f;
        const float side = (one.left[(size_t) i] - one.right[(size_t) i]) * 0.5f;

        // WIDTH 0: both channels are the mid, times MIX.
        EXPECT_EQ (mono.left[(size_t) i], mono.right[(size_t) i]);
        EXPECT_NEAR (mono.left[(size_t) i], 0.8f * mid, 1.0e-6f);
        // WIDTH 2: the side doubles, the mid stays.
        EXPECT_NEAR (wide.left[(size_t) i], mid + 2.0f * side, 1.0e-6f);
        EXPECT_NEAR (wide.right[(size_t) i], mid - 2.0f * side, 1.0e-6f);
    }

    // WIDTH 1 keeps the image: a pure side signal comes out as a pure side signal.
    const auto side = mix (settingsWith (1.0f, false, 1.0f, 0.0f), n, sideTone, minusSideTone, 0.0f);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ (side.left[(size_t) i], -side.right[(size_t) i]);
}

TEST (Mixer, LowCutRemovesTheChainsDcButNotTheDrys)
{
    const int n = 48000;
    const auto chain = mix (settingsWith (1.0f, false, 1.0f, 0.0f, 30.0f), n, constant, constant, 0.0f);
    const auto dryOnly = mix (settingsWith (0.0f, true, 1.0f, 0.0f, 1000.0f), n, silence, silence, 0.5f);

    EXPECT_GT (chain.left.front(), 0.49f);
    EXPECT_LT (std::abs (chain.left.back()), 1.0e-4f);
    EXPECT_FLOAT_EQ (dryOnly.left.back(), 0.5f);
    EXPECT_FLOAT_EQ (dryOnly.right.back(), 0.5f);
}

TEST (Mixer, LowCutSitsAtItsFrequency)
{
    // A one-pole high-pass passes about 0.7 of a sine at its corner, nearly all of one ten times above,
    // and about a tenth of one ten times below.
    struct Case { float corner, toneHz, expectedGain, tolerance; };
    for (const auto& c : { Case { 200.0f, 200.0f, 0.70f, 0.05f }, Case { 100.0f, 1000.0f, 0.99f, 0.02f },
                           Case { 500.0f, 50.0f, 0.10f, 0.02f } })
    {
        Mixer mixer;
        mixer.prepare (rate);
        mixer.reset();
        float peak = 0.0f;
        const int n = 96000;
        for (int i = 0; i < n; ++i)
        {
            if (i % 256 == 0)
                mixer.beginChunk (settingsWith (1.0f, false, 1.0f, 0.0f, c.corner));
            const auto s = (float) std::sin (2.0 * 3.141592653589793 * c.toneHz * i / rate);
            const auto out = mixer.process (s, s, 0.0f, 0.0f);
            if (i > n / 2)
                peak = std::max (peak, std::abs (out.left));
        }
        EXPECT_NEAR (peak, c.expectedGain, c.tolerance) << "corner " << c.corner << " tone " << c.toneHz;
    }
}

TEST (Mixer, VolumeSetsTheGainInDecibels)
{
    for (const auto& [db, gain] : { std::pair { -24.0f, 0.0631f }, std::pair { 0.0f, 1.0f }, std::pair { 12.0f, 3.981f } })
    {
        const auto run = mix (settingsWith (0.0f, true, 1.0f, db), 16, silence, silence, 0.1f);
        EXPECT_NEAR (run.left.back(), 0.1f * gain, 0.0001f) << db << " dB";
    }
}

TEST (Mixer, MixWidthAndVolumeGlideOver500SamplesWhileLowCutActsAtTheNextChunk)
{
    Mixer mixer;
    mixer.prepare (rate);
    mixer.reset();

    // The first chunk after a reset takes the knobs without a glide.
    mixer.beginChunk (settingsWith (1.0f, true, 1.0f, 0.0f));
    mixer.process (0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ (mixer.smoothedMix(), 1.0f);

    mixer.beginChunk (settingsWith (0.0f, true, 0.0f, -24.0f));
    for (int i = 0; i < 500; ++i)
        mixer.process (0.0f, 0.0f, 1.0f, 1.0f);

    const float remaining = std::exp (-1.0f); // one time constant
    EXPECT_NEAR (mixer.smoothedMix(), remaining, 0.001f);
    EXPECT_NEAR (mixer.smoothedWidth(), remaining, 0.001f);
    EXPECT_NEAR (mixer.smoothedGain(), 0.0631f + (1.0f - 0.0631f) * remaining, 0.001f);

    // LOW CUT is not smoothed: a new corner holds from the next chunk on. At 1000 Hz a DC step falls
    // within a few hundred samples; at 20 Hz it would still be above 0.9.
    mixer.reset();
    mixer.beginChunk (settingsWith (1.0f, false, 1.0f, 0.0f, 1000.0f));
    float last = 0.0f;
    for (int i = 0; i < 256; ++i)
        last = mixer.process (1.0f, 1.0f, 0.0f, 0.0f).left;
    EXPECT_LT (last, 0.01f);
}

TEST (Mixer, AResetInTheMiddleOfAChunkTakesTheKnobsAtOnce)
{
    Mixer mixer;
    mixer.prepare (rate);
    mixer.reset();
    mixer.beginChunk (settingsWith (0.6f, true, 1.0f, 0.0f));
    mixer.process (0.0f, 0.0f, 0.1f, 0.1f);

    // The engine resets in the output stage, between two samples of the same chunk.
    mixer.reset();
    const auto out = mixer.process (0.2f, -0.2f, 0.1f, 0.1f);

    EXPECT_FLOAT_EQ (mixer.smoothedMix(), 0.6f);
    EXPECT_FLOAT_EQ (mixer.smoothedWidth(), 1.0f);
    EXPECT_FLOAT_EQ (mixer.smoothedGain(), 1.0f);
    EXPECT_GT (out.left, 0.0f); // not swapped
    EXPECT_LT (out.right, 0.1f); // the dry is not doubled
}
} // namespace mixer_test
}
