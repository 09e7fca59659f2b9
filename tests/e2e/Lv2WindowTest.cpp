// The plug-in's window in a GTK host: jalv.gtk3 on JACK's dummy backend, driven
// through the X server as a user would, with clicks and keys.
// Before X11's headers, whose None and Bool macros would break it.
#include <gtest/gtest.h>

#include "tests/e2e/EditorOnScreen.h"
#include "tests/e2e/HostDisplay.h"
#include "tests/e2e/JackSession.h"
#include "tests/support/WaitUntil.h"

#include <cstdlib>

namespace
{
namespace lv2_window_test
{
namespace
{
using namespace vesk::test;

const juce::String pluginUri { "https://quendral.example/plugins/vesk-tolvane" };

// jalv.gtk3 showing the plug-in's editor at its first size, on a JACK server of its own.
class Lv2Window : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (x.isOpen()) << "needs a display";
        setenv ("LV2_PATH", juce::File (VESK_LV2_BUNDLE_DIR).getParentDirectory().getFullPathName().toRawUTF8(), 1);
        ASSERT_TRUE (jack.isRunning());
        const auto& jalv = jack.start ({ "jalv.gtk3", "-n", "vesk-window", pluginUri });
        ASSERT_TRUE (jalv.isRunning()) << "jalv.gtk3 could not be started";

        ASSERT_TRUE (waitUntil ("jalv's window", [&] { return (topLevel = x.findTopLevel ("VESK TOLVANE")) != 0 || ! jalv.isRunning(); }, 120,
                                gentleMs));
        ASSERT_TRUE (jalv.isRunning()) << "jalv.gtk3 ended (" << jalv.exitCode() << ") before it opened its window";
        ASSERT_TRUE (waitUntil ("the editor at 1000 x 864 in jalv's window", [&]
        {
            editor = x.findEditor (topLevel);
            return hasSize (x.screenBounds (editor), 1000, 864);
        }, 60, gentleMs)) << x.screenBounds (editor).toString();

        ASSERT_TRUE (waitUntilSettled (x, topLevel, editor)) << sizes();
        first = x.screenBounds (topLevel);
    }

    // The host's window, by how much it differs from its first size.
    bool hostGrewBy (int width, int height) const
    {
        return hasSize (x.screenBounds (topLevel), first.getWidth() + width, first.getHeight() + height);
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
    ASSERT_TRUE (chooseViewItem (x, editor, ViewItem::percent115));
    EXPECT_TRUE (waitUntil ("jalv's window with the editor at 1150 x 994", [&]
    {
        return hostGrewBy (150, 130) && hasSize (x.screenBounds (editor), 1150, 994);
    }, 60, gentleMs)) << sizes();

    ASSERT_TRUE (chooseViewItem (x, editor, ViewItem::percent100));
    EXPECT_TRUE (waitUntil ("jalv's window with the editor at 1000 x 864", [&]
    {
        return hostGrewBy (0, 0) && hasSize (x.screenBounds (editor), 1000, 864);
    }, 60, gentleMs)) << sizes();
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
    EXPECT_TRUE (waitUntil ("the editor grown in its aspect, and jalv's window with it", grown, 60, gentleMs)) << sizes();
}
} // namespace lv2_window_test
}
