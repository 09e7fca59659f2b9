#include "tests/e2e/HostDisplay.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace vesk::test
{
HostDisplay::HostDisplay() : display (XOpenDisplay (nullptr)) {}

HostDisplay::~HostDisplay()
{
    if (display != nullptr)
        XCloseDisplay (display);
}

Window HostDisplay::findTopLevel (const juce::String& title) const
{
    return findNamed (DefaultRootWindow (display), [&] (const juce::String& name) { return name == title; });
}

Window HostDisplay::findTopLevelStartingWith (const juce::String& prefix) const
{
    return findNamed (DefaultRootWindow (display), [&] (const juce::String& name) { return name.startsWith (prefix); });
}

Window HostDisplay::findEditor (Window topLevel) const
{
    Window deepest = topLevel;
    int deepestLevel = 0;
    visit (topLevel, 0, [&] (Window window, int level)
    {
        if (level > deepestLevel)
        {
            deepest = window;
            deepestLevel = level;
        }
    });
    return deepest;
}

juce::Rectangle<int> HostDisplay::screenBounds (Window window) const
{
    XWindowAttributes attributes {};
    if (XGetWindowAttributes (display, window, &attributes) == 0)
        return {};
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child);
    return { x, y, attributes.width, attributes.height };
}

void HostDisplay::click (juce::Point<int> at) const
{
    XTestFakeMotionEvent (display, -1, at.x, at.y, CurrentTime);
    XSync (display, False);
    juce::Thread::sleep (150);
    XTestFakeButtonEvent (display, 1, True, CurrentTime);
    XSync (display, False);
    juce::Thread::sleep (80);
    XTestFakeButtonEvent (display, 1, False, CurrentTime);
    XSync (display, False);
}

void HostDisplay::move (juce::Point<int> to) const
{
    XTestFakeMotionEvent (display, -1, to.x, to.y, CurrentTime);
    XSync (display, False);
    juce::Thread::sleep (150);
}

void HostDisplay::focus (Window window) const
{
    XSetInputFocus (display, window, RevertToParent, CurrentTime);
    XSync (display, False);
    juce::Thread::sleep (150);
}

void HostDisplay::drag (juce::Point<int> from, juce::Point<int> to, int steps) const
{
    XTestFakeMotionEvent (display, -1, from.x, from.y, CurrentTime);
    XSync (display, False);
    juce::Thread::sleep (150);
    XTestFakeButtonEvent (display, 1, True, CurrentTime);
    XSync (display, False);
    for (int step = 1; step <= steps; ++step)
    {
        const auto at = from + (to - from) * step / steps;
        juce::Thread::sleep (60);
        XTestFakeMotionEvent (display, -1, at.x, at.y, CurrentTime);
        XSync (display, False);
    }
    juce::Thread::sleep (150);
    XTestFakeButtonEvent (display, 1, False, CurrentTime);
    XSync (display, False);
}

void HostDisplay::press (KeySym key) const
{
    const auto code = XKeysymToKeycode (display, key);
    XTestFakeKeyEvent (display, code, True, CurrentTime);
    XSync (display, False);
    juce::Thread::sleep (40);
    XTestFakeKeyEvent (display, code, False, CurrentTime);
    XSync (display, False);
    juce::Thread::sleep (80);
}

void HostDisplay::press (KeySym key, KeySym modifier) const
{
    const auto held = XKeysymToKeycode (display, modifier);
    XTestFakeKeyEvent (display, held, True, CurrentTime);
    XSync (display, False);
    juce::Thread::sleep (40);
    press (key);
    XTestFakeKeyEvent (display, held, False, CurrentTime);
    XSync (display, False);
    juce::Thread::sleep (80);
}

Window HostDisplay::findNamed (Window window, const std::function<bool (const juce::String&)>& matches) const
{
    char* name = nullptr;
    bool match = false;
    if (XFetchName (display, window, &name) != 0 && name != nullptr)
    {
        match = matches (juce::String::fromUTF8 (name)) && isViewable (window);
        XFree (name);
    }
    if (match)
        return window;

    Window found = 0;
    forEachChild (window, [&] (Window child)
    {
        if (found == 0)
            found = findNamed (child, matches);
    });
    return found;
}

bool HostDisplay::isViewable (Window window) const
{
    XWindowAttributes attributes {};
    return XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

void HostDisplay::visit (Window window, int level, const std::function<void (Window, int)>& visitor) const
{
    forEachChild (window, [&] (Window child)
    {
        if (isViewable (child))
        {
            visitor (child, level + 1);
            visit (child, level + 1, visitor);
        }
    });
}

void HostDisplay::forEachChild (Window window, const std::function<void (Window)>& action) const
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
        return;
    for (unsigned int i = 0; i < count; ++i)
        action (children[i]);
    if (children != nullptr)
        XFree (children);
}
}
