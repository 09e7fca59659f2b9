// A thread of the processor's own for the message thread's work while that thread
// is the framework's and not the host's.
//
// The framework's VST3 wrapper tells its host of a change made on the message
// thread at once, from that thread, and a VST3 host may be called only from its
// own thread. Until the plug-in's window gives the wrapper the host's run loop,
// the framework runs its messages on a thread of its own. Work done here holds the
// message manager's lock, so it is as alone with what the message thread touches
// as on that thread, while the wrapper, which finds itself off its message
// thread, passes the changes on as output changes of the next block.
#pragma once

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <functional>

namespace vesk::tolvane
{
class SideThread : private juce::Thread
{
public:
    static constexpr int numJobs = 2;

    // Each job is given once, before the first ask.
    explicit SideThread (std::array<std::function<void()>, numJobs> jobs);

    // Stops the thread as stop() does.
    ~SideThread() override;

    // Any thread: job `job` runs once soon, holding the message manager's lock;
    // asks made before it runs count once. The thread starts at the first ask, so
    // a plug-in that never asks never has it. After stop() it does nothing.
    void ask (int job);

    // Ends the thread, waiting for a job under way; a job still waiting for the
    // lock is dropped. Not from a job.
    void stop();

private:
    void run() override;

    const std::array<std::function<void()>, numJobs> jobs;
    std::atomic<unsigned> asked { 0 };
    juce::CriticalSection startStop;
    bool stopped = false; // under startStop

    JUCE_DECLARE_NON_COPYABLE (SideThread)
};
}
