/*
 * Walks the parent chain, then looks for a peer, and only then consults the minimised flag, which
 * is remembered for one peer: a different peer address prompts a fresh question at once.
 */
#include "editor/WindowShowing.h"

namespace vesk::tolvane::editor
{
bool WindowShowing::operator() (const juce::Component& component, juce::uint32 nowMs)
{
    for (const auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (! c->isVisible())
            return false;

    const auto* peer = component.getPeer();
    if (peer == nullptr)
        return false;

    // The millisecond counter wraps: the difference stays right across the wrap.
    if (peer != askedPeer || minimised || nowMs - askedMs >= askEvery)
    {
        askedPeer = peer;
        askedMs = nowMs;
        minimised = peer->isMinimised();
    }

    return ! minimised;
}
}
