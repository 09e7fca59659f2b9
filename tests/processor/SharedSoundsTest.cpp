#include "engine/sounds/SharedSounds.h"
#include "processor/VeskTolvaneProcessor.h"

#include "tests/engine/EngineFixture.h"
#include "tests/processor/TestSounds.h"

#include "files/FileStamp.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace
{
namespace shared_sounds_test
{
namespace
{
using vesk::tolvane::Sample;
using Sound = std::shared_ptr<const Sample>;

// A folder on a small ext4 file system with 128-byte inodes, whose change times
// have whole seconds. It is mounted in a mount namespace of this thread's own, so
// the system takes it away when the test's process ends, however it ends.
class WholeSecondsFolder
{
public:
    explicit WholeSecondsFolder (const juce::File& work)
        : image (work.getChildFile ("whole-seconds.img")), folder (work.getChildFile ("whole-seconds"))
    {
        if (::geteuid() != 0)
        {
            why = "mounting a file system needs root";
            return;
        }

        if (::unshare (CLONE_NEWNS) != 0 || ::mount ("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        {
            why = "no mount namespace of its own: " + juce::String (std::strerror (errno));
            return;
        }

        folder.createDirectory();
        why = run ({ "mkfs.ext4", "-q", "-F", "-I", "128", image.getFullPathName(), "16M" });

        if (why.isEmpty())
            why = run ({ "mount", "-o", "loop", image.getFullPathName(), folder.getFullPathName() });

        mounted = why.isEmpty();
    }

    ~WholeSecondsFolder()
    {
        if (mounted)
            run ({ "umount", folder.getFullPathName() });
    }

    bool isMounted() const { return mounted; }
    juce::String why;
    const juce::File image, folder;

private:
    // Empty when the command ran and succeeded, else what went wrong.
    static juce::String run (const juce::StringArray& command)
    {
        juce::ChildProcess process;

        if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return "cannot run " + command[0];

        const auto output = process.readAllProcessOutput();
        process.waitForProcessToFinish (60000);
        return process.getExitCode() == 0 ? juce::String() : command.joinIntoString (" ") + ": " + output;
    }

    bool mounted = false;
};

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

TEST_F (SharedSoundsTest, AFileRewrittenWithinTheSecondOnAFileSystemOfWholeSecondsIsReadAgain)
{
    const WholeSecondsFolder wholeSeconds (folder.get());

    if (! wholeSeconds.isMounted())
        GTEST_SKIP() << "no file system of whole seconds to test on: " << wholeSeconds.why;

    // Two sounds of one length, so of one file size.
    juce::MemoryBlock loud, soft;
    ASSERT_TRUE (tone ("Loud.wav", 0.5f).loadFileAsData (loud));
    ASSERT_TRUE (tone ("Soft.wav", 0.25f).loadFileAsData (soft));
    ASSERT_EQ (loud.getSize(), soft.getSize());

    const auto file = wholeSeconds.folder.getChildFile ("Rewritten.wav");
    ASSERT_TRUE (file.replaceWithData (loud.getData(), loud.getSize()));

    // Rewritten in place, as an editor saving over it does: the same inode, the same
    // size, and within the same second the same change time.
    const auto rewrite = [&file] (const juce::MemoryBlock& bytes)
    {
        std::fstream stream (file.getFullPathName().toStdString(), std::ios::binary | std::ios::in | std::ios::out);
        stream.write (static_cast<const char*> (bytes.getData()), (std::streamsize) bytes.getSize());
        return stream.good();
    };

    Sound before;
    bool sameStamp = false;

    // A second may turn between the two writes; then the stamps differ and it is tried again.
    for (int attempt = 0; attempt < 20 && ! sameStamp; ++attempt)
    {
        ASSERT_TRUE (rewrite (loud));
        before = load (file);
        ASSERT_NE (before, nullptr);
        const auto stamp = vesk::tolvane::stampOf (file);
        ASSERT_TRUE (stamp.has_value());
        ASSERT_EQ (stamp->changedNanoseconds, 0) << "the file system keeps fractions of a second";
        ASSERT_TRUE (rewrite (soft));
        sameStamp = vesk::tolvane::stampOf (file) == stamp;
    }

    ASSERT_TRUE (sameStamp) << "the rewrite never came within the second of the write";

    // Another instance, or a session reopened beside the first, loads the file now.
    const auto after = load (file);
    ASSERT_NE (after, nullptr);
    EXPECT_NEAR (peakOf (after), 0.25f, 0.01f);
    EXPECT_NEAR (peakOf (before), 0.5f, 0.01f);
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
