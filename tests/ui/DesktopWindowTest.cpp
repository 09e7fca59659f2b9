#include "tests/support/DisplayAtHand.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/support/ComponentTester.h"

#include <gtest/gtest.h>

#include <chrono>

namespace
{
namespace desktop_window_test
{
namespace
{
using namespace vesk::test;
using Clock = std::chrono::steady_clock;

// A real window on the display (no window manager under a bare virtual
// display), with a menu shown over it the way every menu of the interface is:
// asynchronously, the result handed to a callback.
TEST (DesktopWindow, RealWindowShowsAndDismissesAnAsyncPopupMenu)
{
    if (! displayAtHand())
        GTEST_SKIP() << "no display";

    ScopedLookAndFeel installed;
    auto& desktop = juce::Desktop::getInstance();
    const int componentsBefore = desktop.getNumComponents();

    juce::Component window;
    window.setBounds (100, 100, 320, 200);
    window.addToDesktop (0);
    window.setVisible (true);
    ASSERT_NE (window.getPeer(), nullptr);
    ASSERT_NE (window.getPeer()->getNativeHandle(), nullptr) << "a native window, not a stand-in";
    // A menu closes itself while the application is in the background, so
    // give the window the focus first (a mapped window takes it at once).
    ASSERT_TRUE (pumpUntil ([&window]
    {
        window.toFront (true);
        return juce::Process::isForegroundProcess();
    }));

    int result = -1;
    juce::PopupMenu menu;
    menu.addItem (1, "ONE");
    menu.addItem (2, "TWO");
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&window),
                        [&result] (int chosen) { result = chosen; });

    // The menu window joins the desktop with a native window of its own.
    ASSERT_TRUE (pumpUntil ([&] { return desktop.getNumComponents() == componentsBefore + 2; }));
    juce::Component::SafePointer<juce::Component> menuWindow;
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (desktop.getComponent (i) != &window)
            menuWindow = desktop.getComponent (i);
    ASSERT_NE (menuWindow, nullptr);
    ASSERT_NE (menuWindow->getPeer(), nullptr);
    EXPECT_NE (menuWindow->getPeer()->getNativeHandle(), nullptr);
    EXPECT_TRUE (menuWindow->isVisible());

    // It stays open while the loop runs, and draws through the installed look.
    pumpFor (std::chrono::milliseconds (200));
    EXPECT_EQ (result, -1);
    ASSERT_NE (menuWindow, nullptr);
    const auto& p = vesk::tolvane::getPalette (vesk::tolvane::currentSkin());
    EXPECT_TRUE (near (render (*menuWindow).getPixelAt (2, 2), p.sunken, 2));

    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());

    // Dismissed, the callback hears 0 and the menu window leaves the desktop.
    EXPECT_TRUE (pumpUntil ([&] { return result == 0; }));
    EXPECT_TRUE (pumpUntil ([&] { return desktop.getNumComponents() == componentsBefore + 1; }));

    window.removeFromDesktop();
    EXPECT_EQ (desktop.getNumComponents(), componentsBefore);
}
}
} // namespace desktop_window_test
}
