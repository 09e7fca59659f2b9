// Asking the caches early for the frames a drop will read: the lines of both channels of a source from one frame
// to another, asked for all at once or a few at a time while other work runs.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace vesk::tolvane
{
struct DropAsk
{
    static constexpr int framesPerLine = 16;

    const float* left = nullptr;
    const float* right = nullptr;
    int next = 0;  // the frame whose line is asked for next
    int last = -1; // the last frame to be covered; nothing is left to ask for once next passes it

    bool done() const noexcept { return next > last; }
};

// Asks for the line holding a frame, into the nearest cache: a drop reads what it was asked for within a few drops'
// renders, and in short chunks its first reads would otherwise wait on the next level at every chunk. The compiler
// takes a function that only prefetches for one without effect and drops every call to it; the volatile statement
// keeps the request where it is written.
inline void askForLine (const float* frame) noexcept
{
   #if defined (__x86_64__) || defined (__i386__)
    asm volatile ("prefetcht0 %0" : : "m" (*(const char*) frame));
   #else
    __builtin_prefetch (frame, 0, 3);
    asm volatile ("" : : "r" (frame));
   #endif
}

// Asks for at most `lines` lines of each channel.
inline void askForSome (DropAsk& ask, int lines) noexcept
{
    for (; lines > 0 && ask.next <= ask.last; --lines, ask.next += DropAsk::framesPerLine)
    {
        askForLine (ask.left + ask.next);
        askForLine (ask.right + ask.next);
    }
}

// Asks for the next `lines` lines of each channel, or what is left of them, with no branch on how many are left:
// how many a drop asks for varies from one drop to the next, and a loop that stopped where they run out would be
// mispredicted at nearly every drop. Where fewer are left the last line is asked for again, which costs little:
// it is in the cache or already on its way there.
template <int lines>
inline void askForNext (DropAsk& ask) noexcept
{
    if (ask.next > ask.last)
        return;

    // Addresses rather than frame numbers, so that each line costs a compare and a move besides its two requests.
    constexpr std::uintptr_t lineBytes = DropAsk::framesPerLine * sizeof (float);
    const auto first = reinterpret_cast<std::uintptr_t> (ask.left + ask.next);
    const auto last = reinterpret_cast<std::uintptr_t> (ask.left + ask.last);
    const auto toRight = reinterpret_cast<std::uintptr_t> (ask.right) - reinterpret_cast<std::uintptr_t> (ask.left);

    for (std::uintptr_t line = 0; line < (std::uintptr_t) lines; ++line)
    {
        const auto at = std::min (first + line * lineBytes, last);
        askForLine (reinterpret_cast<const float*> (at));
        askForLine (reinterpret_cast<const float*> (at + toRight));
    }

    ask.next += lines * DropAsk::framesPerLine;
}

// Asks for everything still to ask for.
inline void askForRest (DropAsk& ask) noexcept
{
    askForSome (ask, std::numeric_limits<int>::max());
}
}
