/*
 * Searches the X server's window tree and sends it mouse and keyboard input over one connection,
 * which the constructor opens and the destructor closes. Searches by title recurse from the root
 * window, while the search for the editor walks the visible windows below the host's and compares
 * their depths; both go through forEachChild. Input is made with XTest in screen coordinates, the
 * same ones screenBounds returns. Callers check isOpen first, since the searches and the input use
 * the connection without testing it.
 */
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
    // With nothing visible inside, the host's own window is the answer. The strict comparison
    // keeps the first window met at the greatest depth: of levels 1, 2, 2 the first 2 wins.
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
    // The attributes give a position relative to the parent window, so the window's own corner is
    // translated to the root to get screen coordinates.
    XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child);
    return { x, y, attributes.width, attributes.height };
}

// The server handles the test's requests in order, and the program under the
// pointer is sent the pointer's moves before the press that follows them: there is
// nothing to wait for between them.
void HostDisplay::click (juce::Point<int> at) const
{
    XTestFakeMotionEvent (display, -1, at.x, at.y, CurrentTime);
    XTestFakeButtonEvent (display, 1, True, CurrentTime);
    XSync (display, False);
    juce::Thread::sleep (80);
    XTestFakeButtonEvent (display, 1, False, CurrentTime);
    XSync (display, False);
}

bool HostDisplay::focus (Window window) const
{
    XSetInputFocus (display, window, RevertToParent, CurrentTime);
    XSync (display, False);
    // The request to set the focus returns no result of its own, so the server is asked who holds
    // it now.
    Window focused = 0;
    int revert = 0;
    XGetInputFocus (display, &focused, &revert);
    return focused == window;
}

// A hand's drag: each move a step of 60 ms after the last, and a step's rest before
// letting go, so that a host that records the moves over time sees them as a
// user's.
void HostDisplay::drag (juce::Point<int> from, juce::Point<int> to, int steps) const
{
    XTestFakeMotionEvent (display, -1, from.x, from.y, CurrentTime);
    XTestFakeButtonEvent (display, 1, True, CurrentTime);
    XSync (display, False);
    for (int step = 1; step <= steps; ++step)
    {
        // Multiplying before dividing makes the last step land exactly on the end: 25 pixels in 10
        // steps give offsets 2, 5, 7 and so on up to 25.
        const auto at = from + (to - from) * step / steps;
        juce::Thread::sleep (60);
        XTestFakeMotionEvent (display, -1, at.x, at.y, CurrentTime);
        XSync (display, False);
    }
    juce::Thread::sleep (60);
    XTestFakeButtonEvent (display, 1, False, CurrentTime);
    XSync (display, False);
}

void HostDisplay::press (KeySym key) const
{
    // A keycode stands for a key, not a symbol: a capital letter needs the overload with a shift
    // key held.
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
    // The inner press ends with its own 80 ms rest, so the modifier is still down well after the
    // key is up.
    press (key);
    XTestFakeKeyEvent (display, held, False, CurrentTime);
    XSync (display, False);
    juce::Thread::sleep (80);
}

juce::String HostDisplay::nameOf (Window window) const
{
    // In whatever encoding the program set it: the framework's windows name
    // themselves in UTF-8, which XFetchName does not read.
    XTextProperty property {};
    if (XGetWMName (display, window, &property) == 0 || property.value == nullptr)
        return {};
    juce::String name;
    char** list = nullptr;
    int count = 0;
    if (Xutf8TextPropertyToTextList (display, &property, &list, &count) == Success && list != nullptr)
    {
        if (count > 0)
            name = juce::String::fromUTF8 (list[0]);
        XFreeStringList (list);
    }
    // The property's text belongs to the caller and is freed here; the name is already a copy.
    XFree (property.value);
    return name;
}

Window HostDisplay::findNamed (Window window, const std::function<bool (const juce::String&)>& matches) const
{
    // A window is tested before its children, so an outer match wins over an inner one.
    if (matches (nameOf (window)) && isViewable (window))
        return window;

    Window found = 0;
    forEachChild (window, [&] (Window child)
    {
        // forEachChild cannot be stopped early, so later siblings are skipped once something is
        // found.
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
        // A hidden window's children cannot be viewable either, so its whole branch is left out.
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
    // XQueryTree lists children from the bottom of the stack to the top, which decides the match
    // among siblings.
    for (unsigned int i = 0; i < count; ++i)
        action (children[i]);
    if (children != nullptr)
        XFree (children);
}
}
