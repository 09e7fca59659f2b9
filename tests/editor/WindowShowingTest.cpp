// Whether the editor's window shows, asked on every tick: minimisation is asked
// of the window at most every tenth of a second while it shows.
#include "editor/WindowShowing.h"

#include "tests/ui/support/ComponentTester.h"

#include <gtest/gtest.h>

namespace
{
namespace window_showing_test
{
namespace
{
using vesk::tolvane::editor::WindowShowing;
using namespace vesk::test;

// A window that counts how often it is asked whether it is minimised.
class AskedPeer : public HeadlessPeer
{
public:
    using HeadlessPeer::HeadlessPeer;

    void setMinimised (bool shouldBe) override { minimised = shouldBe; }
    bool isMinimised() const override
    {
        ++asks;
        return minimised;
    }

    bool minimised = false;
    mutable int asks = 0;
};

struct WindowShowingTest : ::testing::Test
{
    juce::Component content, inner;
    WindowOver<AskedPeer> window { content };
    AskedPeer& peer = window.peer();
    WindowShowing showing { 100 };

    // Only what is asked from here on counts: the framework asks too while it opens the window.
    void SetUp() override { peer.asks = 0; }
};

TEST_F (WindowShowingTest, MinimisedIsAskedAtMostEveryIntervalWhileShownAndOnEveryCallWhileMinimised)
{
    const juce::uint32 start = 5000;

    for (juce::uint32 t = 0; t < 100; t += 10)
        EXPECT_TRUE (showing (content, start + t));
    EXPECT_EQ (peer.asks, 1);

    peer.setMinimised (true);
    EXPECT_TRUE (showing (content, start + 99)) << "not asked again within the interval";
    EXPECT_FALSE (showing (content, start + 100));
    EXPECT_FALSE (showing (content, start + 101));
    EXPECT_EQ (peer.asks, 3) << "asked on every call while minimised";

    peer.setMinimised (false);
    EXPECT_TRUE (showing (content, start + 102)) << "shown again at once";
    EXPECT_EQ (peer.asks, 4);
}

TEST_F (WindowShowingTest, HiddenIsKnownAtOnceAndTheCounterMayWrap)
{
    content.addAndMakeVisible (inner);
    EXPECT_TRUE (showing (inner, 0xFFFFFFF0u));

    inner.setVisible (false);
    EXPECT_FALSE (showing (inner, 0xFFFFFFF1u));
    content.setVisible (false);
    inner.setVisible (true);
    EXPECT_FALSE (showing (inner, 0xFFFFFFF2u)) << "a parent hidden";
    content.setVisible (true);

    EXPECT_TRUE (showing (inner, 5u));
    EXPECT_EQ (peer.asks, 1) << "21 ms after the last ask, across the wrap";
    showing (inner, 0x60u);
    EXPECT_EQ (peer.asks, 2);

    juce::Component alone;
    alone.setVisible (true);
    EXPECT_FALSE (showing (alone, 0x61u)) << "no window at all";
}
}
} // namespace window_showing_test
}
