// The plug-in's window in a GTK host: jalv.gtk3 on JACK's dummy backend, driven
// through the X server as a user would, with clicks and keys.
#include "tests/e2e/JackSession.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <functional>

namespace
{
const juce::String pluginUri { "https://quendral.example/plugins/vesk-tolvane" };

// The X side of the test: finds the host's window and the editor's window in it,
// and clicks and types through the XTest extension.
class HostDisplay
{
public:
    HostDisplay() : display (XOpenDisplay (nullptr)) {}
    ~HostDisplay()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    HostDisplay (const HostDisplay&) = delete;
    HostDisplay& operator= (const HostDisplay&) = delete;

    bool isOpen() const { return display != nullptr; }

    // The host's top-level window: the one named after the plug-in.
    Window findTopLevel (const char* title) const
    {
        return findNamed (DefaultRootWindow (display), title);
    }

    // The editor's window: the deepest mapped window inside the host's window.
    Window findEditor (Window topLevel) const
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

    juce::Rectangle<int> screenBounds (Window window) const
    {
        XWindowAttributes attributes {};
        if (XGetWindowAttributes (display, window, &attributes) == 0)
            return {};
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child);
        return { x, y, attributes.width, attributes.height };
    }

    void click (juce::Point<int> at) const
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

    void drag (juce::Point<int> from, juce::Point<int> to) const
    {
        XTestFakeMotionEvent (display, -1, from.x, from.y, CurrentTime);
        XSync (display, False);
        juce::Thread::sleep (150);
        XTestFakeButtonEvent (display, 1, True, CurrentTime);
        XSync (display, False);
        for (int step = 1; step <= 10; ++step)
        {
            const auto at = from + (to - from) * step / 10;
            juce::Thread::sleep (60);
            XTestFakeMotionEvent (display, -1, at.x, at.y, CurrentTime);
            XSync (display, False);
        }
        juce::Thread::sleep (150);
        XTestFakeButtonEvent (display, 1, False, CurrentTime);
        XSync (display, False);
    }

    void press (KeySym key) const
    {
        const auto code = XKeysymToKeycode (display, key);
        XTestFakeKeyEvent (display, code, True, CurrentTime);
        XSync (display, False);
        juce::Thread::sleep (40);
        XTestFakeKeyEvent (display, code, False, CurrentTime);
        XSync (display, False);
        juce::Thread::sleep (80);
    }

private:
    Window findNamed (Window window, const char* title) const
    {
        char* name = nullptr;
        bool match = false;
        if (XFetchName (display, window, &name) != 0 && name != nullptr)
        {
            match = juce::String (name) == title && isViewable (window);
            XFree (name);
        }
        if (match)
            return window;

        Window found = 0;
        forEachChild (window, [&] (Window child)
        {
            if (found == 0)
                found = findNamed (child, title);
        });
        return found;
    }

    bool isViewable (Window window) const
    {
        XWindowAttributes attributes {};
        return XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable;
    }

    void visit (Window window, int level, const std::function<void (Window, int)>& visitor) const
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

    void forEachChild (Window window, const std::function<void (Window)>& action) const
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

    Display* display;
};

bool waitFor (const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::Thread::sleep (100);
    }
    return true;
}

bool near (juce::Rectangle<int> bounds, int width, int height)
{
    return std::abs (bounds.getWidth() - width) <= 3 && std::abs (bounds.getHeight() - height) <= 3;
}

// Opens the view menu from the skin button and picks the item that many rows
// down: NOCHE, VESK, then the sizes 70, 85, 100, 115, 130, 150 and 175 %.
void chooseViewItem (const HostDisplay& x, Window editor, int rowsDown)
{
    const auto bounds = x.screenBounds (editor);
    const float scale = (float) bounds.getWidth() / 1000.0f;
    const juce::Point<float> skinButton { 964.0f, 29.0f }; // its centre on the canvas
    x.click (bounds.getPosition() + (skinButton * scale).roundToInt());
    juce::Thread::sleep (700);

    for (int row = 0; row < rowsDown; ++row)
        x.press (XK_Down);
    x.press (XK_Return);
}

// jalv.gtk3 showing the plug-in's editor at its first size, on a JACK server of its own.
class Lv2Window : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (x.isOpen()) << "needs a display";
        setenv ("LV2_PATH", juce::File (VESK_LV2_BUNDLE_DIR).getParentDirectory().getFullPathName().toRawUTF8(), 1);
        ASSERT_TRUE (jack.isRunning());
        ASSERT_TRUE (jack.start ({ "jalv.gtk3", "-n", "vesk-window", pluginUri }).isRunning());

        ASSERT_TRUE (waitFor ([&] { return (topLevel = x.findTopLevel ("VESK TOLVANE")) != 0; }, 40000));
        ASSERT_TRUE (waitFor ([&]
        {
            editor = x.findEditor (topLevel);
            return near (x.screenBounds (editor), 1000, 864);
        }, 20000)) << x.screenBounds (editor).toString();

        first = x.screenBounds (topLevel);
        juce::Thread::sleep (1000); // the editor takes the mouse once it has settled
    }

    // The host's window, by how much it differs from its first size.
    bool hostGrewBy (int width, int height) const
    {
        return near (x.screenBounds (topLevel), first.getWidth() + width, first.getHeight() + height);
    }

    juce::String sizes() const
    {
        return x.screenBounds (editor).toString() + " in " + x.screenBounds (topLevel).toString();
    }

    HostDisplay x;
    vesk::test::JackSession jack;
    Window topLevel = 0;
    Window editor = 0;
    juce::Rectangle<int> first;
};
}

TEST_F (Lv2Window, TheHostWindowFollowsTheViewMenuUpAndDown)
{
    chooseViewItem (x, editor, 7); // 130 %
    EXPECT_TRUE (waitFor ([&] { return hostGrewBy (300, 259) && near (x.screenBounds (editor), 1300, 1123); }, 10000))
        << sizes();

    chooseViewItem (x, editor, 5); // 100 %
    EXPECT_TRUE (waitFor ([&] { return hostGrewBy (0, 0) && near (x.screenBounds (editor), 1000, 864); }, 10000))
        << sizes();
}

TEST_F (Lv2Window, DraggingTheCornerKeepsTheAspectAndTheHostFollows)
{
    // Wider by far more than taller: the aspect decides the height.
    const auto corner = x.screenBounds (editor).getBottomRight() - juce::Point<int> (5, 5);
    x.drag (corner, corner + juce::Point<int> (200, 10));

    const auto grown = [&]
    {
        const auto bounds = x.screenBounds (editor);
        return bounds.getWidth() > 1100 && std::abs (bounds.getWidth() * 864 - bounds.getHeight() * 1000) <= 3000
               && hostGrewBy (bounds.getWidth() - 1000, bounds.getHeight() - 864);
    };
    EXPECT_TRUE (waitFor (grown, 10000)) << sizes();
}
