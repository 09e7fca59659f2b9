/*
 * Checks the processor's five sound slots, from a file load or a direct swap through undo and redo
 * to the copy the engine plays, and then the folder map's start and shutdown. A slot change shows
 * in slot() at once, but the engine's own copy follows only when runEngine() processes a block.
 * Old sounds stay in the kept() list until tidying finds nothing else holding them, so the order
 * of engine run, undo clearing and tidying decides when one is freed.
 */
#include "processor/VeskTolvaneProcessor.h"

#include "processor/StepName.h"
#include "tests/engine/EngineFixture.h"
#include "tests/engine/EngineProbe.h"
#include "tests/processor/ProcessorProbe.h"
#include "tests/processor/TestSounds.h"
#include "tests/support/BytesRead.h"
#include "tests/support/RawNames.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
namespace thread_slots_test
{
namespace
{
using vesk::tolvane::EngineProbe;
using vesk::tolvane::Sample;
using Sound = std::shared_ptr<const Sample>;

class ThreadSlotsTest : public ::testing::Test
{
protected:
    void SetUp() override { processor->prepareToPlay (48000.0, 512); }

    // Copies the pointer out under the engine's lock. The result is a further owner of the sound,
    // so a test that waits for a sound to expire must not hold on to one.
    Sound slot (int index) const
    {
        const juce::SpinLock::ScopedLockType lock (processor->engine.threadLock);
        return processor->engine.threads[(size_t) index];
    }

    // Processes one cleared stereo block on the test's own thread, which makes the moment of each
    // hand-over to the audio side exact.
    void runEngine (int frames = 64)
    {
        juce::AudioBuffer<float> buffer (2, frames);
        buffer.clear();
        processor->engine.process (vesk::test::quietValues(), buffer, vesk::test::standingAlone());
    }

    juce::File tone (const juce::String& name, int frames = 4800)
    {
        const auto file = folder / name;
        vesk::test::writeWav (file, 44100.0, 1, frames, [] (int, int i) { return 0.5f * (float) std::sin (0.05 * i); });
        return file;
    }

    // Every sound the processor keeps alive off the audio thread.
    const std::vector<Sound>& kept() const { return ProcessorProbe::kept (*processor); }

    int timesKept (const Sound& sound) const { return (int) std::count (kept().begin(), kept().end(), sound); }

