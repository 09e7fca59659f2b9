/*
 * Feeds synthetic signals through one audio effect stage (a resonant low-pass with drive and bit
 * reduction) and checks its gain, levels, timing and exact output. Most tests build a settings
 * value, prepare a fresh stage and push left and right buffers through it in chunks; others call
 * process directly on in-place blocks. The stage remembers its smoothed tone and its sample-hold
 * position between calls, so prepare comes first and the number of samples already processed
 * affects the later checks. Helpers in the inner namespace measure gain from the settled part of a
 * sine.
 */
#include "engine/effects/Color.h"

#include "tests/engine/BitPrint.h"
#include "tests/engine/effects/EffectRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

namespace
{
namespace color_test
{
using vesk::tolvane::Color;
using vesk::tolvane::StereoBlock;

namespace
{
constexpr double pi = 3.141592653589793;

// Leaves only the low-pass active: zero drive and zero bits sit under the 0.001 threshold at which
// those two sections start to act.
Color::Settings clean (float tone, float resonance = 0.0f)
{
    Color::Settings s;
    s.on = true;
    s.tone = tone;
    s.resonance = resonance;
    s.drive = 0.0f;
    s.bits = 0.0f;
    return s;
}

using vesk::test::Stereo;

// Runs a stereo signal through the stage in chunks of 64, as the engine does, and keeps what comes out.
void run (Color& color, const Color::Settings& settings, std::vector<float>& left, std::vector<float>& right,
          int chunk = 64)
{
    // The inputs are copied into the render call and then replaced by the output, so a caller that
    // still needs its input must keep a copy.
    auto out = vesk::test::render (color, Stereo { left, right }, settings, chunk);
    left = std::move (out.left);
    right = std::move (out.right);
}

// Skips the first half of the signal, where the filter and the tone glide are still settling, and
// takes the largest magnitude of the rest.
float steadyPeak (const std::vector<float>& signal)
{
    float peak = 0.0f;
    for (size_t i = signal.size() / 2; i < signal.size(); ++i)
        peak = std::max (peak, std::abs (signal[i]));
    return peak;
}

// Dividing by the 0.1 input amplitude turns the peak into a gain. The peak is read at sample
// points only: at 8 kHz and 48 kHz samples lie 60 degrees apart, so it can read up to 13% low,
// which the tolerances must allow for.
float sineGain (float tone, float resonance, double hz, double sampleRate = 48000.0)
{
    Color color;
    color.prepare (sampleRate, 64);
    std::vector<float> left (48000), right (48000);
    for (size_t i = 0; i < left.size(); ++i)
        left[i] = right[i] = (float) (0.1 * std::sin (2.0 * pi * hz * (double) i / sampleRate));
    run (color, clean (tone, resonance), left, right);
    return steadyPeak (left) / 0.1f;
}

using vesk::test::fingerprint;
using vesk::test::fixedNoise;
}

TEST (Color, OffPassesBitForBitYetKeepsSmoothing)
{
    Color color;
    color.prepare (48000.0, 64);
    auto settings = clean (200.0f, 1.0f);
    settings.drive = 1.0f;
    settings.bits = 1.0f;
    // Every section is set to its maximum while the stage is off, so any processing that leaked
    // through would alter the samples.
    settings.on = false;

    std::vector<float> left (64), right (64);
    for (size_t i = 0; i < left.size(); ++i)
    {
        left[i] = std::sin ((float) i * 0.3f);
        right[i] = -0.7f * left[i];
    }
    auto inLeft = left, inRight = right;
    color.process (settings, StereoBlock::inPlace (left.data(), right.data(), 64));
    EXPECT_EQ (left, inLeft);
    EXPECT_EQ (right, inRight);

    // A TONE moved while off has been travelled towards when the stage comes back.
    settings.tone = 5000.0f;
    for (int i = 0; i < 200; ++i) // 267 ms, thirteen time constants
        color.process (settings, StereoBlock::inPlace (left.data(), right.data(), 64));
    // The glide starts 4800 Hz away; after 12800 samples, about 13.3 time constants, less than
    // 0.01 Hz of that is left.
    EXPECT_NEAR (color.smoothedTone(), 5000.0f, 0.1f);
}

TEST (Color, LowPassResponseAroundTone)
{
    struct Case { float tone, resonance; double hz; float gain, tolerance; };
    const Case cases[] = {
        { 1000.0f, 0.0f, 1000.0, 0.5f, 0.01f },       // Q 0.5: -6 dB at the cut-off
        { 1000.0f, 0.0f, 50.0, 1.0f, 0.01f },         // the pass band is flat
        { 1000.0f, 0.0f, 8000.0, 0.012f, 0.006f },    // two poles above the cut-off
        { 1000.0f, 1.0f, 1000.0, 1.0f / 0.15f, 0.1f }, // RESONANCE 1 peaks at 1 / k
    };

    for (const auto& c : cases)
        EXPECT_NEAR (sineGain (c.tone, c.resonance, c.hz), c.gain, c.tolerance)
            << "tone " << c.tone << " res " << c.resonance << " at " << c.hz;
}

// Both runs of the equality reach the same cut-off, 0.45 * 44100 = 19845 Hz, so their gains must
// match exactly, not just closely.
TEST (Color, ToneIsLimitedToFortyFivePercentOfTheRate)
{
    // At 44.1 kHz, 20 kHz is lowered to 19845 Hz; at 48 kHz it is used as it is.
    EXPECT_EQ (sineGain (20000.0f, 0.3f, 15000.0, 44100.0), sineGain (19845.0f, 0.3f, 15000.0, 44100.0));
    EXPECT_NE (sineGain (20000.0f, 0.3f, 15000.0, 48000.0), sineGain (21600.0f, 0.3f, 15000.0, 48000.0));

    // Even wide open, the low-pass stays in the path.
    EXPECT_LT (sineGain (20000.0f, 0.0f, 21000.0), 0.9f);
}

TEST (Color, DriveIsNormalisedAtHalfScale)
{
    struct Case { float drive, in, expected; };
    // Reference curve, scaled so that 0.5 maps to 0.5 at any drive. With drive 1 the gain is 8,
    // and an input of 0.05 gives tanh (0.4) * 0.5 / tanh (4), about 0.19.
    const auto driven = [] (float drive, float x)
    {
        const float gain = 1.0f + 7.0f * drive;
        return std::tanh (x * gain) * 0.5f / std::tanh (0.5f * gain);
    };
    // The last row can tell a bypass from a tiny drive: the curve would give about 0.054 there,
    // far outside the 1e-4 tolerance.
    const Case cases[] = {
        { 1.0f, 0.5f, 0.5f },
        { 0.4f, 0.5f, 0.5f },
        { 1.0f, 0.05f, driven (1.0f, 0.05f) },
        { 1.0f, -0.9f, driven (1.0f, -0.9f) },
        { 0.0005f, 0.05f, 0.05f }, // at or below 0.001 the drive is bypassed
    };

    for (const auto& c : cases)
    {
        // A new stage for each case keeps filter state from one constant out of the next.
        Color color;
        color.prepare (48000.0, 64);
        auto settings = clean (8000.0f);
        settings.drive = c.drive;
        std::vector<float> left (4800, c.in), right (4800, c.in);
        run (color, settings, left, right); // a constant settles at the filter's unity DC gain
        EXPECT_NEAR (left.back(), c.expected, 1.0e-4f) << "drive " << c.drive << " in " << c.in;
        EXPECT_EQ (left.back(), right.back());
    }
}

TEST (Color, BitsQuantiseAndHoldOnSharedSamples)
{
    Color color;
    color.prepare (48000.0, 64);
    auto settings = clean (20000.0f);
    settings.bits = 1.0f;
    std::vector<float> left (960), right (960);
    for (size_t i = 0; i < left.size(); ++i)
    {
        left[i] = 0.8f * std::sin ((float) i * 0.01f);
        right[i] = 0.8f * std::cos ((float) i * 0.013f);
    }
    run (color, settings, left, right);

    const float levels = std::exp2 (3.5f); // about 11.3 steps per unit
    int changes = 0;
    for (size_t i = 1; i < left.size(); ++i)
    {
        // Output on the grid of 1 / levels also shows that quantising comes after the low-pass,
        // since filtering afterwards would move values off the grid.
        EXPECT_NEAR (left[i] * levels, std::round (left[i] * levels), 1.0e-3f);
        const bool leftChanged = left[i] != left[i - 1];
        const bool rightChanged = right[i] != right[i - 1];
        if (leftChanged || rightChanged)
        {
            // Changes may fall at 14, 29, 44 and so on. Chunks of 64 are no multiple of 15, so the
            // hold count has to carry over between process calls.
            EXPECT_EQ (i % 15, 14u) << "values are taken every 15th sample only, at " << i;
            ++changes;
        }
    }
    // Guards against a constant output, which would pass the loop without testing anything.
    EXPECT_GT (changes, 10);

    // Up to 0.001 neither quantises nor holds.
    Color plain, barely;
    plain.prepare (48000.0, 64);
    barely.prepare (48000.0, 64);
    std::vector<float> a (256), b (256), c (256), d (256);
    for (size_t i = 0; i < a.size(); ++i)
        a[i] = b[i] = c[i] = d[i] = std::sin ((float) i * 0.05f);
    auto slight = clean (20000.0f);
    slight.bits = 0.001f;
    run (plain, clean (20000.0f), a, b);
    run (barely, slight, c, d);
    EXPECT_EQ (a, c);
}

TEST (Color, ToneGlidesWithTwentyMillisecondsWhateverTheChunk)
{
    for (const int chunk : { 1, 32, 64, 240 })
    {
        Color color;
        color.prepare (48000.0, 256);
        std::vector<float> left (960), right (960);
        std::vector<float> first (chunk), second (chunk);
        // One silent chunk makes the stage take 200 Hz as its starting point before the glide is
        // timed.
        color.process (clean (200.0f), StereoBlock::inPlace (first.data(), second.data(), chunk));
        EXPECT_NEAR (color.smoothedTone(), 200.0f, 1.0e-3f) << "a reset starts at the knob, without a glide";

        run (color, clean (10200.0f), left, right, chunk);
        // 960 samples are 20 ms at 48 kHz, one time constant, so about 63.2% of the 10000 Hz step
        // is covered, ending near 6521 Hz.
        const float travelled = (color.smoothedTone() - 200.0f) / 10000.0f;
        EXPECT_NEAR (travelled, 1.0f - std::exp (-1.0f), 0.002f) << "chunk " << chunk;
    }
}

TEST (Color, LoudNoiseAtFullResonanceStaysFinite)
{
    Color color;
    color.prepare (48000.0, 64);
    auto settings = clean (20000.0f, 1.0f);
    settings.drive = 1.0f;
    settings.bits = 0.6f;
    std::mt19937 rng (7);
    std::uniform_real_distribution<float> noise (-50.0f, 50.0f);
    std::vector<float> left (48000), right (48000);
    for (size_t i = 0; i < left.size(); ++i)
    {
        left[i] = noise (rng);
        right[i] = noise (rng);
    }
    // The same stage serves both passes, so filter state built up at 200 Hz meets the jump to 20
    // kHz, where the drive no longer limits the level.
    for (float t : { 200.0f, 20000.0f })
    {
        settings.tone = t;
        settings.drive = t > 1000.0f ? 0.0f : 1.0f;
        run (color, settings, left, right);
        for (size_t i = 0; i < left.size(); ++i)
            ASSERT_TRUE (std::isfinite (left[i]) && std::isfinite (right[i]));
    }
}

// The coloured signal, bit for bit, pinned from the plain sample-by-sample form of the stage, through a run
// of settings that switches the drive, the quantiser and the stage itself on and off.
TEST (Color, SoundsBitForBitAsPinned)
{
    struct Step { bool on; float tone, resonance, drive, bits; };
    // Six steps of 4000 samples fill the 24000 exactly. The fifth has drive and bits at or below
    // 0.001, so both are bypassed while the filter runs.
    const Step steps[] {
        { true, 9000.0f, 0.15f, 0.2f, 0.0f },   { true, 400.0f, 1.0f, 1.0f, 1.0f },
        { false, 3000.0f, 0.5f, 0.5f, 0.5f },   { true, 3000.0f, 0.5f, 0.0f, 0.3f },
        { true, 20000.0f, 0.0f, 0.001f, 0.0005f }, { true, 1200.0f, 0.8f, 0.7f, 0.0f },
    };

    Color color;
    color.prepare (48000.0, 256);
    const size_t length = 24000;
    const Stereo in { fixedNoise (length, 3u, 1.5f), fixedNoise (length, 33u, 1.5f) };

    const auto settingsAt = [&steps] (size_t done)
    {
        // For example, done = 8500 gives index 2, the step with the stage off; the modulo keeps
        // the index inside the array.
        const Step& step = steps[(done / 4000) % 6];
        Color::Settings settings;
        settings.on = step.on;
        settings.tone = step.tone;
        settings.resonance = step.resonance;
        settings.drive = step.drive;
        settings.bits = step.bits;
        return settings;
    };
    const auto out = vesk::test::render (color, in, settingsAt, vesk::test::unevenChunks);

    // Changing the steps, seeds, length or chunking changes this value, and so can reordering
    // float arithmetic in the stage, even where no difference is audible.
    EXPECT_EQ (fingerprint (out.left, out.right), 0x7c127b59054d42b6ull);
}
} // namespace color_test
}
