#include "engine/sounds/LargePages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace vesk::tolvane::large_pages_test
{
namespace
{
// Kilobytes of the mapping holding an address that lie in large pages, from the system's own account of this
// process; -1 where it gives none.
long largePageKilobytesAt (const void* address)
{
    std::ifstream maps ("/proc/self/smaps");
    const auto at = (std::uintptr_t) address;
    bool inside = false;

    for (std::string line; std::getline (maps, line);)
    {
        std::uintptr_t low = 0, high = 0;
        char dash = 0;
        std::istringstream fields (line);

        if (line.find ('-') < line.find (' ') && (fields >> std::hex >> low >> dash >> high) && dash == '-')
            inside = low <= at && at < high;
        else if (inside && line.rfind ("AnonHugePages:", 0) == 0)
            return std::stol (line.substr (14));
    }

    return -1;
}

juce::AudioBuffer<float> pattern (int frames)
{
    juce::AudioBuffer<float> audio (2, frames);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < frames; ++i)
            audio.setSample (ch, i, (float) (((unsigned) i * 7919u + (unsigned) ch * 104729u) % 65536u) / 65536.0f - 0.5f);

    return audio;
}
}

TEST (LargePages, MovesALongSoundWithoutChangingAFrame)
{
    // Six seconds of 48 kHz stereo floats span several large pages; a short sound spans none and is left alone.
    for (const int frames : { 3 * 1024 * 1024, 4096 })
    {
        SCOPED_TRACE (frames);
        auto audio = pattern (frames);
        const auto before = pattern (frames);
        const bool taken = adviseLargePages (audio);

        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ (0, std::memcmp (before.getReadPointer (ch), audio.getReadPointer (ch), sizeof (float) * (size_t) frames));

        if (frames < 1024 * 1024)
        {
            EXPECT_FALSE (taken);
        }

        // Where the system took the request, the frames now lie in large pages (it may refuse: no transparent huge
        // pages, an older kernel, or no free large page at the moment).
        if (taken)
        {
            EXPECT_GT (largePageKilobytesAt (audio.getReadPointer (1)), 0);
        }
    }
}
}
