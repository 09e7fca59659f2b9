/*
 * Feeds whole and damaged sound files to `loadSampleFile` and checks either a null result, which
 * means refusal, or the rate, channels, frames and overview that come back. The file tests share a
 * fixture: it writes sounds with known content into a folder made for the running test, may
 * overwrite header or sample bytes afterwards, and then loads them through `formats`. The patch
 * has to come after the write, as it searches the finished file for a chunk. The overview tests at
 * the end use no file and fill a `Sample` in memory.
 */
#include "engine/sounds/SampleLoader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace vesk::tolvane::sample_loader_test
{
namespace
{
class SampleLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        formats.registerBasicFormats();
        // Named after the running test, so that tests run in parallel processes do not delete each
        // other's files.
        folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                     .getChildFile ("loader")
                     .getChildFile (::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a run killed before `TearDown` left, since `createDirectory` also succeeds
        // on a folder that is already there.
        folder.deleteRecursively();
        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override { folder.deleteRecursively(); }

    // Writes `audio` through `format`; false when the format refuses the layout.
    static bool write (const juce::File& file, juce::AudioFormat& format, double rate, int bits,
                       const juce::AudioBuffer<float>& audio)
    {
        // A `FileOutputStream` starts at the end of an existing file, so a name used twice adds a
        // second sound behind the first instead of replacing it.
        auto stream = std::make_unique<juce::FileOutputStream> (file);

        if (! stream->openedOk())
            return false;

        // The writer takes over the stream only if it is created. On null, `stream` still owns it
        // and closes it.
        std::unique_ptr<juce::AudioFormatWriter> writer (
            format.createWriterFor (stream.get(), rate, (unsigned int) audio.getNumChannels(), bits, {}, 0));

        if (writer == nullptr)
            return false;

        stream.release(); // the writer owns it now
        // The writer is destroyed on return, which completes the file, so callers can patch or
        // load it straight away.
        return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }

    // A sine whose amplitude grows from 0 to 0.9 over the sound, different per channel.
    static juce::AudioBuffer<float> swell (int channels, int frames)
    {
        juce::AudioBuffer<float> audio (channels, frames);

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < frames; ++i)
                audio.setSample (c, i, 0.9f * (float) i / (float) frames
                                           * std::sin ((float) i * (0.5f + 0.2f * (float) c)));

        return audio;
    }

    // Channel 0 holds 0.1, channel 1 holds 0.2 and so on, so a single sample tells which channel
    // it came from. Beyond ten channels the level would pass full scale.
    static juce::AudioBuffer<float> constantPerChannel (int channels, int frames)
    {
        juce::AudioBuffer<float> audio (channels, frames);

        for (int c = 0; c < channels; ++c)
            juce::FloatVectorOperations::fill (audio.getWritePointer (c), 0.1f * (float) (c + 1), frames);

        return audio;
    }

    juce::File writeWav (const juce::String& fileName, double rate, int bits, const juce::AudioBuffer<float>& audio)
    {
        const auto file = folder.getChildFile (fileName);
        juce::WavAudioFormat wav;
        EXPECT_TRUE (write (file, wav, rate, bits, audio));
        return file;
    }

    // Overwrites bytes of a written file at `offset` from the start of chunk `chunkId`.
    static void patch (const juce::File& file, const char* chunkId, int offset, const void* bytes, size_t size)
    {
        juce::MemoryBlock data;
        // A failed ASSERT here leaves `patch` alone: the calling test is marked failed but goes on
        // with the file unpatched.
        ASSERT_TRUE (file.loadFileAsData (data));
        const auto* begin = static_cast<const char*> (data.getData());
        // Takes the first place where the four bytes occur, without walking the chunks, so the id
        // must not turn up earlier in the file.
        const auto* found = std::search (begin, begin + data.getSize(), chunkId, chunkId + 4);
        ASSERT_NE (found, begin + data.getSize()) << chunkId;
        const auto at = (size_t) (found - begin) + (size_t) offset;
        ASSERT_LE (at + size, data.getSize());
        std::memcpy (static_cast<char*> (data.getData()) + at, bytes, size);
        ASSERT_TRUE (file.replaceWithData (data.getData(), data.getSize()));
    }

    static void patch32 (const juce::File& file, const char* chunkId, int offset, std::uint32_t value)
    {
        // WAV fields are little-endian whatever the machine is.
        const auto littleEndian = juce::ByteOrder::swapIfBigEndian (value);
        patch (file, chunkId, offset, &littleEndian, sizeof (littleEndian));
    }

    static void patch16 (const juce::File& file, const char* chunkId, int offset, std::uint16_t value)
    {
        const auto littleEndian = juce::ByteOrder::swapIfBigEndian (value);
        patch (file, chunkId, offset, &littleEndian, sizeof (littleEndian));
    }

    juce::AudioFormatManager formats;
    juce::File folder;
};

TEST_F (SampleLoaderTest, LoadsEveryBasicFormat)
{
    // `format` is an index into `writers` below, so the two orders must agree.
    struct Case { const char* fileName; int format; double rate; int bits; int channels; };
    const Case cases[] {
        { "swell wav.wav", 0, 44100.0, 16, 2 },
        { "swell aiff.aiff", 1, 48000.0, 24, 1 },
        { "swell flac.flac", 2, 44100.0, 16, 2 },
        { "swell ogg.ogg", 3, 44100.0, 32, 2 },
    };

    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    juce::OggVorbisAudioFormat ogg;
    juce::AudioFormat* writers[] { &wav, &aiff, &flac, &ogg };

    // 8192 frames over 512 overview bins is 16 frames a bin. The swell's cycles take about 12.6
    // and 9 frames, so each bin sees a whole cycle and its peak follows the rising amplitude.
    constexpr int frames = 8192;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fileName);
        const auto file = folder.getChildFile (c.fileName);
        ASSERT_TRUE (write (file, *writers[c.format], c.rate, c.bits, swell (c.channels, frames)));

        const auto sample = loadSampleFile (file, formats);
        ASSERT_NE (sample, nullptr);
        EXPECT_EQ (sample->sampleRate, c.rate);
        EXPECT_EQ (sample->audio.getNumChannels(), c.channels);
        EXPECT_EQ (sample->name, file.getFileNameWithoutExtension());
        EXPECT_EQ (sample->path, file.getFullPathName());
        EXPECT_TRUE (isLoaded (sample.get()));

        if (c.format == 3)
            EXPECT_NEAR (sample->numFrames(), frames, 2048); // the lossy codec pads its last block
        else
            EXPECT_EQ (sample->numFrames(), frames);

        // The swell's loudest bin is near the end, its first near silence.
        const auto& overview = sample->overview;
        // The overview is scaled so that its loudest bin is exactly 1. Bin 400 starts near frame
        // 6400, where the swell has reached 6400 / 8192, about 0.78 of its height; bin 0 ends at
        // frame 15, at about 0.002.
        EXPECT_EQ (*std::max_element (overview.begin(), overview.end()), 1.0f);
        EXPECT_LT (overview[0], 0.05f);
        EXPECT_GT (overview[400], 0.6f);
    }
}

