/*
 * Encodes synthetic tones as mp3, m4a and caf in a scratch folder, then reads them back through
 * JUCE readers and the sample loader. The fixture gives each test its own folder and format
 * manager: make writes a file there and open asks the manager for a reader. Most checks measure
 * level, pitch and length instead of comparing with the source samples. The remaining tests cover
 * how much is read, seeking, damaged or foreign data, stream ownership and file extensions.
 */
#include "processor/FfmpegAudioFormat.h"

#include "engine/sounds/SampleLoader.h"
#include "tests/processor/EncodedSoundFile.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
namespace ffmpeg_audio_format_test
{
namespace
{
using vesk::test::Encoding;

constexpr double kTwoPi = 6.283185307179586;

// The leading double keeps the whole product in floating point, so frame / sampleRate is never an
// integer division. Phase comes straight from the frame index, so no error builds up over long
// files.
float sine (double frequency, int sampleRate, int frame, float amplitude = 0.5f)
{
    return amplitude * (float) std::sin (kTwoPi * frequency * frame / sampleRate);
}

// Zero counts as positive, so a run of silence gives no crossings, and neither does a count below
// 2. A sine crosses twice per cycle: 441 Hz over 36000 frames at 44100 is 360 cycles, so about 720
// crossings.
int zeroCrossings (const float* samples, int count)
{
    int crossings = 0;

    for (int i = 1; i < count; ++i)
        if ((samples[i - 1] < 0.0f) != (samples[i] < 0.0f))
            ++crossings;

    return crossings;
}

float rms (const float* samples, int count)
{
    double sum = 0.0;

    for (int i = 0; i < count; ++i)
        sum += (double) samples[i] * samples[i];

    // The floor of 1 makes an empty range give 0 instead of dividing by zero.
    return (float) std::sqrt (sum / std::max (count, 1));
}

// Counts what the reader pulls from the file, to see how far it decodes.
class CountingStream final : public juce::InputStream
{
public:
    // The counter is shared because the stream ends up owned by the reader, while the test still
    // needs the total.
    CountingStream (const juce::File& file, std::shared_ptr<juce::int64> bytesRead)
        : inner (file), counter (std::move (bytesRead)) {}

    juce::int64 getTotalLength() override { return inner.getTotalLength(); }
    bool isExhausted() override { return inner.isExhausted(); }
    juce::int64 getPosition() override { return inner.getPosition(); }
    bool setPosition (juce::int64 position) override { return inner.setPosition (position); }

    int read (void* destination, int bytes) override
    {
        // A negative result adds nothing to the total but reaches the caller unchanged.
        const int got = inner.read (destination, bytes);
        *counter += std::max (got, 0);
        return got;
    }

private:
    juce::FileInputStream inner;
    std::shared_ptr<juce::int64> counter;
};

class FfmpegAudioFormatTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = vesk::test::scratchFolder().getNonexistentChildFile ("vesk-ffmpeg", {});
        // A fatal failure here makes GoogleTest skip the test body, so no test runs without its
        // folder.
        ASSERT_TRUE (folder.createDirectory());
        // A new manager knows no formats; without this, open would return null for every file.
        vesk::tolvane::registerSoundFileFormats (formats);
    }

    void TearDown() override { folder.deleteRecursively(); }

    // The signal is called with the channel first, then the frame. A failed write is recorded but
    // does not stop the test, since ASSERT cannot be used in a function that returns a value.
    juce::File make (const juce::String& name, Encoding encoding, int rate, int channels, int frames,
                     const std::function<float (int, int)>& signal)
    {
        auto file = folder.getChildFile (name);
        EXPECT_TRUE (vesk::test::writeEncodedFile (file, encoding, rate, channels, frames, signal)) << name;
        return file;
    }

    std::unique_ptr<juce::AudioFormatReader> open (const juce::File& file)
    {
        return std::unique_ptr<juce::AudioFormatReader> (formats.createReaderFor (file));
    }

    juce::File folder;
    juce::AudioFormatManager formats;
};

struct Kind
{
    const char* extension;
    Encoding encoding;
    int lengthSlack; // frames the codec may add or lose at the ends
};

// A slack of 0 demands the exact length from m4a and caf; mp3 may be off by up to 1152 frames.
const Kind kKinds[] = { { "mp3", Encoding::mp3, 1152 }, { "m4a", Encoding::m4a, 0 }, { "caf", Encoding::caf, 0 } };

