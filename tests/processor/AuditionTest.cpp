/*
 * Follows an auditioned sound from the request to the release of its memory. The tests ask with
 * processor->audition, where -1 means stop, and the request leaves a sound and a changed flag in
 * the engine. Blocks rendered by run() on the test's own thread then take the change over and do
 * the fading. A test therefore has to call run() between a request and a check of what is heard.
 * State shared with loading is read under the map's lock, the engine's flag under its spin lock.
 */
#include "processor/VeskTolvaneProcessor.h"

#include "tests/engine/EngineFixture.h"
#include "tests/engine/EngineProbe.h"
#include "tests/processor/TestSounds.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
namespace audition_test
{
namespace
{
using vesk::tolvane::EngineProbe;
using vesk::tolvane::Map;
using vesk::tolvane::Sample;

constexpr int kFade = 720; // 15 ms at 48 kHz

class AuditionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor->prepareToPlay (48000.0, 512);
        processor->putThread (0, {}); // no thread: what comes out is the audition alone
        const juce::ScopedLock sl (processor->map.lock);

        for (int i = 0; i < 3; ++i)
        {
            Map::Stone stone;
            stone.file = folder / ("stone " + juce::String (i) + ".wav");
            processor->map.stones.push_back (stone);
        }

        // Stones 0 and 1 are ready in the cache, stone 2 is not. The levels differ in size and
        // sign, so a sample shows how much of each sound is in it.
        processor->map.cache[0] = vesk::test::makeConstantSound (4800, 48000.0, 0.5f);
        processor->map.cache[1] = vesk::test::makeConstantSound (48000, 48000.0, -0.25f);
    }

    juce::AudioBuffer<float>& run (int frames)
    {
        buffer.setSize (2, frames);
        buffer.clear();

        // Pieces of at most 64 frames, as the audio block gives them.
        for (int start = 0; start < frames; start += 64)
        {
            juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), 2, start, std::min (64, frames - start));
            processor->engine.process (vesk::test::quietValues(), piece, vesk::test::standingAlone());
        }

        // Each call overwrites the same buffer, so a reference from an earlier run shows the
        // newest output.
        return buffer;
    }

    std::shared_ptr<const Sample> cached (int stone)
    {
        const juce::ScopedLock sl (processor->map.lock);
        return processor->map.cache[stone];
    }

    bool auditionChanged()
    {
        const juce::SpinLock::ScopedLockType lock (processor->engine.threadLock);
        return processor->engine.auditionChanged;
    }

    // Declared before the processor, so it is destroyed after it and the folder outlives any use
    // the processor makes of it.
    vesk::test::TemporaryFolder folder;
    std::unique_ptr<VeskTolvaneProcessor> processor = std::make_unique<VeskTolvaneProcessor>();
    juce::AudioBuffer<float> buffer;
};

TEST_F (AuditionTest, AStonePlaysOnceAndANewOneCrossesOverIn15Ms)
{
    processor->audition (0);
    EXPECT_EQ (processor->auditionStone, 0);
    EXPECT_EQ (processor->pendingAudition, -1);
    EXPECT_EQ (processor->engine.audition, cached (0));

    auto& once = run (6000);
    EXPECT_NEAR (once.getSample (0, kFade + 10), 0.8f * 0.5f, 1.0e-5f);
    EXPECT_NEAR (once.getSample (1, 4700), 0.8f * 0.5f, 1.0e-5f);
    EXPECT_EQ (once.getMagnitude (4800, 1200), 0.0f); // played once, then stopped by itself

    // Asking for the stone already chosen changes nothing, so a stop has to come first to start
    // stone 0 afresh.
    processor->audition (-1);
    processor->audition (0);
    run (2000);
    processor->audition (1);
    auto& crossing = run (1000);

    for (const int i : { 0, 359, 719 })
    {
        // The weight counts from one: frame 0 has 1/720 of the new sound, frame 359 exactly half,
        // giving 0.8 * (0.25 - 0.125) = 0.1, and frame 719 all of it, giving -0.2.
        const float f = (float) (i + 1) / kFade;
        EXPECT_NEAR (crossing.getSample (0, i), 0.8f * (0.5f * (1.0f - f) - 0.25f * f), 1.0e-4f) << i;
    }

    EXPECT_NEAR (crossing.getSample (0, 999), 0.8f * -0.25f, 1.0e-6f);
}

TEST_F (AuditionTest, TheSameStoneTwiceDoesNothingAndStoppingAlwaysSignals)
{
    processor->audition (0);
    // One block is enough for the engine to take the request and lower the flag, without which the
    // next check would prove nothing.
    run (64);
    ASSERT_FALSE (auditionChanged());
    processor->audition (0);
    EXPECT_FALSE (auditionChanged());

    processor->audition (-1);
    EXPECT_TRUE (auditionChanged());
    EXPECT_EQ (processor->engine.audition, nullptr);
    run (64);
    processor->audition (-1);
    EXPECT_TRUE (auditionChanged());
    EXPECT_EQ (processor->auditionStone, -1);
    EXPECT_EQ (processor->pendingAudition, -1);
}

TEST_F (AuditionTest, AStoneNotYetLoadedLeavesTheCurrentSoundPlaying)
{
    processor->audition (0);
    processor->audition (2); // its file does not exist: the load never fills the cache

    EXPECT_EQ (processor->auditionStone, 2);
    EXPECT_EQ (processor->pendingAudition, 2);
    EXPECT_EQ (processor->engine.audition, cached (0));
    // A load that fails must still leave the pending set. The lock is taken anew for each look, so
    // the loader can get in between.
    EXPECT_TRUE (vesk::test::waitUntil ([this]
    {
        const juce::ScopedLock sl (processor->map.lock);
        return processor->map.pending.empty();
    }));
}

TEST_F (AuditionTest, TheAudioThreadNeverFreesAnAuditionedSound)
{
    // A weak pointer watches the sound without keeping it alive.
    std::weak_ptr<const Sample> sound = cached (0);
    processor->audition (0);
    run (1000);

    // The map lets go of it while it plays; the engine then fades it out and drops its copy.
    {
        const juce::ScopedLock sl (processor->map.lock);
        processor->map.cache.clear();
    }
    processor->audition (-1);
    // 2000 frames outlast the 720 of the fade, so the engine has let go of both its playing and
    // its fading sound.
    run (2000);
    EXPECT_EQ (EngineProbe::auditionPlaying (processor->engine), nullptr);
    EXPECT_EQ (EngineProbe::auditionFading (processor->engine), nullptr);
    // Another owner still holds the sound here, and tidyThreads, called outside the audio blocks,
    // is what releases it.
    EXPECT_FALSE (sound.expired());

    processor->tidyThreads();
    EXPECT_TRUE (sound.expired());
}
}
} // namespace audition_test
}
