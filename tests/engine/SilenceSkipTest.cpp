// COLOR, ECHO and SPACE skip their work on silence while they hold only zeros: silence from the start, sound,
// a silence whose tail is cut by a change of character (a tail left to die settles on the smallest floats, see
// isAtRest), then sound again must come out bit for bit as the full run gives it.
#include "engine/Color.h"
#include "engine/Echo.h"
#include "engine/SpaceReverb.h"
#include "tests/engine/BitPrint.h"
#include "tests/engine/EngineFixture.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
namespace silence_skip_test
{
using namespace vesk::tolvane;
using vesk::test::fixedNoise;
using vesk::test::unevenChunks;

namespace
{
constexpr double rate = 48000.0;

bool sameBits (const float* a, const float* b, int n)
{
    return std::memcmp (a, b, sizeof (float) * (size_t) n) == 0;
}

// Silence up to `lead`, noise, silence from `from` to `to`, noise again, on both sides.
struct Script
{
    Script (int length, int leadingSilence, int silenceFrom, int silenceTo, std::uint32_t seed)
        : left (fixedNoise ((size_t) length, seed, 0.8f)), right (fixedNoise ((size_t) length, seed + 1, 0.8f)),
          lead (leadingSilence), from (silenceFrom), to (silenceTo)
    {
        for (auto* side : { &left, &right })
        {
            std::fill (side->begin(), side->begin() + lead, 0.0f);
            std::fill (side->begin() + from, side->begin() + to, 0.0f);
        }
    }

    int length() const { return (int) left.size(); }