TEST_F (FfmpegAudioFormatTest, DecodesEachKindToFloatWithItsRateLengthAndChannels)
{
    constexpr int rate = 44100;
    constexpr int frames = rate;

    for (const auto& kind : kKinds)
    {
        for (int channels : { 1, 2 })
        {
            SCOPED_TRACE (juce::String (kind.extension) + " " + juce::String (channels));
            // The channel count in the name keeps the mono and stereo files apart. The right
            // channel is an octave above the left, so swapped or duplicated channels show up as
            // 1440 against 720 crossings.
            const auto file = make ("tone" + juce::String (channels) + "." + kind.extension, kind.encoding, rate, channels,
                                    frames, [] (int channel, int i) { return sine (channel == 0 ? 441.0 : 882.0, rate, i); });
            const auto reader = open (file);
            ASSERT_NE (reader, nullptr);
            EXPECT_EQ (reader->sampleRate, rate);
            EXPECT_EQ ((int) reader->numChannels, channels);
            EXPECT_NEAR ((double) reader->lengthInSamples, frames, kind.lengthSlack);
            EXPECT_TRUE (reader->usesFloatingPointData);

            juce::AudioBuffer<float> audio (channels, frames);
            ASSERT_TRUE (reader->read (&audio, 0, frames, 0, true, true));

            // Skip the codecs' ramps at both ends; the middle is the tone.
            const int from = 4000, count = 36000;
            const auto* left = audio.getReadPointer (0) + from;
            EXPECT_NEAR (rms (left, count), 0.5f / std::sqrt (2.0f), 0.02f);
            EXPECT_NEAR (zeroCrossings (left, count), 2 * 441 * count / rate, 4);

            if (channels == 2)
            {
                EXPECT_NEAR (zeroCrossings (audio.getReadPointer (1) + from, count), 2 * 882 * count / rate, 4);
            }
        }
    }
}

TEST_F (FfmpegAudioFormatTest, ReadsOnlyAsFarAsAsked)
{
    // Two and a half minutes at a low rate: the loader's two minutes must not decode the rest.
    constexpr int rate = 8000;
    const auto file = make ("long.mp3", Encoding::mp3, rate, 1, rate * 150, [] (int, int i) { return sine (200.0, rate, i); });

    auto bytesRead = std::make_shared<juce::int64> (0);
    vesk::tolvane::FfmpegAudioFormat format;
    // The reader takes over the raw stream; passing true also has it deleted if opening fails.
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (new CountingStream (file, bytesRead), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_NEAR ((double) reader->lengthInSamples, rate * 150, 1200);

    juce::AudioBuffer<float> audio (1, rate * 2);
    ASSERT_TRUE (reader->read (&audio, 0, rate * 2, 0, true, false));
    // The count includes opening the file. Two of 150 seconds is about 1/75 of the data, so 1/20
    // leaves room for headers and reading ahead, but not for a scan of the whole file.
    EXPECT_LT (*bytesRead, file.getSize() / 20);

    const auto sample = vesk::tolvane::loadSampleFile (file, formats);
    ASSERT_NE (sample, nullptr);
    EXPECT_EQ (sample->numFrames(), rate * 120);
    EXPECT_EQ (sample->name, "long");
    // Half a second from second 119 lies just inside the two-minute limit, so this shows the
    // sample holds sound to its end. The tone's level is about 0.35.
    EXPECT_GT (rms (sample->audio.getReadPointer (0) + rate * 119, rate / 2), 0.3f);
}

TEST_F (FfmpegAudioFormatTest, OffersOnlyTheFirstTwoOfManyChannels)
{
    constexpr int rate = 48000;
    // Channels peak at 0.1, 0.2 and so on up to 0.6, so the peaks below tell the first two
    // channels from a mixdown or a different pair.
    const auto file = make ("six.caf", Encoding::caf, rate, 6, 4800,
                            [] (int channel, int i) { return sine (480.0, rate, i, 0.1f * (float) (channel + 1)); });
    const auto reader = open (file);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 2u);

    const auto sample = vesk::tolvane::loadSampleFile (file, formats);
    ASSERT_NE (sample, nullptr);
    ASSERT_EQ (sample->audio.getNumChannels(), 2);
    EXPECT_NEAR (sample->audio.getMagnitude (0, 0, 4800), 0.1f, 0.002f);
    EXPECT_NEAR (sample->audio.getMagnitude (1, 0, 4800), 0.2f, 0.002f);
}

TEST_F (FfmpegAudioFormatTest, ReadingBackwardsGivesTheSameAudioAsAFreshReader)
{
    constexpr int rate = 22050;
    const auto file = make ("seek.m4a", Encoding::m4a, rate, 1, rate, [] (int, int i) { return sine (300.0, rate, i); });

    juce::AudioBuffer<float> first (1, 1000), again (1, 1000), later (1, 1000);
    {
        const auto reader = open (file);
        ASSERT_NE (reader, nullptr);
        reader->read (&first, 0, 1000, 0, true, false);
    }
    const auto reader = open (file);
    ASSERT_NE (reader, nullptr);
    // Reading far ahead first forces the next read to go back to the start.
    reader->read (&later, 0, 1000, 15000, true, false);
    reader->read (&again, 0, 1000, 0, true, false);

    // Equality is exact: nothing left over from the later position may alter the samples.
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ (first.getSample (0, i), again.getSample (0, i)) << i;

    // Guards against a later read that was only silence, which would make the comparison prove
    // little.
    EXPECT_GT (later.getMagnitude (0, 0, 1000), 0.4f);
}

