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
// Turns the loop until the condition holds or the time is up; whether it held. What
// is already waiting in the loop when the time is up still runs (a thread kept off
// the processor by a busy machine may find its time gone before it turned once), and
// the default limit is only for a wait that never ends.
template <typename Condition>
bool pumpUntil (Condition condition, std::chrono::milliseconds limit = std::chrono::milliseconds (60000))
{
    const auto end = std::chrono::steady_clock::now() + limit;

    while (! condition())
    {
        if (std::chrono::steady_clock::now() >= end)
        {
            for (int i = 0; i < 1000 && ! condition() && juce::dispatchNextMessageOnSystemQueue (true); ++i)
            {
            }

            return condition();
        }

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
