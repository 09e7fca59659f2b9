// Telling a VST3 host of the processor's own changes only from the host's thread.
//
// The framework's VST3 wrapper passes a change made on its message thread on to
// the host at once, as an edit from that thread, and one made on any other thread
// as an output change of the next block. Until the plug-in's window gives the
// wrapper the host's run loop, the message thread is a thread of the framework's
// own, and a host called from there can end (Ardour 7.3 converts the time of an
// automation point with a tempo map it keeps for its own threads only). So the
// timer's work and the pad's tick then run on the side thread, whose changes leave
// as output changes; hosts show those, but some never take them into their own
// controls (Ardour 7.3 saves, and writes into lanes, the value it last had), so
// each value changed that way is noted and told as soon as the host can be told
// from its own thread: when it asks for the state there (to save, also what a
// program it picked in its own list changed), or once the window has made its
// thread the message thread.
#include "processor/VeskTolvaneProcessor.h"

using namespace vesk::tolvane;

void VeskTolvaneProcessor::setIComponentHandler (Steinberg::FUnknown* handler)
{
    hostEdits.setHandler (handler);
}

bool VeskTolvaneProcessor::messagesOnOwnThread() const
{
    // The wrapper's message thread is one the framework started; a host's never is.
    return juce::Thread::getCurrentThread() != nullptr;
}

void VeskTolvaneProcessor::workUntold (const std::function<void()>& work)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    const bool reachesHost = wrapperType != wrapperType_VST3
                          || (messageManager != nullptr && messageManager->isThisTheMessageThread() && ! messagesOnOwnThread());

    if (reachesHost)
    {
        work();
        return;
    }

    const auto& targets = midiMap->params;
    std::array<float, kNumHostParams> before {};

    for (size_t target = 0; target < targets.size() && target < before.size(); ++target)
        before[target] = targets[target]->getValue();

    work();

    for (size_t target = 0; target < targets.size() && target < before.size(); ++target)
        if (targets[target]->getValue() != before[target])
            untold[target].store (true);
}

void VeskTolvaneProcessor::workForTheMessageThread (const std::function<void()>& work)
{
    moveHistory.workOnBehalfOfTheMessageThread (juce::Thread::getCurrentThreadId());
    workUntold (work);
}

void VeskTolvaneProcessor::tellHost (const std::function<bool (juce::RangedAudioParameter&)>& tell)
{
    const auto& targets = midiMap->params;

    for (size_t target = 0; target < targets.size() && target < untold.size(); ++target)
    {
        const bool moved = midiMap->moved[target].exchange (false);
        const bool missed = untold[target].exchange (false);

        if ((moved || missed) && targets[target] != nullptr && ! tell (*targets[target]))
            untold[target].store (true);
    }
}

void VeskTolvaneProcessor::tellHostFromMessageThread()
{
    // The parameter's own listeners hear the value it already holds and do nothing
    // with it (no undo step, no change to the state); the wrapper passes it on as
    // an edit, without a gesture: a learned move or a late value is no touch of the
    // user's. A host that hands the value back finds nothing to change.
    tellHost ([] (juce::RangedAudioParameter& parameter)
    {
        parameter.sendValueChangedMessageToListeners (parameter.getValue());
        return true;
    });
}

void VeskTolvaneProcessor::tellHostFromItsThread()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    // On the message thread the wrapper tells the host itself, and a host's other
    // threads are not its to call while its own thread is the message thread.
    if (wrapperType != wrapperType_VST3 || ! ownMessageThread.load()
        || (messageManager != nullptr && messageManager->isThisTheMessageThread()))
        return;

    // Without a handler a value waits for the window.
    tellHost ([this] (juce::RangedAudioParameter& parameter) { return hostEdits.tell (parameter, parameter.getValue()); });
}

void VeskTolvaneProcessor::forgetUntold()
{
    for (auto& flag : untold)
        flag.store (false);

    for (auto& flag : midiMap->moved)
        flag.store (false);
}
