// The X side of the window tests: finds a host's window and the editor's window
// in it, and clicks and types through the XTest extension as a user would.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <X11/Xlib.h>

#include <functional>

namespace vesk::test
{
class HostDisplay
{
public:
    HostDisplay();
    ~HostDisplay();

    HostDisplay (const HostDisplay&) = delete;
    HostDisplay& operator= (const HostDisplay&) = delete;

    bool isOpen() const { return display != nullptr; }

    // The host's top-level window: a viewable one with exactly that title, or
    // whose title starts with the prefix.
    Window findTopLevel (const juce::String& title) const;
    Window findTopLevelStartingWith (const juce::String& prefix) const;

    // The editor's window: the deepest viewable window inside the host's window.
    Window findEditor (Window topLevel) const;

    juce::Rectangle<int> screenBounds (Window window) const;

    void click (juce::Point<int> at) const;
    // Presses, moves there in `steps` even steps of 60 ms, and lets go.
    void drag (juce::Point<int> from, juce::Point<int> to, int steps = 10) const;
    void press (KeySym key) const;
    // The key with a modifier key held (XK_Control_L, ...).
    void press (KeySym key, KeySym modifier) const;
    // Gives the window the keyboard, as a window manager would on a click; true
    // when the window has it.
    bool focus (Window window) const;

private:
    juce::String nameOf (Window window) const;
    Window findNamed (Window window, const std::function<bool (const juce::String&)>& matches) const;
    bool isViewable (Window window) const;
    void visit (Window window, int level, const std::function<void (Window, int)>& visitor) const;
    void forEachChild (Window window, const std::function<void (Window)>& action) const;

    Display* display;
};
}
