#include "files/SoundFileOpen.h"

#include "files/SoundFileChecks.h"

#include <algorithm>
#include <cmath>

namespace vesk::tolvane
{
namespace
{
// However well a file is made, its decode gets this long.
constexpr double kMostDecodeSeconds = 10.0;

// Reading `frames` may take this many times the bytes they can fill (a decoder
// looks ahead or starts again), plus this much for headers and tables.
constexpr juce::int64 kReadAgainFactor = 2;
constexpr juce::int64 kHeaderSlackBytes = 4 << 20;

constexpr int kBufferBytes = 16384;
}

OpenedSoundFile openSoundFile (const juce::File& file, juce::AudioFormatManager& formats, double seconds,
                               std::function<bool()> shouldStop)
{
    OpenedSoundFile opened;

    for (int i = 0; i < formats.getNumKnownFormats(); ++i)
    {
        auto* format = formats.getKnownFormat (i);

        if (! format->canHandleFile (file))
            continue;

        auto stream = GuardedFileStream::open (file);

        if (stream == nullptr)
            return opened; // gone, unreadable or not a regular file: no format will do

        stream->limit (kReadAgainFactor * stream->getTotalLength() + kHeaderSlackBytes, kMostDecodeSeconds, shouldStop);
        const auto shape = checkSoundFileHeader (*stream, kindOf (*format));

        if (! shape || ! stream->setPosition (0))
            continue;

        for (const auto at : shape->hiddenChunks)
            stream->hide (at, "JUNK");

        // Decoders read headers a few bytes at a time: a buffer saves a call per field.
        auto* guarded = stream.get();
        auto buffered = std::make_unique<juce::BufferedInputStream> (stream.release(), kBufferBytes, true);
        std::unique_ptr<juce::AudioFormatReader> reader (format->createReaderFor (buffered.get(), false));

        if (reader == nullptr)
            continue; // the streams are still ours and are closed here

        buffered.release(); // the reader owns it now

        if (! hasUsableHeader (*reader) || guarded->wasCut())
            return opened;

        const auto rate = reader->sampleRate;
        const auto wanted = (juce::int64) std::floor (rate * std::max (0.0, seconds));
        const auto whole = std::min (reader->lengthInSamples, shape->mostFrames);
        const auto frames = std::min (whole, wanted);

        if (frames < kShortestSoundFile)
            return opened;

        // Now that the length is known, the decode's own limits.
        guarded->limit (0, kMostDecodeSeconds, std::move (shouldStop));
        opened.frameBytes = shape->frameBytes;
        opened.readBeforeDecoding = guarded->bytesRead();
        opened.reader = std::move (reader);
        opened.stream = guarded;
        opened.frames = frames;
        opened.wholeFrames = whole;
        opened.allowFrames (std::min<juce::int64> (frames, OpenedSoundFile::framesPerPiece));
        return opened;
    }

    return opened;
}

void OpenedSoundFile::allowFrames (juce::int64 framesDecoded)
{
    const auto sound = frameBytes > 0 ? framesDecoded * frameBytes : stream->getTotalLength();
    stream->setByteBudget (readBeforeDecoding + kReadAgainFactor * sound + kHeaderSlackBytes);
}
}