TEST_F (FfmpegAudioFormatTest, TruncatedFileReadsSilenceWhereTheDataEnds)
{
    constexpr int rate = 44100;
    const auto whole = make ("whole.mp3", Encoding::mp3, rate, 1, rate * 2, [] (int, int i) { return sine (441.0, rate, i); });
    juce::MemoryBlock bytes;
    ASSERT_TRUE (whole.loadFileAsData (bytes));
    const auto cut = folder.getChildFile ("cut.mp3");
    // Half the bytes hold roughly the first of the two seconds.
    ASSERT_TRUE (cut.replaceWithData (bytes.getData(), bytes.getSize() / 2));

    const auto reader = open (cut);
    ASSERT_NE (reader, nullptr);
    const int frames = (int) reader->lengthInSamples;
    juce::AudioBuffer<float> audio (1, frames);
    ASSERT_TRUE (reader->read (&audio, 0, frames, 0, true, false));
    EXPECT_GT (audio.getMagnitude (0, 0, rate / 2), 0.4f);

    // The reported length may or may not still cover the lost part. If it does, everything from
    // 1.5 seconds (frame 66150) must be silent; the half second before that is left unchecked
    // because the cut does not fall at an exact time.
    if (frames > rate * 3 / 2)
    {
        EXPECT_EQ (audio.getMagnitude (0, rate * 3 / 2, frames - rate * 3 / 2), 0.0f);
    }
}

TEST_F (FfmpegAudioFormatTest, GivesNoReaderForWhatItCannotRead)
{
    const auto good = make ("good.caf", Encoding::caf, 44100, 1, 4410, [] (int, int i) { return sine (441.0, 44100, i); });
    juce::MemoryBlock goodBytes;
    ASSERT_TRUE (good.loadFileAsData (goodBytes));

    juce::MemoryBlock wavBytes;
    {
        // The scope matters: destroying the writer completes the header and flushes its stream
        // before wavBytes is used.
        juce::WavAudioFormat wav;
        auto* stream = new juce::MemoryOutputStream (wavBytes, false);
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream, 44100.0, 1, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        juce::AudioBuffer<float> tone (1, 4410);
        tone.clear();
        writer->writeFromAudioSampleBuffer (tone, 0, 4410);
    }

    // The fixed seed gives the same noise on every run.
    juce::Random random (7);
    juce::MemoryBlock noise (65536);

    for (size_t i = 0; i < noise.getSize(); ++i)
        noise[i] = (char) random.nextInt (256);

    const struct
    {
        const char* name;
        juce::MemoryBlock bytes;
    } cases[] = {
        { "empty.m4a", {} },
        { "text.mp3", juce::MemoryBlock ("not a sound at all\n", 19) },
        { "noise.mp3", noise },
        { "noise.m4a", noise },
        { "header.caf", juce::MemoryBlock (goodBytes.getData(), 40) },
        { "wave.caf", wavBytes },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = folder.getChildFile (c.name);
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));
        EXPECT_EQ (open (file), nullptr);
        EXPECT_EQ (vesk::tolvane::loadSampleFile (file, formats), nullptr);
    }

    // A stream that is not taken stays the caller's.
    vesk::tolvane::FfmpegAudioFormat format;
    // The stream refers to wavBytes without copying, so the block must outlive it.
    auto stream = std::make_unique<juce::MemoryInputStream> (wavBytes, false);
    // With false, a refusal must leave the stream alone; deleting it would free it a second time
    // when the unique_ptr goes.
    EXPECT_EQ (format.createReaderFor (stream.get(), false), nullptr);
    EXPECT_EQ (stream->getTotalLength(), (juce::int64) wavBytes.getSize());
}

TEST_F (FfmpegAudioFormatTest, HandlesExactlyItsThreeExtensions)
{
    vesk::tolvane::FfmpegAudioFormat format;

    // These files are not created, so the answer has to come from the name, whatever its case.
    for (const char* name : { "a.mp3", "b.M4A", "c.caf" })
        EXPECT_TRUE (format.canHandleFile (juce::File ("/tmp/" + juce::String (name)))) << name;

    for (const char* name : { "a.wav", "b.mp4", "c.aac", "d.ogg" })
        EXPECT_FALSE (format.canHandleFile (juce::File ("/tmp/" + juce::String (name)))) << name;
}
}
} // namespace ffmpeg_audio_format_test
}
