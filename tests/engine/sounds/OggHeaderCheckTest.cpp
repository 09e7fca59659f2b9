#include "engine/sounds/SampleLoader.h"
#include "files/GuardedFileStream.h"
#include "files/SoundFileChecks.h"
#include "tests/engine/BoundedRun.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace
{
namespace ogg_header_check_test
{
namespace
{
using namespace vesk::tolvane;

// One Ogg Vorbis stream of `frames` frames of a quiet tone, as the framework's
// writer makes it (each stream with a serial number of its own).
juce::MemoryBlock oggStream (int channels, int frames)
{
    juce::MemoryBlock bytes;
    auto* out = new juce::MemoryOutputStream (bytes, false);
    juce::OggVorbisAudioFormat ogg;
    std::unique_ptr<juce::AudioFormatWriter> writer (ogg.createWriterFor (out, 44100.0, (unsigned int) channels, 16, {}, 5));

    if (writer == nullptr)
    {
        delete out;
        return {};
    }

    juce::AudioBuffer<float> audio (channels, frames);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            audio.setSample (c, i, 0.25f * std::sin (0.03f * (float) i));

    writer->writeFromAudioSampleBuffer (audio, 0, frames);
    writer.reset(); // flushes the last page and lets go of the stream
    return bytes;
}

// The bytes from the first page up to (not including) the second one.
juce::MemoryBlock firstPageOf (const juce::MemoryBlock& stream)
{
    const auto* bytes = static_cast<const std::uint8_t*> (stream.getData());
    const int segments = bytes[26];
    size_t size = 27 + (size_t) segments;

    for (int i = 0; i < segments; ++i)
        size += bytes[27 + i];

    return { bytes, size };
}

juce::MemoryBlock joined (std::initializer_list<juce::MemoryBlock> parts)
{
    juce::MemoryOutputStream out;

    for (const auto& part : parts)
        out << part;

    return out.getMemoryBlock();
}

std::uint32_t serialOf (const juce::MemoryBlock& stream)
{
    const auto* bytes = static_cast<const std::uint8_t*> (stream.getData());
    return (std::uint32_t) bytes[14] | ((std::uint32_t) bytes[15] << 8) | ((std::uint32_t) bytes[16] << 16)
         | ((std::uint32_t) bytes[17] << 24);
}

bool headerAccepted (const juce::MemoryBlock& file)
{
    juce::MemoryInputStream stream (file, false);
    return checkSoundFileHeader (stream, SoundFileKind::ogg).has_value();
}

// A chain of streams in one file (or a chain whose later link is broken) never
// reaches the decoder: the framework's reader takes one link's rate and channels
// for the whole file, and the system's decoder loses memory on a damaged chain.
// One stream, with or without something after its last page, still passes.
TEST (OggHeaderCheck, OnlyOneStreamFromFirstPageToLastReachesTheDecoder)
{
    const auto mono = oggStream (1, 6000);
    const auto stereo = oggStream (2, 6000);
    const auto third = oggStream (1, 3000);
    ASSERT_GT (mono.getSize(), 100u);
    ASSERT_GT (stereo.getSize(), 100u);
    ASSERT_NE (serialOf (mono), serialOf (stereo));
    ASSERT_NE (serialOf (stereo), serialOf (third));

    juce::MemoryBlock junk (300);
    junk.fillWith (0x5a);
    juce::MemoryBlock longJunk (512 * 1024);
    longJunk.fillWith (0x5a);

    const struct
    {
        const char* what;
        juce::MemoryBlock file;
        bool accepted;
    } cases[] = {
        { "one stream", mono, true },
        { "one stream, then bytes that are no page", joined ({ mono, junk }), true },
        { "two streams chained", joined ({ mono, stereo }), false },
        { "a chain whose last link is only its first page", joined ({ mono, stereo, firstPageOf (third) }), false },
        { "one stream, then half a megabyte that is no page", joined ({ mono, longJunk }), false },
    };

    const auto folder = vesk::test::scratchFolder().getNonexistentChildFile ("ogg chains", {}, false);
    ASSERT_TRUE (folder.createDirectory());
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    for (const auto& c : cases)
    {
        EXPECT_EQ (headerAccepted (c.file), c.accepted) << c.what;

        const auto file = folder.getChildFile (juce::String (c.what) + ".ogg");
        ASSERT_TRUE (file.replaceWithData (c.file.getData(), c.file.getSize()));
        EXPECT_EQ (loadSampleFile (file, formats) != nullptr, c.accepted) << c.what;
    }

    folder.deleteRecursively();
}

// A read that a limit ends is an error to the system's decoder, not the end of
// the file: taking it for the end, its search for the last page (which reads the
// tail again for every step back, so a long tail of junk outruns the reading
// budget) started over from the top for ever.
TEST (OggHeaderCheck, ADecoderWhoseReadsAreCutGivesUp)
{
    juce::MemoryBlock junk (1000 * 1024);
    junk.fillWith (0x5a);
    const auto bytes = joined ({ oggStream (1, 6000), junk });
    const auto file = vesk::test::scratchFolder().getNonexistentChildFile ("long tail", ".ogg", false);
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

    // The loader's own budget, straight to the framework's reader (the header
    // check would refuse this file before it).
    const auto run = vesk::test::runBounded ([&file]
    {
        auto stream = GuardedFileStream::open (file);

        if (stream == nullptr)
            return 1;

        stream->limit (2 * stream->getTotalLength() + (4 << 20), 3600.0, {});
        juce::OggVorbisAudioFormat ogg;
        std::unique_ptr<juce::AudioFormatReader> reader (
            ogg.createReaderFor (new juce::BufferedInputStream (stream.release(), 16384, true), true));
        return 0;
    }, 60.0);

    EXPECT_TRUE (run.exited) << "still searching after " << run.seconds << " s";
    EXPECT_EQ (run.exitCode, 0);
    file.deleteFile();
}
}
} // namespace ogg_header_check_test
}
