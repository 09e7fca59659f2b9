// What any reader of an outside sound file checks before trusting it: only regular
// files are opened, a header is walked before the framework's decoders see it, and
// a header's rate, channel count and length must be sane before they decide how
// much is allocated or decoded.
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <optional>
#include <vector>

namespace vesk::tolvane
{
// Shorter sounds are not worth a thread or a stone.
inline constexpr juce::int64 kShortestSoundFile = 64;

// The widest sound any reader is given: a frame wider than the decoders' fixed
// scratch space makes some of them spin forever.
inline constexpr unsigned int kMostChannels = 64;
inline constexpr double kHighestSampleRate = 768000.0;

// True for a regular file (never a directory, FIFO or device, which could block).
bool isRegularFile (const juce::File& file);

// A header is untrusted: a rate that is not finite, not positive or above 768 kHz,
// no channels or more than 64, or fewer than 64 frames, is refused.
bool hasUsableHeader (const juce::AudioFormatReader& reader);

// The kinds of container whose headers are walked byte by byte; `other` is a
// decoder of the program's own that checks what it reads itself.
enum class SoundFileKind
{
    wav,
    aiff,
    flac,
    ogg,
    other
};

SoundFileKind kindOf (const juce::AudioFormat& format);

// What a header that passed its checks says about the sound behind it.
struct SoundFileShape
{
    // The most frames the file can really hold, whatever its header claims.
    juce::int64 mostFrames = 0;
    // Bytes one frame of every channel can take in the file at most (0: unknown),
    // which bounds how much a decode of so many frames may read.
    juce::int64 frameBytes = 0;
    // Offsets of chunk ids the decoder is to see as padding ("JUNK"): chunks it
    // would otherwise hand to a parser that cannot take hostile input.
    std::vector<juce::int64> hiddenChunks;
};

// Walks the header in `stream` (read from its start, position left anywhere):
// for WAV, AIFF, FLAC and Ogg every chunk or block must lie inside the file, the
// bits per sample be among those the format allows, channels and rate within the
// caps above, and every count of cue points, loops, markers or notes fit inside
// its chunk. Nothing when the header breaks a rule.
std::optional<SoundFileShape> checkSoundFileHeader (juce::InputStream& stream, SoundFileKind kind);
}
