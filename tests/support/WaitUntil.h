// Waiting for work that another thread finishes: a background scan, a load on the pool.
#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace vesk::test
{
// Polls `condition` until it holds or `seconds` have passed; its last answer. The
// limit only ends a wait for something that never comes: it is far past any honest
// wait on a slow, busy machine, and a wait that ends sooner costs nothing.
inline bool waitUntil (const std::function<bool()>& condition, double seconds = 60.0)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return condition();

        juce::Thread::sleep (2);
    }

    return true;
}
}
