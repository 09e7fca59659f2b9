// One header walk per container; checkSoundFileHeader picks among them.
#pragma once

#include "files/HeaderFields.h"
#include "files/SoundFileChecks.h"

namespace vesk::tolvane
{
std::optional<SoundFileShape> checkWavHeader (HeaderFields& fields);
std::optional<SoundFileShape> checkAiffHeader (HeaderFields& fields);
std::optional<SoundFileShape> checkFlacHeader (HeaderFields& fields);
std::optional<SoundFileShape> checkOggHeader (HeaderFields& fields);

// The frames a compressed file of `fileBytes` can hold when every byte could
// stand for at most `framesPerByte` frames.
inline juce::int64 mostCompressedFrames (juce::int64 fileBytes, juce::int64 framesPerByte)
{
    return fileBytes > 0 ? fileBytes * framesPerByte : 0;
}

inline bool isAcceptedRate (double rate)
{
    return rate > 0.0 && rate <= kHighestSampleRate;
}

inline bool isAcceptedChannelCount (std::uint32_t channels)
{
    return channels > 0 && channels <= kMostChannels;
}
}
