// Exact zeros: tests for +0.0f bit for bit, which the effects use to tell a state that silence leaves as it is.
#pragma once

#include <cstdint>
#include <cstring>

namespace vesk
{
// True when every value is +0.0f (not -0.0f, not a denormal); a null pointer counts as zeros.
inline bool holdsOnlyZeros (const float* values, int count) noexcept
{
    if (values == nullptr)
        return true;

    std::uint32_t bits = 0;

    for (int i = 0; i < count; ++i)
    {
        std::uint32_t word;
        std::memcpy (&word, values + i, sizeof (word));
        bits |= word;
    }

    return bits == 0;
}

// How many of the last `count` values written to a ring of `length` cells (the newest just before `head`)
// are +0.0f in a row, counted from the newest; at most the smaller of count and length.
inline int zerosBeforeHead (const float* ring, int length, int head, int count) noexcept
{
    const int limit = count < length ? count : length;
    int at = head;

    for (int found = 0; found < limit; ++found)
    {
        at = at > 0 ? at - 1 : length - 1;

        std::uint32_t word;
        std::memcpy (&word, ring + at, sizeof (word));

        if (word != 0)
            return found;
    }

    return limit;
}
}
