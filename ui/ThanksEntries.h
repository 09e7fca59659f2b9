// The rows of the credits page, in the order they are laid out: a dedication,
// four sections of names each under its heading, and a closing line.
#pragma once

#include <array>

namespace vesk::thanks
{
struct Entry
{
    // What a row is, and so how the page sets it.
    enum Kind : int
    {
        heading = 0,    // a section heading, drawn as written
        name = 1,       // one name in the current section
        closing = 3,    // the closing line, with a note
        dedication = 4  // the dedication at the top, with a note
    };

    int kind;
    const char* text;
    const char* note; // empty for headings and names
};

inline constexpr int numEntries = 80;

extern const std::array<Entry, numEntries> entries;
}
