/*
 * Checks the audition player by its exact output: a sound is handed over under the lock, the
 * engine runs, and samples are compared with the fade worked out by hand. The input is silent and
 * the threads are empty, so only the audition is heard, at a gain of 0.8. The probe then shows
 * whether the engine has let go of the sounds that were playing and fading out.
 */
#include "tests/engine/EngineFixture.h"
#include "tests/engine/EngineProbe.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
namespace engine_audition_test
{
using namespace vesk::tolvane;
using vesk::test::EngineRig;

namespace
{
constexpr double twoPi = 6.283185307179586;
constexpr int fadeSamples = 720; // 15 ms at 48 kHz
}

TEST (EngineAudition, ASoundAt44100PlaysOnceAtItsOwnPitchInA48000Engine)
{
    EngineRig rig;
    const int frames = 4410;
    rig.startAudition (vesk::test::makeSound (frames, 44100.0, [] (int i) {
        return (float) std::sin (twoPi * 441.0 * i / 44100.0);
    }));

    auto& out = rig.run (6000);

    // 441 Hz at 48 kHz, at 0.8 once faded in; the last frame has nothing to interpolate towards.
    const int played = (int) std::ceil ((frames - 1) * 48000.0 / 44100.0);
    // Here played is 4799, since 4409 * 48000 / 44100 is 4798.9. This loop stops at 4798 and the
    // next starts at 4800, which leaves the sample on the boundary unchecked.
    for (int i = fadeSamples; i < played; ++i)
        ASSERT_NEAR (out.getSample (0, i), 0.8 * std::sin (twoPi * 441.0 * i / 48000.0), 0.002) << i;
    for (int i = played + 1; i < 6000; ++i)
        ASSERT_EQ (out.getSample (0, i), 0.0f) << i;

    EXPECT_EQ (EngineProbe::auditionPlaying (*rig.engine), nullptr);
    EXPECT_FALSE (rig.engine->display.auditioning);
}

TEST (EngineAudition, ANewSoundCrossesOverIn15Ms)
{
    EngineRig rig;
    rig.startAudition (vesk::test::makeConstantSound (48000, 48000.0, 0.5f));
    rig.run (1000);
    EXPECT_TRUE (rig.engine->display.auditioning);

    rig.startAudition (vesk::test::makeConstantSound (48000, 48000.0, -0.25f));
    auto& out = rig.run (1000);

    for (const int i : { 0, 359, 719 })
    {
        // The gain has already moved at the first sample: f is 1/720 at 0, one half at 359 and 1
        // at 719. At 359 the two sounds give 0.8 * (0.25 - 0.125) = 0.1.
        const float f = (float) (i + 1) / fadeSamples;
        EXPECT_NEAR (out.getSample (0, i), 0.8f * (0.5f * (1.0f - f) - 0.25f * f), 1.0e-4f) << i;
    }
    EXPECT_NEAR (out.getSample (1, 999), 0.8f * -0.25f, 1.0e-6f);
    EXPECT_EQ (EngineProbe::auditionFading (*rig.engine), nullptr);
}

TEST (EngineAudition, ASecondChangeWithinTheFadeDropsTheSoundFadingOut)
{
    EngineRig rig;
    rig.startAudition (vesk::test::makeConstantSound (48000, 48000.0, 0.5f));
    rig.run (1000);
    rig.startAudition (vesk::test::makeConstantSound (48000, 48000.0, -0.25f));
    rig.run (100);
    rig.startAudition (vesk::test::makeConstantSound (48000, 48000.0, 0.1f));
    auto& out = rig.run (1000);

    // Only the second and third sounds remain, crossing afresh.
    for (const int i : { 0, 400, 719 })
    {
        // The second sound was only 100 samples into its fade, yet the new fade starts from its
        // full level, so sample 0 is about -0.2.
        const float f = (float) (i + 1) / fadeSamples;
        EXPECT_NEAR (out.getSample (0, i), 0.8f * (-0.25f * (1.0f - f) + 0.1f * f), 1.0e-4f) << i;
    }
}

TEST (EngineAudition, AnEmptyAuditionFadesTheSoundOut)
{
    EngineRig rig;
    rig.startAudition (vesk::test::makeConstantSound (48000, 48000.0, 0.5f));
    rig.run (1000);
    rig.startAudition (nullptr);
    auto& out = rig.run (1000);

    // Halfway through the fade the gain is one half, which leaves 0.2.
    EXPECT_NEAR (out.getSample (0, 359), 0.8f * 0.5f * 0.5f, 1.0e-3f);
    EXPECT_EQ (out.getSample (0, 999), 0.0f);
    EXPECT_EQ (EngineProbe::auditionPlaying (*rig.engine), nullptr);
    EXPECT_EQ (EngineProbe::auditionFading (*rig.engine), nullptr);
}
} // namespace engine_audition_test
}
