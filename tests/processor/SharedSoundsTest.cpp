#include "engine/sounds/SharedSounds.h"
#include "processor/VeskTolvaneProcessor.h"

#include "tests/engine/EngineFixture.h"
#include "tests/processor/TestSounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
namespace shared_sounds_test
{
namespace
{
using vesk::tolvane::Sample;
using Sound = std::shared_ptr<const Sample>;

class SharedSoundsTest : public ::testing::Test
{
protected:
    void SetUp() override { formats.registerBasicFormats(); }

    juce::File tone (const juce::String& name, float level, int frames = 4800)
    {
        const auto file = folder / name;
        vesk::test::writeWav (file, 44100.0, 2, frames, [level] (int, int i) { return level * (float) std::sin (0.05 * i); });
        return file;
    }

    Sound load (const juce::File& file) { return vesk::tolvane::loadSharedSampleFile (file, formats); }

    static const float* audioOf (const Sound& sound) { return sound->audio.getReadPointer (0); }

    static float peakOf (const Sound& sound) { return sound->audio.getMagnitude (0, 0, sound->numFrames()); }

    static Sound slot (VeskTolvaneProcessor& processor, int index)
    {
        const juce::SpinLock::ScopedLockType lock (processor.engine.threadLock);
        return processor.engine.threads[(size_t) index];
    }

    vesk::test::TemporaryFolder folder;
    juce::AudioFormatManager formats;
};

TEST_F (SharedSoundsTest, TheSameFileIsDecodedOnceAndEachLoadCountsItsOwnOwners)
{
    const auto file = tone ("Rain.wav", 0.5f);
    const auto first = load (file);
    const auto second = load (file);
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    EXPECT_EQ (audioOf (first), audioOf (second));
    EXPECT_EQ (first->name, "Rain");
    // A processor frees what only its own list holds: another load's owners are not its own.
    EXPECT_EQ (first.use_count(), 1);
    EXPECT_EQ (second.use_count(), 1);

    // The shared audio lives on for the load that still holds it.
    const auto* audio = audioOf (second);
    auto third = load (file);
    EXPECT_EQ (audioOf (third), audio);
    third.reset();
    EXPECT_NEAR (peakOf (second), 0.5f, 0.01f);
}

TEST_F (SharedSoundsTest, AFileChangedOrLetGoOfIsReadAgain)
{
    const auto file = tone ("Tide.wav", 0.5f);
    auto before = load (file);
    ASSERT_NE (before, nullptr);

    // Rewritten with another length: a new sound, while the old one stays as it was.
    tone ("Tide.wav", 0.25f, 6000);
    auto longer = load (file);
    ASSERT_NE (longer, nullptr);
    EXPECT_NE (audioOf (longer), audioOf (before));
    EXPECT_EQ (longer->numFrames(), 6000);
    EXPECT_NEAR (peakOf (before), 0.5f, 0.01f);

    // Rewritten with the same length and modification time once nothing holds the
    // old sound: it is decoded again, since no one kept the old copy alive.
    const auto stamp = file.getLastModificationTime();
    const auto frames = longer->numFrames();
    before.reset();
    longer.reset();
    tone ("Tide.wav", 0.125f, frames);
    ASSERT_TRUE (file.setLastModificationTime (stamp));
    const auto again = load (file);
    ASSERT_NE (again, nullptr);
    EXPECT_NEAR (peakOf (again), 0.125f, 0.01f);

    EXPECT_EQ (load (folder / "missing.wav"), nullptr);
}

TEST_F (SharedSoundsTest, InstancesLoadingTheSameThreadShareItsAudioAndFreeItApart)
{
    const auto file = tone ("Shared Thread.wav", 0.5f);
    auto first = std::make_unique<VeskTolvaneProcessor>();
    auto second = std::make_unique<VeskTolvaneProcessor>();
    first->prepareToPlay (48000.0, 512);
    second->prepareToPlay (48000.0, 512);

    ASSERT_TRUE (first->loadThread (file, 1));
    ASSERT_TRUE (second->loadThread (file, 3));
    EXPECT_EQ (audioOf (slot (*first, 1)), audioOf (slot (*second, 3)));

    // The first instance lets go of the sound and tidies: the second still plays it whole.
    first->putThread (1, {});
    first->undoManager.clearUndoHistory();
    first->tidyThreads();
    first.reset();

    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    second->engine.process (vesk::test::quietValues(), buffer, vesk::test::standingAlone());
    EXPECT_NEAR (peakOf (slot (*second, 3)), 0.5f, 0.01f);
}
}
}
}
