// The metadata walk for FLAC files: the stream information block first, every
// block inside the file, and a length no greater than the frames that follow can hold.
#include "files/SoundFileHeaderChecks.h"

#include <algorithm>

namespace vesk::tolvane
{
namespace
{
constexpr std::uint32_t kStreamInfo = 0, kStreamInfoBytes = 34, kInvalidBlock = 127;

// The smallest frame: a six-byte header, one byte per channel's subframe and
// the two-byte checksum. Each frame holds at most the stream's largest block.
constexpr juce::int64 kSmallestFrameBytes = 9;

// An ID3v2 tag some taggers put in front of "fLaC"; the decoder skips it.
juce::int64 skipId3 (HeaderFields& f)
{
    if (! f.isTag (0, "ID3\x03") && ! f.isTag (0, "ID3\x04") && ! f.isTag (0, "ID3\x02"))
        return 0;

    std::uint8_t header[10];

    if (! f.read (0, header, 10))
        return -1;

    juce::int64 size = 0;

    for (int i = 6; i < 10; ++i)
    {
        if ((header[i] & 0x80) != 0)
            return -1;

        size = (size << 7) | header[i];
    }

    const bool footer = (header[5] & 0x10) != 0;
    return 10 + size + (footer ? 10 : 0);
}
}

std::optional<SoundFileShape> checkFlacHeader (HeaderFields& f)
{
    const auto start = skipId3 (f);

    if (start < 0 || ! f.isTag (start, "fLaC"))
        return std::nullopt;

    auto at = start + 4;
    std::uint8_t info[kStreamInfoBytes];
    bool last = false;

    for (bool first = true; ! last; first = false)
    {
        const auto header = f.u8 (at);
        const auto length = f.be24 (at + 1);

        if (! header || ! length)
            return std::nullopt;

        const auto type = *header & 0x7F;
        last = (*header & 0x80) != 0;

        if (type == kInvalidBlock || first != (type == kStreamInfo) || ! f.holds (at + 4, *length))
            return std::nullopt;

        if (first && (*length != kStreamInfoBytes || ! f.read (at + 4, info, (int) kStreamInfoBytes)))
            return std::nullopt;

        at += 4 + *length;
    }

    const auto field = [&] (int firstBit, int bits)
    {
        std::uint64_t value = 0;

        for (int bit = firstBit; bit < firstBit + bits; ++bit)
            value = (value << 1) | (std::uint64_t) ((info[bit / 8] >> (7 - bit % 8)) & 1);

        return value;
    };

    const auto smallestBlock = field (0, 16);
    const auto largestBlock = field (16, 16);
    const auto rate = field (80, 20);
    const auto channels = field (100, 3) + 1;
    const auto bits = field (103, 5) + 1;
    const auto frames = (juce::int64) field (108, 36);

    // A stream of unknown length (0) is measured by decoding all of it: refused.
    if (smallestBlock < 16 || largestBlock < smallestBlock || bits < 4 || ! isAcceptedRate ((double) rate)
        || frames < kShortestSoundFile)
        return std::nullopt;

    const auto frameCount = (f.fileSize() - at) / kSmallestFrameBytes;
    const auto held = frameCount * (juce::int64) largestBlock;
    return SoundFileShape { std::min (frames, held), (juce::int64) channels * std::max<juce::int64> (4, (juce::int64) (bits + 7) / 8), {} };
}
}
