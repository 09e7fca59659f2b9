// The RIFF walk for WAV and RF64 files, step for step the framework reader's own,
// so that no chunk it will parse escapes the checks.
#include "files/SoundFileHeaderChecks.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace vesk::tolvane
{
namespace
{
constexpr std::uint32_t kPcm = 1, kFloat = 3, kExtensible = 0xFFFE;

struct Format
{
    std::uint32_t channels = 0;
    std::uint32_t bits = 0;
};

std::optional<Format> checkFormatChunk (HeaderFields& f, juce::int64 body, std::uint32_t length)
{
    if (length < 16)
        return std::nullopt;

    auto tag = f.le16 (body);
    const auto channels = f.le16 (body + 2);
    const auto rate = f.le32 (body + 4);
    const auto bits = f.le16 (body + 14);

    if (! tag || ! channels || ! rate || ! bits)
        return std::nullopt;

    if (*tag == kExtensible)
    {
        // The sub-format's first field is the real tag (PCM or float).
        if (length < 40)
            return std::nullopt;

        tag = f.le32 (body + 24);

        if (! tag)
            return std::nullopt;
    }

    const bool pcm = *tag == kPcm && (*bits == 8 || *bits == 16 || *bits == 24 || *bits == 32);
    const bool floating = *tag == kFloat && (*bits == 32 || *bits == 64);

    if (! (pcm || floating) || ! isAcceptedChannelCount (*channels) || ! isAcceptedRate ((double) *rate))
        return std::nullopt;

    return Format { *channels, *bits };
}

bool cueFits (HeaderFields& f, juce::int64 body, std::uint32_t length)
{
    const auto count = length >= 4 ? f.le32 (body) : std::nullopt;
    return count && (std::uint64_t) *count * 24 <= length - 4;
}

bool loopsFit (HeaderFields& f, juce::int64 body, std::uint32_t length)
{
    const auto count = length >= 36 ? f.le32 (body + 28) : std::nullopt;
    return count && (std::uint64_t) *count * 24 <= length - 36;
}

// A LIST chunk's sub-chunks must each lie inside it: the framework walks the
// "adtl" list and reads a text of every label, note and region by its own size.
bool listFits (HeaderFields& f, juce::int64 body, std::uint32_t length)
{
    if (length < 4)
        return false;

    const auto end = body + length;

    if (f.isTag (body, "INFO") || f.isTag (body, "info"))
        return true; // read only as far as the chunk's end

    if (! f.isTag (body, "adtl"))
        return true;

    for (auto at = body + 4; at < end;)
    {
        const auto size = at + 8 <= end ? f.le32 (at + 4) : std::nullopt;

        if (! size || *size > end - at - 8)
            return false;

        const bool label = f.isTag (at, "labl") || f.isTag (at, "note");

        if ((label && *size < 4) || (f.isTag (at, "ltxt") && *size < 20))
            return false;

        at += 8 + *size + (*size & 1);
    }

    return true;
}
}

std::optional<SoundFileShape> checkWavHeader (HeaderFields& f)
{
    const auto size = f.fileSize();
    const bool rf64 = f.isTag (0, "RF64");

    if (! (rf64 || f.isTag (0, "RIFF")) || ! f.isTag (8, "WAVE"))
        return std::nullopt;

    juce::int64 end = 0;
    juce::int64 at = 12;
    std::optional<std::uint64_t> wideDataLength;

    if (rf64)
    {
        const auto length = f.le32 (16);
        const auto riff = f.le64 (20);
        wideDataLength = f.le64 (28);

        if (! f.isTag (12, "ds64") || ! length || *length < 28 || ! riff || ! wideDataLength
            || ! f.holds (20, *length) || *riff > (std::uint64_t) size)
            return std::nullopt;

        end = (juce::int64) *riff + 8;
        at = 20 + *length + (*length & 1);
    }
    else
    {
        end = (juce::int64) *f.le32 (4) + 8;
    }

    end = std::min (end, size);
    std::optional<Format> format;
    juce::int64 dataStart = -1, dataBytes = 0;

    std::vector<juce::int64> hidden;

    // A tail too short for a chunk header is left alone, as the framework's walk does.
    while (at < end && f.holds (at, 8))
    {
        const auto length = f.le32 (at + 4);

        if (! length)
            return std::nullopt;

        const auto body = at + 8;
        const bool data = f.isTag (at, "data");
        juce::int64 bodyLength = *length;

        if (data)
        {
            // The sound's own chunk may be cut short (a recording that never ended):
            // only what the file holds is read, the rest is no part of the sound.
            if (format == std::nullopt || dataStart >= 0)
                return std::nullopt;

            if (rf64 && *wideDataLength > 0)
                bodyLength = (juce::int64) std::min<std::uint64_t> (*wideDataLength, (std::uint64_t) size);

            dataStart = body;
            dataBytes = std::min (bodyLength, size - body);
        }
        else
        {
            if (! f.holds (body, *length))
                return std::nullopt;

            if (f.isTag (at, "fmt ") && format != std::nullopt)
                return std::nullopt; // a second format would change the frame under the length

            // Text chunks the framework hands to its XML parser are no part of the sound:
            // the decoder is shown them as padding.
            if (f.isTag (at, "axml") || f.isTag (at, "iXML"))
                hidden.push_back (at);

            const bool fits = f.isTag (at, "fmt ")  ? (format = checkFormatChunk (f, body, *length)).has_value()
                            : f.isTag (at, "cue ")  ? cueFits (f, body, *length)
                            : f.isTag (at, "smpl")  ? loopsFit (f, body, *length)
                            : f.isTag (at, "LIST")  ? listFits (f, body, *length)
                                                    : true;

            if (! fits)
                return std::nullopt;
        }

        at = body + bodyLength + (bodyLength & 1);
    }

    if (format == std::nullopt || dataStart < 0)
        return std::nullopt;

    const juce::int64 frameBytes = (juce::int64) format->channels * format->bits / 8;
    return SoundFileShape { dataBytes / frameBytes, frameBytes, std::move (hidden) };
}
}
