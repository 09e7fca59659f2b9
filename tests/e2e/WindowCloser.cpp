/*
 * Reaches into another process's windows through plain Xlib. Both public functions open a
 * connection of their own to the default display, search the window tree from the root, and close
 * the connection before they return, so no state is kept between calls. They give false when the
 * display cannot be opened as well as when no window matches.
 */
#include "tests/e2e/WindowCloser.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace vesk::test
{
namespace
{
Window findByTitle (Display* display, Window window, const char* title)
{
    // The framework names its windows through WM_CLASS as well as the title, in plain text.
    XClassHint hint {};
    if (XGetClassHint (display, window, &hint) != 0)
    {
        const bool match = hint.res_name != nullptr && juce::String (hint.res_name) == title;
        // Xlib allocates both strings and leaves them to the caller, so they are freed whether or
        // not the name matched, and only after the comparison.
        if (hint.res_name != nullptr)
            XFree (hint.res_name);
        if (hint.res_class != nullptr)
            XFree (hint.res_class);
        if (match)
            return window;
    }

    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree (display, window, &root, &parent, &children, &count) != 0)
    {
        // Depth first, ending at the first match; 0, which is no window's id, means none.
        for (unsigned int i = 0; i < count && found == 0; ++i)
            found = findByTitle (display, children[i], title);
        if (children != nullptr)
            XFree (children);
    }
    return found;
}
}

bool askWindowToClose (const juce::String& title)
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;

    const Window window = findByTitle (display, DefaultRootWindow (display), title.toRawUTF8());
    if (window != 0)
    {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = (long) XInternAtom (display, "WM_DELETE_WINDOW", False);
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent (display, window, False, NoEventMask, &event);
        XFlush (display);
    }
    XCloseDisplay (display);
    // True says that the request was sent, not that the window has closed: the caller has to wait
    // for that.
    return window != 0;
}

bool windowIsOpen (const juce::String& title)
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;

    const Window window = findByTitle (display, DefaultRootWindow (display), title.toRawUTF8());
    XCloseDisplay (display);
    return window != 0;
}
}
