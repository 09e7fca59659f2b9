/*
 * Runs jobs under the message manager's lock: ask() sets a job's bit and wakes the loop, which
 * takes the bits set so far and runs their jobs in index order.
 */
#include "processor/SideThread.h"

namespace vesk::tolvane
{
SideThread::SideThread (std::array<std::function<void()>, numJobs> jobsToRun)
    : juce::Thread ("VESK TOLVANE side"),
      jobs (std::move (jobsToRun))
{
}

SideThread::~SideThread()
{
    stop();
}

void SideThread::ask (int job)
{
    if (job < 0 || job >= numJobs)
        return;

    const juce::ScopedLock hold (startStop);

    // Tested under the lock that stop() sets it under, so a late ask cannot start the thread
    // again.
    if (stopped)
        return;

    asked.fetch_or (1u << job);

    if (! isThreadRunning())
        startThread();

    notify();
}

void SideThread::stop()
{
    {
        // Released before the wait below: a job that calls ask() needs this lock to finish.
        const juce::ScopedLock hold (startStop);
        stopped = true;
    }

    // A job waiting for the lock gives up once told to stop (the lock checks).
    stopThread (-1);
}

void SideThread::run()
{
    while (! threadShouldExit())
    {
        // An ask made after this sets its bit anew, and its notify() keeps the wait below from
        // sleeping through it.
        const auto todo = asked.exchange (0);

        if (todo == 0)
        {
            wait (-1);
            continue;
        }

        const juce::MessageManagerLock lock (this);

        if (! lock.lockWasGained())
            return;

        for (int job = 0; job < numJobs; ++job)
            if ((todo & (1u << job)) != 0 && jobs[(size_t) job] != nullptr)
                jobs[(size_t) job]();
    }
}
}
