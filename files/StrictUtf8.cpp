/*
 * Decodes one character from its lead byte, and checks a whole run by calling that decoder again
 * and again, each time moving on by the length it returned. The first refusal ends the run.
 */
#include "files/StrictUtf8.h"

namespace vesk::tolvane
{
std::optional<Utf8Character> readStrictUtf8 (const unsigned char* bytes, std::size_t size)
{
    if (bytes == nullptr || size == 0)
        return std::nullopt;

    const unsigned char lead = bytes[0];

    if (lead < 0x80)
        return Utf8Character { lead, 1 };

    std::size_t extra = 0;
    std::uint32_t lowest = 0, code = 0;

    // The lead byte fixes the length and the smallest code that needs it. C3 A9 gives extra 1 and
    // code 3, then (3 << 6) | 0x29 = 0xE9.
    if ((lead & 0xe0) == 0xc0)      { extra = 1; lowest = 0x80;    code = lead & 0x1f; }
    else if ((lead & 0xf0) == 0xe0) { extra = 2; lowest = 0x800;   code = lead & 0x0f; }
    else if ((lead & 0xf8) == 0xf0) { extra = 3; lowest = 0x10000; code = lead & 0x07; }
    else return std::nullopt;

    if (size <= extra)
        return std::nullopt;

    for (std::size_t k = 1; k <= extra; ++k)
    {
        const unsigned char next = bytes[k];

        if ((next & 0xc0) != 0x80)
            return std::nullopt;

        code = (code << 6) | (next & 0x3f);
    }

    // C0 AF decodes to 0x2F, below 0x80, so it is refused as overlong.
    if (code < lowest || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
        return std::nullopt;

    return Utf8Character { code, extra + 1 };
}

bool isStrictUtf8 (const unsigned char* bytes, std::size_t size)
{
    for (std::size_t i = 0; i < size;)
    {
        const auto character = readStrictUtf8 (bytes + i, size - i);

        if (! character)
            return false;

        // The length is at least 1, so the loop always moves on.
        i += character->length;
    }

    return true;
}
}
