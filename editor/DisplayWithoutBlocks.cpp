#include "editor/DisplayWithoutBlocks.h"

#include "engine/ParamIndex.h"
#include "engine/ParamTable.h"
#include "processor/VeskTolvaneProcessor.h"

#include <cmath>
#include <limits>

namespace vesk::tolvane::editor
{
namespace
{
// The input's ring that LIVE takes its drops from.
constexpr double liveSeconds = 8.0;
}

void showThreadsWithoutBlocks (Engine::Display& display, const ThreadSounds& sounds,
                               const VeskTolvaneProcessor& processor)
{
    const auto plain = [&processor] (int row)
    {
        const float value = processor.raw[(size_t) row]->load (std::memory_order_relaxed);
        return std::isfinite (value) ? value : 0.0f;
    };

    const float threadValue = plain (param::thread);

    // The loaded slot nearest THREAD, the lower one of two as near, as the engine picks it.
    int current = -1;
    float nearest = std::numeric_limits<float>::infinity();

    for (int slot = 0; slot < Engine::numThreads; ++slot)
    {
        const bool loaded = isLoaded (sounds[(size_t) slot].get());
        display.loaded[(size_t) slot] = loaded;

        if (loaded && std::abs ((float) slot - threadValue) < nearest)
        {
            nearest = std::abs ((float) slot - threadValue);
            current = slot;
        }
    }

    display.live = wholeNumberOf (plain (param::source)) == 1 ? 1 : 0;
    display.hasSource = display.live == 1 || current >= 0;
    display.thread = threadValue;
    display.position = juce::jlimit (0.0f, 1.0f, plain (param::position));

    if (display.live == 1)
        display.seconds = liveSeconds;
    else if (current >= 0)
    {
        const auto& sound = *sounds[(size_t) current];
        display.seconds = (double) sound.numFrames() / (sound.sampleRate > 0.0 ? sound.sampleRate : processor.engine.sampleRate);
    }
    else
        display.seconds = 0.0;

    display.size = display.seconds > 0.0 ? (float) ((double) plain (param::size) * 0.001 / display.seconds) : 0.0f;
}
}
