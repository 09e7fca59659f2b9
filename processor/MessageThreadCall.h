// Running host calls on the message thread: some plug-in formats call the
// processor from the host's own thread while the framework's message thread runs
// the timers, and the undo history, the thread list and the shores must only ever
// be touched from one thread.
#pragma once

#include <juce_events/juce_events.h>

namespace vesk::tolvane
{
// Runs `work` now: directly on the message thread (or when there is no message
// manager at all), otherwise while holding the message manager's lock, which keeps
// the message thread out for the duration. When the lock cannot be had (the
// message thread is shutting down) the work is dropped.
template <typename Work>
void callOnMessageThread (Work&& work)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (messageManager == nullptr || messageManager->currentThreadHasLockedMessageManager())
    {
        work();
        return;
    }

    const juce::MessageManagerLock lock;

    if (lock.lockWasGained())
        work();
}
}
