/*
 * Reads a text's leading digits into an int64 that stops at its limit.
 */
#include "processor/LeadingWhole.h"

#include <limits>

namespace vesk::tolvane
{
std::int64_t leadingWhole (const juce::String& text) noexcept
{
    auto p = text.getCharPointer();

    while (juce::CharacterFunctions::isWhitespace (*p))
        ++p;

    bool negative = false;

    if (*p == '+' || *p == '-')
        negative = (p.getAndAdvance() == '-');

    constexpr auto largest = std::numeric_limits<std::int64_t>::max();
    std::int64_t value = 0;

    for (; *p >= '0' && *p <= '9'; ++p)
    {
        const auto digit = (std::int64_t) (*p - '0');
        // Tested before multiplying, so nothing overflows; once at the limit, further digits leave
        // it there.
        value = value > (largest - digit) / 10 ? largest : value * 10 + digit;
    }

    return negative ? -value : value;
}
}
