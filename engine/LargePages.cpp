#include "engine/LargePages.h"

#include <cstdint>

#if defined (__linux__)
 #include <sys/mman.h>

 // Older C libraries lack the name; the number is the kernel's own.
 #if ! defined (MADV_COLLAPSE)
  #define MADV_COLLAPSE 25
 #endif
#endif

namespace vesk::tolvane
{
namespace
{
   #if defined (__linux__) && defined (MADV_HUGEPAGE)
    void advise (std::uintptr_t start, std::uintptr_t end) noexcept
    {
        constexpr std::uintptr_t largePage = std::uintptr_t { 2 } << 20;
        const auto first = (start + largePage - 1) & ~(largePage - 1);
        const auto last = end & ~(largePage - 1);

        if (first >= last)
            return;

        auto* const at = reinterpret_cast<void*> (first);
        const auto length = (size_t) (last - first);

        if (madvise (at, length, MADV_HUGEPAGE) != 0)
            return;

        // Now, rather than whenever the system's own collapsing thread comes by (minutes for a long sound). A
        // system that cannot refuses, and the pages stay as they are.
        madvise (at, length, MADV_COLLAPSE);
    }
   #endif
}

void adviseLargePages (const Sample& sample) noexcept
{
   #if defined (__linux__) && defined (MADV_HUGEPAGE)
    const int frames = sample.audio.getNumSamples();
    const int channels = sample.audio.getNumChannels();

    if (frames <= 0 || channels <= 0)
        return;

    // Channels that follow each other in memory are one stretch, so the page across their seam counts too.
    const auto bytes = (std::uintptr_t) frames * sizeof (float);
    auto start = reinterpret_cast<std::uintptr_t> (sample.audio.getReadPointer (0));
    auto end = start + bytes;

    for (int channel = 1; channel < channels; ++channel)
    {
        const auto next = reinterpret_cast<std::uintptr_t> (sample.audio.getReadPointer (channel));

        if (next != end)
        {
            advise (start, end);
            start = next;
        }

        end = next + bytes;
    }

    advise (start, end);
   #else
    (void) sample;
   #endif
}
}
