#include "engine/sounds/SharedSounds.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace vesk::tolvane::shared_sounds_changes_test
{
namespace
{
using Sound = std::shared_ptr<const Sample>;

constexpr int frames = 4800;

// A stereo 16-bit WAV of a sine at `level`: the same number of bytes for every level.
juce::MemoryBlock toneWav (float level)
{
    juce::MemoryBlock bytes;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::MemoryOutputStream (bytes, false), 44100.0, 2, 16, {}, 0));

    juce::AudioBuffer<float> audio (2, frames);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < frames; ++i)
            audio.setSample (channel, i, level * (float) std::sin (0.05 * i));

    writer->writeFromAudioSampleBuffer (audio, 0, frames);
    return bytes;
}

// Written into the file that is there, as an editor's save or cp does: the same
// inode, truncated and filled anew.
void writeInPlace (const juce::File& file, const juce::MemoryBlock& bytes)
{
    std::ofstream out (file.getFullPathName().toStdString(), std::ios::binary | std::ios::trunc);
    out.write (static_cast<const char*> (bytes.getData()), (std::streamsize) bytes.getSize());
}

struct stat statOf (const juce::File& file)
{
    struct stat info {};
    ::stat (file.getFullPathName().toRawUTF8(), &info);
    return info;
}

// Sets the access and modification times of `file` to `from`'s, to the nanosecond.
void keepTimes (const juce::File& file, const struct stat& from)
{
    const timespec times[2] = { from.st_atim, from.st_mtim };
    ::utimensat (AT_FDCWD, file.getFullPathName().toRawUTF8(), times, 0);
}

// The ways a file changes under a running session while keeping its length.
struct Change
{
    const char* name;
    bool keepsTheModificationTime; // as cp -p, rsync -t, tar and touch -d leave it
    std::function<void (const juce::File&, const juce::MemoryBlock&)> apply;
};

void PrintTo (const Change& change, std::ostream* out)
{
    *out << change.name;
}

const Change changes[] = {
    { "RewrittenInPlaceWithinTheSameSecond", false,
      [] (const juce::File& file, const juce::MemoryBlock& bytes) { writeInPlace (file, bytes); } },
    { "CopiedOverKeepingItsTimeAsCpPTarAndTouchDDo", true,
      [] (const juce::File& file, const juce::MemoryBlock& bytes)
      {
          const auto before = statOf (file);
          writeInPlace (file, bytes);
          keepTimes (file, before);
      } },
    { "MovedOverByRenameWithItsTimeAsRsyncTDoes", true,
      [] (const juce::File& file, const juce::MemoryBlock& bytes)
      {
          const auto before = statOf (file);
          const auto temporary = file.getSiblingFile ("." + file.getFileName() + ".sync");
          writeInPlace (temporary, bytes);
          keepTimes (temporary, before);
          ASSERT_EQ (std::rename (temporary.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()), 0);
      } },
};

class SharedSoundsChangesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        formats.registerBasicFormats();
        folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("shared-sounds-changes");
        folder.deleteRecursively();
        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override { folder.deleteRecursively(); }

    Sound load (const juce::File& file) { return loadSharedSampleFile (file, formats); }

    static float peakOf (const Sound& sound) { return sound->audio.getMagnitude (0, 0, sound->numFrames()); }

    // Early in a whole second, so that a write and its rewrite share it (the
    // framework's modification time counts in seconds). A machine too busy for
    // that only makes the case easier: the times then differ anyway.
    static void waitForANewSecond()
    {
        using namespace std::chrono;
        const auto now = system_clock::now();
        std::this_thread::sleep_until (floor<seconds> (now) + seconds (1) + milliseconds (5));
    }

    // File times come from a clock that steps every few milliseconds on some
    // systems: past one step, a change is stamped apart from the write before it.
    static void letTheFileClockStep() { std::this_thread::sleep_for (std::chrono::milliseconds (30)); }

    juce::File folder;
    juce::AudioFormatManager formats;
};

class SharedSoundsChangedFile : public SharedSoundsChangesTest,
                                public ::testing::WithParamInterface<Change>
{
};

TEST_P (SharedSoundsChangedFile, TheNewAudioLoadsWhileTheOldSoundIsStillHeld)
{
    const auto& change = GetParam();
    const auto file = folder.getChildFile ("Tide.wav");
    const auto quieter = toneWav (0.25f);

    if (! change.keepsTheModificationTime)
        waitForANewSecond();

    writeInPlace (file, toneWav (0.5f));
    const auto held = load (file);
    ASSERT_NE (held, nullptr);
    const auto size = file.getSize();
    const auto modified = file.getLastModificationTime();

    letTheFileClockStep();
    change.apply (file, quieter);
    ASSERT_EQ (file.getSize(), size);
    if (change.keepsTheModificationTime)
    {
        ASSERT_EQ (file.getLastModificationTime(), modified);
    }

    const auto changed = load (file);
    ASSERT_NE (changed, nullptr);
    EXPECT_NE (changed->audio.getReadPointer (0), held->audio.getReadPointer (0));
    EXPECT_NEAR (peakOf (changed), 0.25f, 0.01f);
    EXPECT_NEAR (peakOf (held), 0.5f, 0.01f);

    // The new audio is shared in turn.
    EXPECT_EQ (load (file)->audio.getReadPointer (0), changed->audio.getReadPointer (0));
}

INSTANTIATE_TEST_SUITE_P (Ways, SharedSoundsChangedFile, ::testing::ValuesIn (changes),
                          [] (const auto& row) { return std::string (row.param.name); });

TEST_F (SharedSoundsChangesTest, AFileOnlyReadSinceIsDecodedOnce)
{
    const auto file = folder.getChildFile ("Rain.wav");
    writeInPlace (file, toneWav (0.5f));
    const auto held = load (file);
    ASSERT_NE (held, nullptr);

    letTheFileClockStep();
    juce::MemoryBlock read;
    ASSERT_TRUE (file.loadFileAsData (read)); // reading moves its access time alone

    EXPECT_EQ (load (file)->audio.getReadPointer (0), held->audio.getReadPointer (0));
}
}
}
