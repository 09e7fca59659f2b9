// The first page of an Ogg Vorbis file: its identification header must name a
// sane stream before the decoder is given the file. The file must also be one
// stream, not a chain of them: the framework's reader takes its rate and channels
// from one link only, and the system's decoder, walking a chain whose later link
// is damaged, loses the headers it has read (tens of kilobytes per open).
#include "files/SoundFileHeaderChecks.h"

#include <algorithm>
#include <array>
#include <vector>

namespace vesk::tolvane
{
namespace
{
constexpr juce::int64 kPageHeader = 27;
constexpr std::uint8_t kFirstPageOfStream = 0x02;

// How far from the end the last page is looked for, and how many false starts
// (the capture pattern without a page behind it) are checked on the way. A real
// file ends in its last page (a tag of a few kilobytes may follow); past these
// bounds the file is refused. The bound also keeps the decoder's own search for
// the last page, which reads the tail again for every 64 KB it steps back, far
// inside the loader's reading budget.
constexpr juce::int64 kTailSearched = 256 * 1024;
constexpr int kMostFalseStarts = 64;

// The page checksum: CRC-32 with the polynomial 0x04c11db7, no reflection, no
// final inversion, taken with the checksum field itself as zeros.
std::uint32_t pageChecksum (const std::uint8_t* page, size_t size)
{
    static const auto table = []
    {
        std::array<std::uint32_t, 256> t {};

        for (std::uint32_t i = 0; i < 256; ++i)
        {
            auto r = i << 24;

            for (int bit = 0; bit < 8; ++bit)
                r = (r & 0x80000000u) != 0 ? (r << 1) ^ 0x04c11db7u : r << 1;

            t[i] = r;
        }

        return t;
    }();

    std::uint32_t crc = 0;

    for (size_t i = 0; i < size; ++i)
    {
        const auto byte = (i >= 22 && i < 26) ? std::uint8_t { 0 } : page[i];
        crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xff];
    }

    return crc;
}

struct Page
{
    std::uint32_t serial = 0;
    std::uint8_t type = 0;
    juce::int64 size = 0; // header, lacing values and body
};

// The page at `at` when one is there whole, with a right checksum, as the
// decoder would take it.
std::optional<Page> pageAt (HeaderFields& f, juce::int64 at)
{
    std::uint8_t header[kPageHeader];

    if (! f.read (at, header, (int) kPageHeader) || std::memcmp (header, "OggS", 4) != 0 || header[4] != 0)
        return std::nullopt;

    const int segments = header[26];
    std::uint8_t lacing[255];

    if (! f.read (at + kPageHeader, lacing, segments))
        return std::nullopt;

    juce::int64 body = 0;

    for (int i = 0; i < segments; ++i)
        body += lacing[i];

    const auto size = kPageHeader + segments + body;
    std::vector<std::uint8_t> whole ((size_t) size);

    if (! f.read (at, whole.data(), (int) size))
        return std::nullopt;

    const auto stored = (std::uint32_t) header[22] | ((std::uint32_t) header[23] << 8)
                      | ((std::uint32_t) header[24] << 16) | ((std::uint32_t) header[25] << 24);

    if (pageChecksum (whole.data(), whole.size()) != stored)
        return std::nullopt;

    return Page { (std::uint32_t) header[14] | ((std::uint32_t) header[15] << 8) | ((std::uint32_t) header[16] << 16)
                      | ((std::uint32_t) header[17] << 24),
                  header[5], size };
}

// The serial numbers of the streams that begin the file: the run of first pages
// at its start (more than one when streams are multiplexed).
std::vector<std::uint32_t> openingSerials (HeaderFields& f)
{
    std::vector<std::uint32_t> serials;

    for (juce::int64 at = 0; serials.size() < 16;)
    {
        // The type is looked at first: the page after the opening run, often
        // the large one of the codebooks, need not be read for that.
        if (const auto type = f.u8 (at + 5); ! type || (*type & kFirstPageOfStream) == 0)
            break;

        const auto page = pageAt (f, at);

        if (! page || (page->type & kFirstPageOfStream) == 0)
            break;

        serials.push_back (page->serial);
        at += page->size;
    }

    return serials;
}

// The serial number of the last whole page of the file, found as the decoder
// finds it: searching backwards from the end, past anything that is no page.
std::optional<std::uint32_t> lastPageSerial (HeaderFields& f)
{
    constexpr juce::int64 chunk = 65536;
    std::vector<std::uint8_t> bytes ((size_t) (chunk + 3));
    const auto lowest = std::max<juce::int64> (0, f.fileSize() - kTailSearched);
    int falseStarts = 0;

    for (juce::int64 end = f.fileSize(); end > lowest;)
    {
        const auto begin = std::max (lowest, end - chunk);
        const auto length = (int) (std::min (f.fileSize(), end + 3) - begin);

        if (! f.read (begin, bytes.data(), length))
            return std::nullopt;

        for (int i = length - 4; i >= 0; --i)
        {
            if (std::memcmp (bytes.data() + i, "OggS", 4) != 0)
                continue;

            if (const auto page = pageAt (f, begin + i))
                return page->serial;

            if (++falseStarts >= kMostFalseStarts)
                return std::nullopt;
        }

        end = begin;
    }

    return std::nullopt;
}

// One stream (or one group of multiplexed streams) from the first page to the
// last. The decoder looks for further links only when the last page belongs to
// none of the opening streams, so that is where a chain shows.
bool isOneStream (HeaderFields& f)
{
    const auto serials = openingSerials (f);
    const auto last = lastPageSerial (f);

    return ! serials.empty() && last && std::find (serials.begin(), serials.end(), *last) != serials.end();
}
}

std::optional<SoundFileShape> checkOggHeader (HeaderFields& f)
{
    // Page: "OggS", version, type (first page of a stream), granule, serial,
    // sequence, checksum, segment count, segment table; then the first packet.
    const auto version = f.u8 (4);
    const auto pageType = f.u8 (5);
    const auto segments = f.u8 (26);

    if (! f.isTag (0, "OggS") || ! version || *version != 0 || ! pageType || (*pageType & kFirstPageOfStream) == 0 || ! segments || *segments == 0)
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

    if (! isOneStream (f))
        return std::nullopt;

    // Every packet takes at least one byte and one lacing value, and gives at
    // most half a long block.
    const juce::int64 framesPerPacket = (juce::int64) 1 << (longExponent - 1);
    return SoundFileShape { (f.fileSize() / 2) * framesPerPacket, (juce::int64) *channels * 4, {} };
}
}