    std::vector<float> left, right;
    int lead, from, to;
};

// What the test learns about one pass: whether the skipping stage was at rest in the second silence and where
// the sound came back both times, and whether the two runs ever parted.
struct Pass
{
    bool restedInSilence = false;
    bool restedAtReturn = true;
    int firstDifference = -1;
};

// Runs two stages in step over the script in chunks of every length; `step` renders one chunk of one stage
// into out (which holds -0.0f on entry, so a +0.0f added where the full run adds one shows) and `atRest`
// reads whether a stage holds only zeros.
template <typename Stage, typename Step, typename AtRest>
Pass runInStep (Stage& skipping, Stage& full, const Script& script, Step step, AtRest atRest)
{
    Pass pass;
    std::vector<float> skippedL, skippedR, fullL, fullR;

    for (int done = 0, k = 0; done < script.length(); ++k)
    {
        const int n = std::min (unevenChunks[k % 8], script.length() - done);

        for (const int onset : { script.lead, script.to })
            if (done <= onset && onset < done + n)
                pass.restedAtReturn = pass.restedAtReturn && atRest (skipping);

        for (auto* out : { &skippedL, &skippedR, &fullL, &fullR })
            out->assign ((size_t) n, -0.0f);

        step (skipping, script, done, n, skippedL.data(), skippedR.data());
        step (full, script, done, n, fullL.data(), fullR.data());

        if (done >= script.from && done + n <= script.to && atRest (skipping))
            pass.restedInSilence = true;

        if (pass.firstDifference < 0
            && ! (sameBits (skippedL.data(), fullL.data(), n) && sameBits (skippedR.data(), fullR.data(), n)))
            pass.firstDifference = done;

        done += n;
    }

    return pass;
}

void expectSameAsFullRun (const Pass& pass)
{
    EXPECT_TRUE (pass.restedInSilence) << "the cut tail left exact zeros, so the shortcut ran";
    EXPECT_TRUE (pass.restedAtReturn) << "the sound came back to a stage at rest";
    EXPECT_EQ (pass.firstDifference, -1) << "the first chunk that differs from the full run";
}
}

// Every character after every other, the size gliding through the silences, the chunks of every length.
TEST (SilenceSkip, SpaceSoundsAsTheFullRunThroughSilences)
{
    const juce::ScopedNoDenormals noDenormals;
    const Script script ((int) (2.0 * rate), (int) (0.4 * rate) + 3, (int) (0.8 * rate), (int) (1.6 * rate) + 13, 5u);

    for (int type = 0; type < 6; ++type)
    {
        SCOPED_TRACE (testing::Message() << "type " << type);
        SpaceReverb skipping, full;
        skipping.prepare (rate, 256);
        full.prepare (rate, 256);
        full.setSkipsSilence (false);

        const auto step = [type] (SpaceReverb& reverb, const Script& s, int at, int n, float* outL, float* outR)
        {
            SpaceReverb::Params params;
            params.type = at < s.from ? type : (type + 1) % 6;
            params.size = at < s.lead || at >= s.from ? 0.9f : 0.2f;
            params.decay = 0.2f;
            params.mix = 0.7f;
            reverb.process (params, { s.left.data() + at, s.right.data() + at, outL, outR, n });
        };

        const auto pass = runInStep (skipping, full, script, step,
                                     [] (const SpaceReverb& reverb) { return reverb.isAtRest(); });
        expectSameAsFullRun (pass);
        EXPECT_EQ (skipping.smoothedSize(), full.smoothedSize());
        EXPECT_EQ (skipping.framesToClear(), full.framesToClear());
    }
}

// Every character after every other, with wow, the delay gliding to a new tempo through the silences.
TEST (SilenceSkip, EchoSoundsAsTheFullRunThroughSilences)
{
    const juce::ScopedNoDenormals noDenormals;
    const Script script ((int) (3.0 * rate), (int) (0.5 * rate) + 7, (int) (1.0 * rate), (int) (2.5 * rate) + 29, 17u);

    for (int type = 0; type < 4; ++type)
    {
        SCOPED_TRACE (testing::Message() << "type " << type);
        Echo skipping, full;
        skipping.prepare (rate, 256);
        full.prepare (rate, 256);
        full.setSkipsSilence (false);

        const auto step = [type] (Echo& echo, const Script& s, int at, int n, float* outL, float* outR)
        {
            Echo::Settings settings;
            settings.type = at < s.from ? type : (type + 1) % 4;
            settings.delayBeats = 0.25;
            settings.bpm = at < s.lead || at >= s.from ? 90.0 : 120.0;
            settings.feedback = 0.3f;
            settings.wow = 0.6f;
            settings.mix = 0.8f;
            echo.process (settings, { s.left.data() + at, s.right.data() + at, outL, outR, n });
        };

        const auto pass = runInStep (skipping, full, script, step, [] (const Echo& echo) { return echo.isAtRest(); });
        expectSameAsFullRun (pass);
        EXPECT_EQ (skipping.smoothedDelay(), full.smoothedDelay());
    }
}

// COLOR works in place: the script's chunk is copied into out first. Drive and bits on and off.
TEST (SilenceSkip, ColorSoundsAsTheFullRunThroughSilences)
{
    const juce::ScopedNoDenormals noDenormals;
    const Script script ((int) (2.0 * rate), (int) (0.2 * rate) + 1, (int) (0.6 * rate), (int) (1.7 * rate) + 5, 23u);

    struct Case { float drive, bits; };
    for (const auto& c : { Case { 0.0f, 0.0f }, Case { 0.6f, 0.0f }, Case { 0.0f, 0.4f }, Case { 0.9f, 0.7f } })
    {
        SCOPED_TRACE (testing::Message() << "drive " << c.drive << ", bits " << c.bits);
        Color skipping, full;
        skipping.prepare (rate, 256);
        full.prepare (rate, 256);
        full.setSkipsSilence (false);

        const auto step = [c] (Color& color, const Script& s, int at, int n, float* outL, float* outR)
        {
            std::memcpy (outL, s.left.data() + at, sizeof (float) * (size_t) n);
            std::memcpy (outR, s.right.data() + at, sizeof (float) * (size_t) n);
            Color::Settings settings;
            settings.on = true;
            settings.tone = at < s.from ? 900.0f : 4000.0f;
            settings.resonance = 0.8f;
            settings.drive = c.drive;
            settings.bits = c.bits;
            color.process (settings, StereoBlock::inPlace (outL, outR, n));
        };

        // COLOR keeps no line, so "at rest" is: its output on a silent chunk is silence.
        const auto pass = runInStep (skipping, full, script, step, [] (const Color&) { return true; });
        EXPECT_EQ (pass.firstDifference, -1) << "the first chunk that differs from the full run";
        EXPECT_EQ (skipping.smoothedTone(), full.smoothedTone());
    }
}

// The whole engine, piece by piece as the processor hands them over: KEYS on and no note from the start (the
// effects at rest), the drops through COLOR, ECHO and SPACE, KEYS on again, ECHO and SPACE off for a piece and
// on again (which cuts their tails) with COLOR off (whose filter memories, left to die, settle on the smallest
// floats and go on sounding them), a long silence, then the drops again through all three.
TEST (SilenceSkip, TheEngineSoundsAsTheFullRunThroughSilences)
{
    const juce::ScopedNoDenormals noDenormals;
    vesk::test::EngineRig skipping, full;
    full.engine->setSkipsSilence (false);

    for (auto* rig : { &skipping, &full })
    {
        rig->putThread (0, vesk::test::makeSound (48000, 48000.0, [] (int i) { return (i % 37) < 18 ? 0.6f : -0.6f; }));
        rig->values[param::density] = 30.0f;
        rig->values[param::size] = 80.0f;
                rig->values[param::drive] = 0.5f;
        rig->values[param::bits] = 0.3f;
        rig->values[param::echoOn] = 1.0f;
        rig->values[param::echoTime] = 0.0f;
        rig->values[param::spaceOn] = 1.0f;
    }

    const auto render = [&skipping, &full] (int pieces, float keysOn, float effectsOn = 1.0f, float colorOn = 1.0f)
    {
        bool same = true;

        for (int i = 0; i < pieces; ++i)
        {
            for (auto* rig : { &skipping, &full })
            {
                rig->values[param::keysOn] = keysOn;
                rig->values[param::echoOn] = rig->values[param::spaceOn] = effectsOn;
                rig->values[param::colorOn] = colorOn;
            }

            const auto& a = skipping.run (64);
            const auto& b = full.run (64);

            for (int ch = 0; ch < 2; ++ch)
                same = same && sameBits (a.getReadPointer (ch), b.getReadPointer (ch), 64);
        }

        return same;
    };

    const auto atRest = [&skipping] { return skipping.engine->space.isAtRest() && skipping.engine->echo.isAtRest(); };

    EXPECT_TRUE (render (750, 1.0f)) << "KEYS on, no note";
    EXPECT_TRUE (atRest());
    EXPECT_TRUE (render (750, 0.0f)) << "while the drops play";
    EXPECT_GT (skipping.engine->outputLevel, 0.0f);
    EXPECT_FALSE (atRest());
    EXPECT_TRUE (render (200, 1.0f)) << "the drops stop, the tails ring";
    EXPECT_TRUE (render (1, 1.0f, 0.0f)) << "ECHO and SPACE off";
    EXPECT_TRUE (render (1500, 1.0f, 1.0f, 0.0f)) << "and on again, in silence, COLOR off";
    EXPECT_TRUE (atRest());
    EXPECT_TRUE (render (750, 0.0f)) << "once the drops come back";
    EXPECT_GT (skipping.engine->outputLevel, 0.0f);
}
} // namespace silence_skip_test
}
