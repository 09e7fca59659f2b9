#include "engine/sounds/SampleLoader.h"
#include "tests/engine/BoundedRun.h"
#include "tests/files/HostileSoundFiles.h"
#include "tests/support/BytesRead.h"

#include <gtest/gtest.h>

#include <atomic>

namespace vesk::tolvane::hostile_sound_files_test
{
namespace
{
class HostileSoundFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        formats.registerBasicFormats();
        folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("hostile");
        folder.deleteRecursively();
        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override { folder.deleteRecursively(); }

    juce::File write (const juce::String& name, const juce::MemoryBlock& bytes)
    {
        const auto file = folder.getChildFile (name);
        EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        return file;
    }

    // Loads `file` in a child process: 0 for no sample, 1 for one of at most
    // `mostFrames` frames, 2 for a longer one. Killed as hung after a minute, far
    // past any honest load, however busy the machine.
    test::BoundedRunResult loadInChild (const juce::File& file, int mostFrames)
    {
        return test::runBounded ([&]
                                 {
                                     const auto sample = loadSampleFile (file, formats);
                                     return sample == nullptr ? 0 : sample->numFrames() <= mostFrames ? 1 : 2;
                                 },
                                 60.0);
    }

    // Held to what a refused or tiny file costs: its headers and one piece of
    // decoding, not a walk through gigabytes a header claims or a body holds.
    static constexpr std::int64_t mostBytesRead = 32 << 20;

    juce::AudioFormatManager formats;
    juce::File folder;
};

// Each once crashed, hung or took gigabytes inside the framework's readers.
TEST_F (HostileSoundFilesTest, AreRefusedOrHeldToWhatTheFileHoldsQuicklyAndInLittleMemory)
{
    struct Case { const char* name; juce::MemoryBlock bytes; int mostFrames; };
    const Case cases[] {
        { "zero bits, no sound chunk.aif", test::aiffFile (1, 100, 0, -1), 0 },
        { "frame wider than the scratch.aif", test::aiffFile (3, 100, 16000, 200), 0 },
        { "cue chunk claiming gigabytes.wav", test::wavWithHugeCueChunk(), 0 },
        { "header claiming a long stream.flac", test::flacClaimingALongStream(), 4096 },
        { "text chunk that hangs the XML parser.wav", test::wavWithHangingXml(), 128 },
        { "loop category read past its chunk.aif", test::aiffWithCategoryTagAtItsEnd(), 128 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = write (c.name, c.bytes);
        const auto before = test::residentMegabytes();
        const auto run = loadInChild (file, c.mostFrames);

        EXPECT_TRUE (run.exited) << "crashed or hung";
        EXPECT_GE (run.bytesRead, 0) << "no count of the bytes read";
        EXPECT_LT (run.bytesRead, mostBytesRead);
        EXPECT_LT (run.peakMegabytes - before, 100);
        EXPECT_LE (run.exitCode, c.mostFrames > 0 ? 1 : 0);
        EXPECT_GE (run.exitCode, c.mostFrames == 128 ? 1 : 0); // its sound is fine and loads
    }
}

TEST_F (HostileSoundFilesTest, FourGigabytesOfZerosAreRefusedAtOnce)
{
    const auto zeros = folder.getChildFile ("zeros.flac");

    if (! test::makeSparseFile (zeros, (juce::int64) 4 << 30))
        GTEST_SKIP() << "no sparse files here";

    // A valid header in front of the zeros: the decode must stop at its budget.
    const auto headed = folder.getChildFile ("headed zeros.flac");
    ASSERT_TRUE (test::makeSparseFile (headed, (juce::int64) 4 << 30));
    {
        const auto header = test::flacClaimingALongStream();
        juce::FileOutputStream out (headed);
        ASSERT_TRUE (out.openedOk() && out.setPosition (0));
        out.write (header.getData(), 42);
    }

    for (const auto& file : { zeros, headed })
    {
        SCOPED_TRACE (file.getFileName());
        const auto before = test::residentMegabytes();
        const auto run = loadInChild (file, 0);

        EXPECT_TRUE (run.exited) << "crashed or hung";
        EXPECT_GE (run.bytesRead, 0) << "no count of the bytes read";
        EXPECT_LT (run.bytesRead, mostBytesRead);
        EXPECT_LT (run.peakMegabytes - before, 100);
        EXPECT_EQ (run.exitCode, 0);
    }
}

TEST_F (HostileSoundFilesTest, ALoadStopsSoonAfterItIsAskedTo)
{
    // Half a minute of stereo at 96 kHz: 11 MB that a load ignoring the stop reads to its end.
    const auto file = folder.getChildFile ("long.wav");
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), 96000.0, 2, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        juce::AudioBuffer<float> block (2, 96000);

        for (int i = 0; i < 96000; ++i)
            block.setSample (0, i, 0.5f * std::sin ((float) i * 0.01f)), block.setSample (1, i, block.getSample (0, i));

        for (int second = 0; second < 30; ++second)
            ASSERT_TRUE (writer->writeFromAudioSampleBuffer (block, 0, block.getNumSamples()));
    }

    ASSERT_NE (loadSampleFile (file, formats), nullptr);

    // Asked to stop at its fourth read, the load reads a buffer or two more: what
    // it reads is counted, not timed, so a busy machine changes nothing.
    std::atomic<int> asked { 0 };
    std::shared_ptr<const Sample> sample;
    const auto read = test::bytesReadBy ([&] { sample = loadSampleFile (file, formats, [&] { return ++asked > 3; }); });

    EXPECT_EQ (sample, nullptr);
    ASSERT_GE (read, 0) << "no count of the bytes read";
    EXPECT_LT (read, 1 << 20) << "of " << file.getSize() << " bytes";
}
}
}
