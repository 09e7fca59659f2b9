/*
 * Fills the threads' part of a display snapshot straight from the raw parameter values and the
 * sounds in the slots. The loaded flags come first, since the search for the nearest thread reads
 * them.
 */
#include "editor/DisplayWithoutBlocks.h"

#include "engine/params/ParamIndex.h"
#include "engine/params/ParamTable.h"
#include "engine/sounds/NearestThread.h"
#include "processor/VeskTolvaneProcessor.h"

#include <cmath>

namespace vesk::tolvane::editor
{
void showThreadsWithoutBlocks (Engine::Display& display, const ThreadSounds& sounds,
                               const VeskTolvaneProcessor& processor)
{
    const auto plain = [&processor] (int row)
    {
        const float value = processor.raw[(size_t) row]->load (std::memory_order_relaxed);
        // A value that is not finite counts as 0, so none reaches the drawing.
        return std::isfinite (value) ? value : 0.0f;
    };

    const float threadValue = plain (param::thread);

    for (int slot = 0; slot < Engine::numThreads; ++slot)
        display.loaded[(size_t) slot] = isLoaded (sounds[(size_t) slot].get());

    // Below 0 when no slot is loaded.
    const int current = nearestLoadedThread (threadValue, Engine::numThreads,
                                             [&display] (int slot) { return display.loaded[(size_t) slot]; });

    display.live = wholeNumberOf (plain (param::source)) == 1 ? 1 : 0;
    display.hasSource = display.live == 1 || current >= 0;
    display.thread = threadValue;
    display.position = juce::jlimit (0.0f, 1.0f, plain (param::position));

    if (display.live == 1)
        display.seconds = Engine::liveSeconds;
    else if (current >= 0)
    {
        const auto& sound = *sounds[(size_t) current];
        // A sound without a rate of its own is measured at the engine's.
        display.seconds = (double) sound.numFrames() / (sound.sampleRate > 0.0 ? sound.sampleRate : processor.engine.sampleRate);
    }
    else
        display.seconds = 0.0;

    // Milliseconds become a share of the length: 200 ms on a 4 s sound gives 0.05. No length gives
    // 0, not a division by zero.
    display.size = display.seconds > 0.0 ? (float) ((double) plain (param::size) * 0.001 / display.seconds) : 0.0f;
}
}
