// The engine skips its effects' work on silence while they hold only zeros, and must still sound bit for bit as
// the full run. Each unit's own shortcut is among the checks that every effect unit passes.
#include "tests/engine/EngineFixture.h"
#include "tests/engine/EngineProbe.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <cstring>

namespace
{
namespace silence_skip_test
{
using namespace vesk::tolvane;

namespace
{
bool sameBits (const float* a, const float* b, int n)
{
    return std::memcmp (a, b, sizeof (float) * (size_t) n) == 0;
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

    const auto atRest = [&skipping]
    {
        return EngineProbe::space (*skipping.engine).isAtRest() && EngineProbe::echo (*skipping.engine).isAtRest();
    };

    EXPECT_TRUE (render (750, 1.0f)) << "KEYS on, no note";
    EXPECT_TRUE (atRest());
    EXPECT_TRUE (render (750, 0.0f)) << "while the drops play";
    EXPECT_GT (skipping.engine->display.outputLevel, 0.0f);
    EXPECT_FALSE (atRest());
    EXPECT_TRUE (render (200, 1.0f)) << "the drops stop, the tails ring";
    EXPECT_TRUE (render (1, 1.0f, 0.0f)) << "ECHO and SPACE off";
    EXPECT_TRUE (render (1500, 1.0f, 1.0f, 0.0f)) << "and on again, in silence, COLOR off";
    EXPECT_TRUE (atRest());
    EXPECT_TRUE (render (750, 0.0f)) << "once the drops come back";
    EXPECT_GT (skipping.engine->display.outputLevel, 0.0f);
}
} // namespace silence_skip_test
}
