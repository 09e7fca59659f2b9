// Waiting for work that another thread or process finishes: a background scan, a
// load on the pool, a host's window.
#pragma once

#include <juce_core/juce_core.h>
#include <gtest/gtest.h>

#include <functional>

namespace vesk::test
{
// How often a wait asks another process (a host that draws, a server that
// answers): gently enough to leave it the machine.
inline constexpr int gentleMs = 100;

// Polls `condition` every `everyMs` until it holds or `seconds` have passed; its
// last answer. The limit only ends a wait for something that never comes: it is
// far past any honest wait on a slow, busy machine, and a wait that ends sooner
// costs nothing.
inline bool waitUntil (const std::function<bool()>& condition, double seconds = 60.0, int everyMs = 2)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return condition();

        juce::Thread::sleep (everyMs);
    }

    return true;
}

// The same as a test's check: when the time is up, a failure that names what did
// not come and how long it was waited for.
inline ::testing::AssertionResult waitUntil (const juce::String& what, const std::function<bool()>& condition, double seconds,
                                             int everyMs = 2)
{
    if (waitUntil (condition, seconds, everyMs))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "waited " << seconds << " s for " << what << ", which did not come";
}
}
