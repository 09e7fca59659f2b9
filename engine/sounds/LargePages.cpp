#include "engine/sounds/LargePages.h"

#include <algorithm>
#include <cstdint>

#if defined (__linux__)
 #include <sys/mman.h>

 // Linux's number for it, which C libraries older than the kernels that take it do not name yet.
 #if ! defined (MADV_COLLAPSE)
  #define MADV_COLLAPSE 25
 #endif
#endif

namespace vesk::tolvane
{
bool adviseLargePages (juce::AudioBuffer<float>& audio) noexcept
{
   #if defined (__linux__)
    constexpr std::uintptr_t largePage = 2 * 1024 * 1024;
    const int channels = audio.getNumChannels();
    const int frames = audio.getNumSamples();

    if (channels <= 0 || (std::uintptr_t) frames * sizeof (float) < largePage)
        return false;

    // The framework keeps every channel in one block, one after another; only whole large pages inside the range
    // can be moved, so the range is the frames' own, cut inwards to large-page boundaries.
    auto start = (std::uintptr_t) audio.getReadPointer (0);
    auto end = start;

    for (int ch = 0; ch < channels; ++ch)
    {
        const auto from = (std::uintptr_t) audio.getReadPointer (ch);
        start = std::min (start, from);
        end = std::max (end, from + (std::uintptr_t) frames * sizeof (float));
    }

    start = (start + largePage - 1) & ~(largePage - 1);
    end &= ~(largePage - 1);

    if (end <= start)
        return false;

    // The first request marks the range, so that pages the kernel gathers later are large; the second moves the
    // frames now (Linux 6.1 and later; earlier kernels refuse it and leave the gathering to their own pace).
    if (madvise ((void*) start, end - start, MADV_HUGEPAGE) != 0)
        return false;

    return madvise ((void*) start, end - start, MADV_COLLAPSE) == 0;
   #else
    juce::ignoreUnused (audio);
    return false;
   #endif
}
}