TEST_F (SampleLoaderTest, KeepsTheFirstTwoOfManyChannelsAndOneOfMono)
{
    const auto six = loadSampleFile (writeWav ("six.wav", 48000.0, 16, constantPerChannel (6, 1000)), formats);
    ASSERT_NE (six, nullptr);
    ASSERT_EQ (six->audio.getNumChannels(), 2);
    // 0.1 and 0.2 show the first two channels kept as they are; an average of all six would give
    // 0.35. The tolerance leaves room for 16-bit rounding.
    EXPECT_NEAR (six->audio.getSample (0, 500), 0.1f, 1.0e-3f);
    EXPECT_NEAR (six->audio.getSample (1, 500), 0.2f, 1.0e-3f);

    const auto mono = loadSampleFile (writeWav ("mono.wav", 48000.0, 16, constantPerChannel (1, 1000)), formats);
    ASSERT_NE (mono, nullptr);
    EXPECT_EQ (mono->audio.getNumChannels(), 1);
}

TEST_F (SampleLoaderTest, KeepsOnlyTheFirst120Seconds)
{
    // A low rate keeps the test small: 960,000 frames of the 1,440,000 written are kept. The level
    // steps from 0.25 to 0.5 exactly at the cut, so the last kept frame shows that the start of
    // the sound was taken.
    constexpr double rate = 8000.0;
    constexpr int kept = 120 * 8000;
    juce::AudioBuffer<float> audio (1, 180 * 8000);
    juce::FloatVectorOperations::fill (audio.getWritePointer (0), 0.25f, kept);
    juce::FloatVectorOperations::fill (audio.getWritePointer (0, kept), 0.5f, audio.getNumSamples() - kept);

    const auto file = writeWav ("three minutes.wav", rate, 16, audio);
    const auto sample = loadSampleFile (file, formats);
    ASSERT_NE (sample, nullptr);
    EXPECT_EQ (sample->numFrames(), kept);
    EXPECT_NEAR (sample->audio.getSample (0, kept - 1), 0.25f, 1.0e-3f);
    EXPECT_EQ (sample->name, "three minutes");
    EXPECT_EQ (sample->path, file.getFullPathName());
}

