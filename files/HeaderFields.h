// Fixed-width fields of a sound file's header, read at given offsets and never
// past the end of the file: a field that is not wholly inside gives nothing.
#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstring>
#include <optional>

namespace vesk::tolvane
{
// Each field is fetched through read(), which checks the bounds, seeks and then reads, so fields
// can be asked for in any order and none depends on the position another left. The stream is
// borrowed: it must outlive this object, and its position moves with the reads.
class HeaderFields
{
public:
    explicit HeaderFields (juce::InputStream& source) : stream (source), size (source.getTotalLength()) {}

    juce::int64 fileSize() const noexcept { return size; }

    // True when `bytes` bytes from `at` lie inside the file.
    bool holds (juce::int64 at, juce::int64 bytes) const noexcept
    {
        // Written as a subtraction because at + bytes could overflow for an offset taken from a
        // header; testing at <= size first keeps size - at from going negative. With size 100 and
        // at 98, 4 bytes fail since 4 > 2, while 2 bytes pass.
        return at >= 0 && bytes >= 0 && at <= size && bytes <= size - at;
    }

    bool isTag (juce::int64 at, const char* fourLetters)
    {
        std::uint8_t bytes[4];
        return read (at, bytes, 4) && std::memcmp (bytes, fourLetters, 4) == 0;
    }

    std::optional<std::uint32_t> u8 (juce::int64 at) { return number (at, 1, false); }
    std::optional<std::uint32_t> le16 (juce::int64 at) { return number (at, 2, false); }
    std::optional<std::uint32_t> be16 (juce::int64 at) { return number (at, 2, true); }
    std::optional<std::uint32_t> be24 (juce::int64 at) { return number (at, 3, true); }
    std::optional<std::uint32_t> le32 (juce::int64 at) { return number (at, 4, false); }
    std::optional<std::uint32_t> be32 (juce::int64 at) { return number (at, 4, true); }

    std::optional<std::uint64_t> le64 (juce::int64 at)
    {
        const auto low = le32 (at);
        const auto high = le32 (at + 4);

        if (! low || ! high)
            return std::nullopt;

        return ((std::uint64_t) *high << 32) | *low;
    }

    bool read (juce::int64 at, void* destination, int bytes)
    {
        // A short read counts as a failure, though the destination may then be partly filled.
        return holds (at, bytes) && stream.setPosition (at) && stream.read (destination, bytes) == bytes;
    }

private:
    std::optional<std::uint32_t> number (juce::int64 at, int bytes, bool bigEndian)
    {
        std::uint8_t raw[4] {};

        if (! read (at, raw, bytes))
            return std::nullopt;

        std::uint32_t value = 0;

        for (int i = 0; i < bytes; ++i)
        {
            // The most significant byte is taken first in either order: for bytes 34 12 (hex),
            // le16 takes raw[1] then raw[0] and gives 0x1234, be16 gives 0x3412.
            const auto byte = (std::uint32_t) raw[bigEndian ? i : bytes - 1 - i];
            value = (value << 8) | byte;
        }

        return value;
    }

    juce::InputStream& stream;
    const juce::int64 size;
};
}
