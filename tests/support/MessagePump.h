// Running the framework's message loop by hand: a test thread runs no loop of its own, yet posted calls, timers
// and dismissed menus only act when the loop turns.
#pragma once

#include <chrono>
#include <thread>

namespace juce
{
// The framework's own step of its message loop on Linux; its public headers do not declare it.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace vesk::test
{
// Turns the loop until the condition holds or the time is up; whether it held.
template <typename Condition>
bool pumpUntil (Condition condition, std::chrono::milliseconds limit = std::chrono::milliseconds (3000))
{
    const auto end = std::chrono::steady_clock::now() + limit;

    while (! condition())
    {
        if (std::chrono::steady_clock::now() >= end)
            return false;

        if (! juce::dispatchNextMessageOnSystemQueue (true))
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    return true;
}

// Turns the loop for a while.
inline void pumpFor (std::chrono::milliseconds duration)
{
    pumpUntil ([] { return false; }, duration);
}
}
