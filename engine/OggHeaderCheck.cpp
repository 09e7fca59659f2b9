// The first page of an Ogg Vorbis file: its identification header must name a
// sane stream before the decoder is given the file.
#include "engine/SoundFileHeaderChecks.h"

namespace vesk::tolvane
{
std::optional<SoundFileShape> checkOggHeader (HeaderFields& f)
{
    // Page: "OggS", version, type (first page of a stream), granule, serial,
    // sequence, checksum, segment count, segment table; then the first packet.
    const auto version = f.u8 (4);
    const auto pageType = f.u8 (5);
    const auto segments = f.u8 (26);

    if (! f.isTag (0, "OggS") || ! version || *version != 0 || ! pageType || (*pageType & 0x02) == 0 || ! segments || *segments == 0)
        return std::nullopt;

    const auto packet = 27 + (juce::int64) *segments;
    std::uint8_t kind[7];

    if (! f.read (packet, kind, 7) || kind[0] != 1 || std::memcmp (kind + 1, "vorbis", 6) != 0)
        return std::nullopt;

    const auto vorbisVersion = f.le32 (packet + 7);
    const auto channels = f.u8 (packet + 11);
    const auto rate = f.le32 (packet + 12);
    const auto blockSizes = f.u8 (packet + 28);
    const auto framing = f.u8 (packet + 29);

    if (! vorbisVersion || *vorbisVersion != 0 || ! channels || ! rate || ! blockSizes || ! framing || (*framing & 1) == 0)
        return std::nullopt;

    const auto shortExponent = *blockSizes & 0x0F;
    const auto longExponent = *blockSizes >> 4;

    if (! isAcceptedChannelCount (*channels) || ! isAcceptedRate ((double) *rate)
        || shortExponent < 6 || longExponent > 13 || shortExponent > longExponent)
        return std::nullopt;

    // Every packet takes at least one byte and one lacing value, and gives at
    // most half a long block.
    const juce::int64 framesPerPacket = (juce::int64) 1 << (longExponent - 1);
    return SoundFileShape { (f.fileSize() / 2) * framesPerPacket, (juce::int64) *channels * 4, {} };
}
}
