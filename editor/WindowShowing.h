// Whether a component shows on the screen, asked by a tick many times a second.
//
// Hidden anywhere up its chain of parents is known at once. Whether its window
// is minimised is a question to the display server: a round trip that, at
// rest, costs more than the rest of a tick's work. So while the window shows it
// is asked again only after `askEveryMs`, and while it is minimised on every
// call, so that it is painted again as soon as it comes back.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vesk::tolvane::editor
{
class WindowShowing
{
public:
    static constexpr juce::uint32 defaultAskEveryMs = 100;

    explicit WindowShowing (juce::uint32 askEveryMs = defaultAskEveryMs) noexcept : askEvery (askEveryMs) {}

    bool operator() (const juce::Component& component, juce::uint32 nowMs);

private:
    juce::uint32 askEvery;
    const juce::ComponentPeer* askedPeer = nullptr;
    juce::uint32 askedMs = 0;
    bool minimised = false;
};
}