TEST_F (SampleLoaderTest, NeedsAtLeast64Frames)
{
    // The loader's minimum is stricter than that of `isLoaded`, which accepts 17 frames.
    EXPECT_EQ (loadSampleFile (writeWav ("63.wav", 48000.0, 16, constantPerChannel (1, 63)), formats), nullptr);

    const auto sample = loadSampleFile (writeWav ("64.wav", 48000.0, 16, constantPerChannel (1, 64)), formats);
    ASSERT_NE (sample, nullptr);
    EXPECT_EQ (sample->numFrames(), 64);
}

TEST_F (SampleLoaderTest, UnusableFilesGiveNoSample)
{
    const auto valid = writeWav ("valid.wav", 48000.0, 16, constantPerChannel (2, 4000));

    const auto truncated = folder.getChildFile ("truncated.wav");
    {
        juce::MemoryBlock data;
        ASSERT_TRUE (valid.loadFileAsData (data));
        // Twenty bytes hold the 12-byte RIFF header and the first chunk's id and size, but nothing
        // of its body.
        ASSERT_TRUE (truncated.replaceWithData (data.getData(), 20));
    }

    const auto garbage = folder.getChildFile ("garbage.wav");
    ASSERT_TRUE (garbage.replaceWithText ("this is not a sound at all, only text with a sound's extension"));

    const auto empty = folder.getChildFile ("empty.flac");
    ASSERT_TRUE (empty.create());

    const auto directory = folder.getChildFile ("folder.wav");
    ASSERT_TRUE (directory.createDirectory());

    // Opening a FIFO for reading would wait for a writer forever.
    const auto fifo = folder.getChildFile ("fifo.wav");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    const auto device = folder.getChildFile ("zero.wav");
    // The link is created at `device` and points to /dev/zero, whose reads never come to an end.
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (device, true));

    for (const auto& file : { folder.getChildFile ("missing.wav"), truncated, garbage, empty, directory, fifo, device })
        EXPECT_EQ (loadSampleFile (file, formats), nullptr) << file.getFileName();

    // A link to a real sound file is fine.
    const auto link = folder.getChildFile ("link.wav");
    ASSERT_TRUE (valid.createSymbolicLink (link, true));
    EXPECT_NE (loadSampleFile (link, formats), nullptr);
}

// Patch offsets count from the chunk's id: 4 bytes of id, 4 of size and 2 of format put the
// channels at 10, and 2 more put the rate at 12.
TEST_F (SampleLoaderTest, HostileHeadersAreRefusedOrCapped)
{
    // fmt chunk: id, size, format, channels, rate, bytes per second, block align, bits.
    constexpr int channelsAt = 10, rateAt = 12;
    const auto audio = constantPerChannel (1, 1000);

    // The largest signed 32-bit value, one that reads as -1 when signed, one just above the
    // highest accepted rate, and zero.
    for (std::uint32_t rate : { 0x7FFFFFFFu, 0xFFFFFFFFu, 768001u, 0u })
    {
        const auto file = writeWav ("rate.wav", 8000.0, 16, audio);
        patch32 (file, "fmt ", rateAt, rate);
        EXPECT_EQ (loadSampleFile (file, formats), nullptr) << rate;
    }

    {
        const auto file = writeWav ("fastest.wav", 8000.0, 16, audio);
        patch32 (file, "fmt ", rateAt, 768000u);
        const auto sample = loadSampleFile (file, formats);
        ASSERT_NE (sample, nullptr);
        EXPECT_EQ (sample->sampleRate, 768000.0);
    }

    {
        // Claims four gigabytes of audio: only what the file holds is kept, never
        // 120 s of silence behind it.
        const auto file = writeWav ("length.wav", 8000.0, 16, audio);
        // The size field follows the four bytes of the id.
        patch32 (file, "data", 4, 0xFFFFFFFFu);
        const auto sample = loadSampleFile (file, formats);
        ASSERT_NE (sample, nullptr);
        EXPECT_EQ (sample->numFrames(), 1000);
        EXPECT_NEAR (sample->audio.getSample (0, 999), 0.1f, 1.0e-3f);
    }

    {
        // Thousands of channels: a frame wider than any decoder expects.
        const auto file = writeWav ("channels.wav", 8000.0, 16, audio);
        // 4000 channels of 16 bits make 8000 bytes a frame, while the file holds 2000 bytes of
        // sound. The data size is raised too, because the true one would claim less than a single
        // frame.
        patch16 (file, "fmt ", channelsAt, 4000);
        patch32 (file, "data", 4, 0xFFFFFFFFu);
        EXPECT_EQ (loadSampleFile (file, formats), nullptr);
    }
}

