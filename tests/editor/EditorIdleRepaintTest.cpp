// An editor with nothing sounding asks for no painting beyond what moves: the
// falling motes of the thread view, and nothing at all once they stand still
// or while the window is minimised.
#include "tests/editor/EditorFixture.h"

#include "engine/params/ParamIndex.h"

#include <gtest/gtest.h>

namespace
{
namespace editor_idle_repaint_test
{
namespace
{
using namespace vesk::test;

// A window that remembers what it is asked to repaint, paints it when asked
// (counting the paints) and can be minimised without a window manager.
class RecordingPeer : public HeadlessPeer
{
public:
    using HeadlessPeer::HeadlessPeer;

    void setMinimised (bool shouldBe) override { minimised = shouldBe; }
    bool isMinimised() const override { return minimised; }
    bool isFocused() const override { return false; }

    void repaint (const juce::Rectangle<int>& area) override
    {
        pending.add (area.getIntersection (getBounds().withZeroOrigin()));
        asked.add (area);
    }

    void performAnyPendingRepaintsNow() override
    {
        pending.consolidate();
        if (pending.isEmpty())
            return;

        const auto area = getBounds();
        juce::Image image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true, juce::SoftwareImageType());
        juce::LowLevelGraphicsSoftwareRenderer context (image);
        context.clipToRectangleList (pending);
        handlePaint (context);
        pending.clear();
        ++paints;
    }

    juce::RectangleList<int> pending, asked;
    int paints = 0;
    bool minimised = false;
};

using Window = WindowOver<RecordingPeer>;

class EditorIdleRepaintTest : public EditorTest
{
protected:
    void SetUp() override
    {
        open();
        window = std::make_unique<Window> (*editor);
        ticks (10); // the first ticks settle what the first paint left to the timer
        forget();
    }

    void TearDown() override
    {
        window->removeChildComponent (editor.get());
        window.reset();
    }

    // Ticks of the refresh, each followed by the paint it asked for; `gapMs` lets the clock move.
    void ticks (int count, int gapMs = 0)
    {
        for (int i = 0; i < count; ++i)
        {
            if (gapMs > 0)
                juce::Thread::sleep (gapMs);
            editor->timerCallback();
            window->peer().performAnyPendingRepaintsNow();
        }
    }

    void forget()
    {
        window->peer().asked.clear();
        window->peer().paints = 0;
    }

    void freezeStill()
    {
        {
            const juce::SpinLock::ScopedLockType hold (processor->engine.displayLock);
            processor->engine.display.freeze = 1.0f;
        }
        editor->threadView.frost = 1.0f; // already eased all the way: the motes stand
        ticks (5, 2);
        forget();
    }

    std::unique_ptr<Window> window;
};

TEST_F (EditorIdleRepaintTest, OnceTheMotesStandStillNothingIsPaintedTickAfterTick)
{
    freezeStill();
    ticks (60, 1);

    EXPECT_TRUE (window->peer().asked.isEmpty()) << window->peer().asked.getBounds().toString();
    EXPECT_EQ (window->peer().paints, 0);
}

TEST_F (EditorIdleRepaintTest, WhileNothingSoundsOnlyTheFallingMotesArePainted)
{
    ticks (30, 5);

    const auto threadArea = editor->threadView.getBoundsInParent().getSmallestIntegerContainer();
    EXPECT_GT (window->peer().paints, 0) << "the motes fall";
    EXPECT_TRUE (threadArea.contains (window->peer().asked.getBounds()))
        << window->peer().asked.getBounds().toString() << " reaches beyond " << threadArea.toString();
}

TEST_F (EditorIdleRepaintTest, AMinimisedWindowIsNotPaintedAndIsPaintedWholeWhenShownAgain)
{
    // The window is asked whether it is minimised again only once the interval has passed.
    window->peer().setMinimised (true);
    juce::Thread::sleep ((int) vesk::tolvane::editor::WindowShowing::defaultAskEveryMs + 5);
    ticks (30, 5);

    EXPECT_TRUE (window->peer().asked.isEmpty()) << window->peer().asked.getBounds().toString();
    EXPECT_EQ (window->peer().paints, 0);

    window->peer().setMinimised (false);
    ticks (1);
    EXPECT_TRUE (window->peer().asked.containsRectangle (editor->getLocalBounds()));
    EXPECT_EQ (window->peer().paints, 1);
}
}
} // namespace editor_idle_repaint_test
}
