// The IFF walk for AIFF and AIFC files, step for step the framework reader's own.
#include "files/SoundFileHeaderChecks.h"

#include <algorithm>
#include <vector>

namespace vesk::tolvane
{
namespace
{
struct Common
{
    juce::int64 frames = 0;
    juce::int64 frameBytes = 0;
};

// The rate as the framework decodes the 80-bit number: only 0x40xx exponents with
// a whole mantissa shift it reads, anything else is refused before it gets there.
std::optional<double> rateOf (HeaderFields& f, juce::int64 at)
{
    const auto exponent = f.be16 (at);
    const auto mantissa = f.be32 (at + 2);

    if (! exponent || ! mantissa || (*exponent >> 8) != 0x40 || (*exponent & 0xFF) > 0x1C)
        return std::nullopt;

    return (double) (juce::int32) (*mantissa >> (16414 - *exponent));
}

std::optional<Common> checkCommon (HeaderFields& f, juce::int64 body, std::uint32_t length)
{
    if (length < 18)
        return std::nullopt;

    const auto channels = f.be16 (body);
    const auto frames = f.be32 (body + 2);
    const auto bits = f.be16 (body + 6);
    const auto rate = rateOf (f, body + 8);

    if (! channels || ! frames || ! bits || ! rate)
        return std::nullopt;

    bool floating = false;

    // The framework reads a compression type whenever the chunk is longer than plain AIFF's.
    if (length > 18)
    {
        if (length < 22)
            return std::nullopt;

        floating = f.isTag (body + 18, "fl32") || f.isTag (body + 18, "FL32");

        if (! (floating || f.isTag (body + 18, "NONE") || f.isTag (body + 18, "twos") || f.isTag (body + 18, "sowt")))
            return std::nullopt;
    }

    const bool bitsAllowed = floating ? *bits == 32 : (*bits == 8 || *bits == 16 || *bits == 24 || *bits == 32);

    if (! bitsAllowed || ! isAcceptedChannelCount (*channels) || ! isAcceptedRate (*rate) || (juce::int32) *frames < 0)
        return std::nullopt;

    return Common { (juce::int64) *frames, (juce::int64) *channels * *bits / 8 };
}

// Markers and comments: a count, then records of six fixed bytes (an id and a
// position, or a time and a marker id), a text length of one byte (markers) or
// two (comments), and the text, with the length and text padded to an even size.
bool countedTextsFit (HeaderFields& f, juce::int64 body, std::uint32_t length, int lengthBytes)
{
    const auto count = length >= 2 ? f.be16 (body) : std::nullopt;

    if (! count)
        return false;

    const auto end = body + length;
    const auto fixed = 6 + lengthBytes;
    auto at = body + 2;

    for (std::uint32_t i = 0; i < *count; ++i)
    {
        if (at + fixed > end)
            return false;

        const auto textLength = lengthBytes == 1 ? f.u8 (at + 6) : f.be16 (at + 6);

        if (! textLength)
            return false;

        at += fixed + *textLength + ((lengthBytes + *textLength) & 1);

        if (at > end)
            return false;
    }

    return true;
}
}

std::optional<SoundFileShape> checkAiffHeader (HeaderFields& f)
{
    const auto size = f.fileSize();
    const auto formLength = f.be32 (4);

    if (! f.isTag (0, "FORM") || ! formLength || (juce::int32) *formLength < 4 || ! (f.isTag (8, "AIFF") || f.isTag (8, "AIFC")))
        return std::nullopt;

    const auto end = std::min<juce::int64> (8 + (juce::int64) *formLength, size);
    std::optional<Common> common;
    juce::int64 dataStart = -1, dataEnd = -1;
    std::vector<juce::int64> hidden;

    for (juce::int64 at = 12; at < end && f.holds (at, 8);)
    {
        const auto length = *f.be32 (at + 4);
        const auto body = at + 8;
        const auto chunkEnd = body + (juce::int64) length;

        if (f.isTag (at, "SSND"))
        {
            // The sound's own chunk may be cut short; only what the file holds is read.
            const auto offset = length >= 8 ? f.be32 (body) : std::nullopt;

            if (! offset || dataStart >= 0 || (juce::int32) *offset < 0 || *offset > length - 8)
                return std::nullopt;

            dataStart = body + 8 + *offset;
            dataEnd = std::min (chunkEnd, size);
        }
        else
        {
            if (! f.holds (body, length))
                return std::nullopt;

            if (f.isTag (at, "COMM") && common != std::nullopt)
                return std::nullopt; // a second one would change the frame under the length

            // Loop categories are no part of the sound, and the framework reads their tags past the end of
            // what it holds of them: the decoder is shown them as padding.
            if (f.isTag (at, "cate"))
                hidden.push_back (at);

            const bool fits = f.isTag (at, "COMM") ? (common = checkCommon (f, body, length)).has_value()
                            : f.isTag (at, "MARK") ? countedTextsFit (f, body, length, 1)
                            : f.isTag (at, "COMT") ? countedTextsFit (f, body, length, 2)
                                                   : true;

            if (! fits)
                return std::nullopt;
        }

        at = chunkEnd + (chunkEnd & 1);
    }

    if (common == std::nullopt || dataStart < 0 || common->frameBytes <= 0)
        return std::nullopt;

    const auto held = std::max<juce::int64> (0, dataEnd - dataStart) / common->frameBytes;
    return SoundFileShape { std::min (common->frames, held), common->frameBytes, std::move (hidden) };
}
}
