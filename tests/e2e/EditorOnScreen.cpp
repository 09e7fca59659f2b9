#include "tests/e2e/EditorOnScreen.h"

#include "tests/support/WaitUntil.h"

#include <X11/keysym.h>

#include <cstdlib>

namespace vesk::test
{
bool hasSize (juce::Rectangle<int> bounds, int width, int height)
{
    return std::abs (bounds.getWidth() - width) <= 3 && std::abs (bounds.getHeight() - height) <= 3;
}

::testing::AssertionResult waitUntilSettled (const HostDisplay& x, Window topLevel, Window editor)
{
    juce::Rectangle<int> host, shown;
    int unchanged = 0;
    return waitUntil ("the host's window and the editor to keep their sizes for half a second", [&]
    {
        const auto nowHost = x.screenBounds (topLevel);
        const auto nowShown = x.screenBounds (editor);
        unchanged = nowHost == host && nowShown == shown ? unchanged + 1 : 0;
        host = nowHost;
        shown = nowShown;
        return unchanged >= 500 / gentleMs;
    }, 60, gentleMs);
}

// The menu lists NOCHE, VESK, then the sizes 70, 85, 100, 115, 130, 150 and 175 %.
// The framework names the menu's window "menu"; while it is open, the keys the
// editor is sent go to the menu.
::testing::AssertionResult chooseViewItem (const HostDisplay& x, Window editor, ViewItem item)
{
    const auto menuIsOpen = [&] { return x.findTopLevel ("menu") != 0; };
    if (menuIsOpen())
        return ::testing::AssertionFailure() << "a menu was open before the skin button was clicked";

    const auto bounds = x.screenBounds (editor);
    const float scale = (float) bounds.getWidth() / (float) editorWidth;
    const juce::Point<float> skinButton { 964.0f, 29.0f }; // its centre on the canvas
    const auto at = bounds.getPosition() + (skinButton * scale).roundToInt();
    // A click that comes while the host is still placing the editor can be lost:
    // the button is clicked again then, three times at most.
    for (int click = 0; click < 3 && ! menuIsOpen(); ++click)
    {
        x.click (at);
        waitUntil (menuIsOpen, 10, gentleMs);
    }
    if (! menuIsOpen())
        return ::testing::AssertionFailure() << "the view menu did not open on three clicks, 10 s apart, on the skin button at " << at.toString();

    for (int row = 0; row < (int) item; ++row)
    {
        if (! menuIsOpen())
            return ::testing::AssertionFailure() << "the view menu closed before the key to its row " << row + 2;
        x.press (XK_Down);
    }
    if (! menuIsOpen())
        return ::testing::AssertionFailure() << "the view menu closed before its row " << (int) item + 1 << " was chosen";
    x.press (XK_Return);
    return waitUntil ("the view menu to close on the choice of its row " + juce::String ((int) item + 1), [&] { return ! menuIsOpen(); }, 30,
                      gentleMs);
}
}
