/*
 * Holds the checks made around a decoder: on the path, on the format and header bytes, and on the
 * reader's reported values. kindOf turns a format object into the kind by which
 * checkSoundFileHeader picks its walker, while hasUsableHeader judges the figures a reader
 * reports.
 */
#include "files/SoundFileChecks.h"

#include "files/SoundFileHeaderChecks.h"

#include <cmath>
#include <sys/stat.h>

namespace vesk::tolvane
{
namespace
{
// A decoder of the program's own may meet a file whose every byte stands for
// thousands of frames (a lossy codec's silence); this bounds what its header may claim.
constexpr juce::int64 kMostFramesPerCompressedByte = 4096;
}

bool isRegularFile (const juce::File& file)
{
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file passes; a path that cannot be
    // examined gives false.
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}

bool hasUsableHeader (const juce::AudioFormatReader& reader)
{
    const double rate = reader.sampleRate;
    return std::isfinite (rate) && isAcceptedRate (rate)
        && isAcceptedChannelCount (reader.numChannels)
        && reader.lengthInSamples >= kShortestSoundFile;
}

SoundFileKind kindOf (const juce::AudioFormat& format)
{
    // The cast also matches classes derived from the format, which are then walked as that
    // container.
    if (dynamic_cast<const juce::WavAudioFormat*> (&format) != nullptr)
        return SoundFileKind::wav;

    if (dynamic_cast<const juce::AiffAudioFormat*> (&format) != nullptr)
        return SoundFileKind::aiff;

    if (dynamic_cast<const juce::FlacAudioFormat*> (&format) != nullptr)
        return SoundFileKind::flac;

    if (dynamic_cast<const juce::OggVorbisAudioFormat*> (&format) != nullptr)
        return SoundFileKind::ogg;

    return SoundFileKind::other;
}

std::optional<SoundFileShape> checkSoundFileHeader (juce::InputStream& stream, SoundFileKind kind)
{
    HeaderFields fields (stream);

    switch (kind)
    {
        case SoundFileKind::wav:  return checkWavHeader (fields);
        case SoundFileKind::aiff: return checkAiffHeader (fields);
        case SoundFileKind::flac: return checkFlacHeader (fields);
        case SoundFileKind::ogg:  return checkOggHeader (fields);
        case SoundFileKind::other: break;
    }

    // No header is walked for this kind, so the minimum is applied to the file's bytes, not its
    // frames, and the bound below rests on file size alone.
    if (fields.fileSize() < kShortestSoundFile)
        return std::nullopt;

    return SoundFileShape { mostCompressedFrames (fields.fileSize(), kMostFramesPerCompressedByte), 0, {} };
}
}