TEST_F (SampleLoaderTest, NonFiniteSamplesLoadAsSilence)
{
    juce::AudioBuffer<float> audio (1, 256);
    juce::FloatVectorOperations::fill (audio.getWritePointer (0), 0.5f, 256);
    const auto file = writeWav ("float.wav", 48000.0, 32, audio);

    // Bytes after the data chunk's id and size are the samples, four bytes each.
    const float bad[] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                        -std::numeric_limits<float>::infinity() };
    // Skips the 8 bytes of id and size and ten samples, so the three bad values replace frames 10
    // to 12. They are copied in the machine's own byte order, which must be little-endian to match
    // the file.
    patch (file, "data", 8 + 10 * 4, bad, sizeof (bad));

    const auto sample = loadSampleFile (file, formats);
    ASSERT_NE (sample, nullptr);

    // Exact comparison works because 0.5 is stored as a float without rounding. Frames 9 and 13
    // must come through untouched.
    for (int i = 0; i < sample->numFrames(); ++i)
        EXPECT_EQ (sample->audio.getSample (0, i), (i >= 10 && i < 13) ? 0.0f : 0.5f) << i;

    // An infinity counted as the peak would spoil the scaling of the other bins.
    EXPECT_EQ (sample->overview[0], 1.0f);
}

TEST (SampleOverview, ShortSoundsGiveEveryBinAFrame)
{
    Sample sample;
    sample.audio.setSize (1, 100);

    // Negative values show that a bin measures distance from zero, not the highest value.
    for (int i = 0; i < 100; ++i)
        sample.audio.setSample (0, i, -(float) (i + 1) / 200.0f); // loudest is the last, negative

    sample.computeOverview();

    // With fewer frames than bins, neighbours share a frame: bins 0 to 5 take frame 0 and give
    // 0.01, bin 6 takes frame 600 / 512 = 1 and gives 0.02, and bin 511 takes frame 99 and gives
    // 1.
    for (int j = 0; j < Sample::overviewBins; ++j)
        EXPECT_FLOAT_EQ (sample.overview[(size_t) j], (float) (j * 100 / 512 + 1) / 100.0f) << j;

    EXPECT_EQ (sample.overview.back(), 1.0f);
}

TEST (SampleOverview, SilenceAndEmptySoundsStayAtZero)
{
    Sample silent;
    silent.audio.setSize (2, 4800);
    silent.audio.clear();
    // The peak is zero here, and dividing by it would fill the bins with NaN, which fails the
    // comparison below.
    silent.computeOverview();

    Sample empty;
    // Filled beforehand, so zeros afterwards prove that old values are cleared even when there are
    // no frames.
    empty.overview.fill (0.7f);
    empty.computeOverview();

    for (const auto* sample : { &silent, &empty })
        for (float bin : sample->overview)
            EXPECT_EQ (bin, 0.0f);

    // A sample made elsewhere with 16 frames is not a playable sound.
    Sample tiny;
    // Only the length matters to these checks; the frames are left unset.
    tiny.audio.setSize (1, 16);
    EXPECT_FALSE (isLoaded (&tiny));
    tiny.audio.setSize (1, 17);
    EXPECT_TRUE (isLoaded (&tiny));
    EXPECT_FALSE (isLoaded (nullptr));
}
}
}