    // Declared before the processor, so it is destroyed after it: the files are still there while
    // the processor shuts down.
    vesk::test::TemporaryFolder folder;
    std::unique_ptr<VeskTolvaneProcessor> processor = std::make_unique<VeskTolvaneProcessor>();
};

TEST_F (ThreadSlotsTest, AFreshProcessorHasTheFactoryThreadInSlotZeroOnly)
{
    ASSERT_NE (slot (0), nullptr);
    EXPECT_TRUE (slot (0)->path.isEmpty());

    for (int i = 1; i < 5; ++i)
        EXPECT_EQ (slot (i), nullptr) << i;

    ASSERT_EQ (kept().size(), 1u);
    EXPECT_EQ (kept()[0], slot (0));
    EXPECT_EQ (processor->firstEmptyThread(), 1);
    EXPECT_FALSE (processor->undoManager.canUndo());
    EXPECT_EQ (processor->recordSlot, -1);
    EXPECT_EQ (processor->auditionStone, -1);
    EXPECT_EQ (processor->pendingAudition, -1);
}

TEST_F (ThreadSlotsTest, LoadingAFileIsOneNamedStepThatUndoAndRedoSwap)
{
    processor->missingFiles[2] = "/gone/away.wav";
    ASSERT_TRUE (processor->loadThread (tone ("Soft Rain.wav"), 2));

    const auto loaded = slot (2);
    ASSERT_NE (loaded, nullptr);
    EXPECT_EQ (loaded->name, "Soft Rain");
    EXPECT_TRUE (processor->missingFiles[2].isEmpty());

    const auto steps = processor->undoManager.getUndoDescriptions();
    ASSERT_EQ (steps.size(), 1);
    EXPECT_EQ (vesk::tolvane::stepLabel (steps[0]), "THREAD 3  SOFT RAIN");

    processor->undoManager.undo();
    EXPECT_EQ (slot (2), nullptr);
    processor->undoManager.redo();
    EXPECT_EQ (slot (2), loaded);

    // The audio side takes the new sound at its next successful try of the lock.
    runEngine();
    EXPECT_EQ (EngineProbe::audioThread (processor->engine, 2), loaded);
    processor->undoManager.undo();
    {
        // The lock is held on this same thread while the block runs, so an engine that waited for
        // it would hang here. It has to skip the hand-over and go on with the old sound.
        const juce::SpinLock::ScopedLockType busy (processor->engine.threadLock);
        runEngine();
    }
    EXPECT_EQ (EngineProbe::audioThread (processor->engine, 2), loaded);
    runEngine();
    EXPECT_EQ (EngineProbe::audioThread (processor->engine, 2), nullptr);
}

TEST_F (ThreadSlotsTest, AFileThatCannotBeReadChangesNothing)
{
    ASSERT_TRUE ((folder / "broken.wav").replaceWithText ("not a sound"));
    const auto before = kept();

    // Four ways to fail: text instead of audio, no file, a proper WAV of only 63 frames, and a
    // folder. The third is refused for its length alone.
    for (const auto& file : { folder / "broken.wav", folder / "missing.wav", tone ("short.wav", 63), folder.get() })
    {
        EXPECT_FALSE (processor->loadThread (file, 1)) << file.getFullPathName();
        EXPECT_EQ (slot (1), nullptr);
        EXPECT_FALSE (processor->undoManager.canUndo());
        EXPECT_EQ (kept(), before);
    }
}

TEST_F (ThreadSlotsTest, SlotsOutOfRangeAreClamped)
{
    // Index 7 lands in slot 4 and -3 in slot 0. The undo step must keep to the clamped slot too,
    // or slot 4 would stay filled.
    const auto sound = vesk::test::makeConstantSound (100, 48000.0, 0.1f);
    processor->swapThread (7, sound, "SEVEN");
    EXPECT_EQ (slot (4), sound);
    processor->undoManager.undo();
    EXPECT_EQ (slot (4), nullptr);

    processor->putThread (-3, sound);
    EXPECT_EQ (slot (0), sound);
}

TEST_F (ThreadSlotsTest, FirstEmptySlotIsMinusOneWhenAllHoldASound)
{
    for (int i = 1; i < 5; ++i)
    {
        EXPECT_EQ (processor->firstEmptyThread(), i);
        processor->putThread (i, vesk::test::makeConstantSound (2, 48000.0, 0.0f)); // even a tiny sound fills it
    }

    EXPECT_EQ (processor->firstEmptyThread(), -1);
}

TEST_F (ThreadSlotsTest, TidyingFreesOnlyWhatNothingHoldsAndNeverOnTheAudioThread)
{
    // Weak pointers let the test watch each sound without keeping it alive; the strong ones end
    // with the block below.
    std::weak_ptr<const Sample> first, second, held;
    {
        auto a = vesk::test::makeConstantSound (1000, 48000.0, 0.1f);
        auto b = vesk::test::makeConstantSound (1000, 48000.0, 0.2f);
        first = a;
        second = b;
        processor->swapThread (1, std::move (a), "A");
        runEngine(); // the audio side holds its own copy of A
        processor->swapThread (1, std::move (b), "B");
    }

    // Undo and redo install the same sounds again without adding them twice.
    for (int i = 0; i < 3; ++i)
    {
        processor->undoManager.undo();
        processor->undoManager.redo();
    }

    // Three sounds: the factory one in slot 0, A and B. Six undo and redo steps have added none.
    EXPECT_EQ (kept().size(), 3u);
    EXPECT_EQ (timesKept (first.lock()), 1);
    EXPECT_EQ (timesKept (second.lock()), 1);

    // A is in no slot now, but an undo step and the audio side's copy still hold it.
    processor->undoManager.clearUndoHistory();
    processor->tidyThreads();
    EXPECT_FALSE (first.expired());

    // The audio side drops its copy on its next hand-over; the sound is not freed there.
    runEngine();
    // A's last owner is now the kept list, which is why the count stays at 3 until the tidying
    // below.
    EXPECT_FALSE (first.expired());
    EXPECT_EQ (kept().size(), 3u);

    processor->tidyThreads();
    EXPECT_TRUE (first.expired());
    EXPECT_FALSE (second.expired()); // in slot 1
    EXPECT_EQ (kept().size(), 2u);

    // Someone else's copy keeps a sound alive too.
    auto c = vesk::test::makeConstantSound (1000, 48000.0, 0.3f);
    held = c;
    processor->putThread (3, c);
    processor->putThread (3, {});
    processor->tidyThreads();
    EXPECT_FALSE (held.expired());
    c.reset();
    EXPECT_FALSE (held.expired());
    // With c reset, only the kept list owns the sound; the timer callback does the tidying this
    // time.
    processor->timerCallback();
    EXPECT_TRUE (held.expired());
}

TEST_F (ThreadSlotsTest, TheMapFolderIsReadAtConstruction)
{
    const auto sounds = folder / "My Sounds";
    ASSERT_TRUE (sounds.createDirectory());
    const auto remembered = vesk::tolvane::settingsFile();
    ASSERT_TRUE (remembered.getParentDirectory().createDirectory());

    const struct
    {
        juce::String text;
        juce::File expected;
    } cases[] = {
        { "  " + sounds.getFullPathName() + " \n", sounds },
        { "", juce::File() },
        { "relative/folder", juce::File() },
        { (folder / "Unmounted Disk").getChildFile ("Sounds").getFullPathName(), (folder / "Unmounted Disk").getChildFile ("Sounds") },
        // Written by an earlier build for a folder named in Latin-1: a session could not keep it.
        { vesk::test::rawChild (folder.get().getFullPathName(), "\xc9" "chantillons"), juce::File() },
    };

    // The folder really exists, so an empty result in its case comes from the name and not from
    // absence.
    ASSERT_TRUE (vesk::test::makeRawFolder (cases[4].text));

    for (const auto& c : cases)
    {
        ASSERT_TRUE (remembered.replaceWithData (c.text.toRawUTF8(), std::strlen (c.text.toRawUTF8())));
        const auto before = remembered.loadFileAsString();
        VeskTolvaneProcessor fresh;
        EXPECT_EQ (fresh.map.folder, c.expected) << c.text;
        // Missing means a folder is remembered but not there: true for the unmounted disk, false
        // for the existing folder and for the three cases that give no folder at all.
        EXPECT_EQ (fresh.map.folderMissing(), c.expected.getFullPathName().isNotEmpty() && ! c.expected.isDirectory()) << c.text;
        EXPECT_EQ (remembered.loadFileAsString(), before) << "the remembered folder is never rewritten at start";
    }

    remembered.deleteFile();
}

TEST_F (ThreadSlotsTest, DestroyingTheProcessorMidScanEndsQuickly)
{
    for (int k = 0; k < 300; ++k)
        vesk::test::writeWav (folder / ("tone " + juce::String (k) + ".wav"), 48000.0, 1, 48000,
                              [k] (int, int i) { return 0.3f * (float) std::sin (0.001 * (k + 1) * i); }, 16);

    processor->map.setFolder (folder.get());
    // Waiting for more than 20 scanned sounds puts the shutdown in the middle of the scan; the
    // check on ready below confirms that the preload is unfinished as well.
    ASSERT_TRUE (vesk::test::waitUntil ([this] { return processor->map.scanned > 20; }));
    processor->map.preload ({ 0, 1, 2, 3, 4, 5 });
    ASSERT_FALSE (processor->map.ready);

    // Ending quickly is reading no further files: the scan and the loads are cut
    // short where they are. Counted, not timed, so that a busy machine changes nothing.
    const auto read = vesk::test::bytesReadBy ([&] { processor.reset(); });
    ASSERT_GE (read, 0) << "no count of the bytes read";
    // Each file holds 48000 frames of 2 bytes, about 96 kB, so the limit is about 1.9 MB, against
    // some 29 MB for the whole folder.
    EXPECT_LT (read, 20 * (folder / "tone 0.wav").getSize());
}
}
} // namespace thread_slots_test
}
