// While drops fall the editor repaints only what they change: the thread
// view's bands of drops, the count and the thread names under the mixer (and
// the shores zone's hint, which takes the last name's colour), never the
// faders and keys around them; and what the window shows, painted tick by
// tick, is what a whole paint shows.
#include "tests/editor/EditorFixture.h"

#include "tests/ui/support/KeepingPeer.h"
#include "tests/ui/support/SineSample.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
namespace editor_drops_repaint_test
{
namespace
{
using namespace vesk::test;

using Window = WindowOver<KeepingPeer>;

struct Drops
{
    const char* what;
    int count;                // the count the engine reports
    std::vector<int> threads; // the thread of each drop shown
    float along;              // where along its thread the first drop reads
};

class EditorDropsRepaintTest : public EditorTest
{
protected:
    void SetUp() override
    {
        open();
        window = std::make_unique<Window> (*editor);
        tick(); // the first tick and the first paint
        window->peer().repaint (window->getLocalBounds());
        window->peer().performAnyPendingRepaintsNow();
    }

    void TearDown() override
    {
        window->removeChildComponent (editor.get());
        window.reset();
    }

    void tick()
    {
        editor->timerCallback();
        window->peer().performAnyPendingRepaintsNow();
    }

    void publish (const Drops& drops)
    {
        const juce::SpinLock::ScopedLockType hold (processor->engine.displayLock);
        auto& display = processor->engine.display;
        display.drops = drops.count;
        display.numDots = (int) drops.threads.size();

        for (size_t n = 0; n < drops.threads.size(); ++n)
        {
            auto& dot = display.dots[n];
            dot.position = std::fmod (drops.along + 0.11f * (float) n, 1.0f);
            dot.thread = drops.threads[n];
            dot.level = 0.8f;
            dot.span = 0.01f;
            dot.pitch = (float) n;
        }
    }

    juce::Rectangle<int> inWindow (const juce::Component& c) { return window->getLocalArea (&c, c.getLocalBounds()); }

    std::unique_ptr<Window> window;
};

TEST_F (EditorDropsRepaintTest, WhatTheDropsChangeIsRepaintedAndNothingAroundIt)
{
    // A sound on the fifth thread, whose name's colour the shores zone's hint takes.
    processor->swapThread (4, makeSineSample ("fifth", 0.5f), "FIFTH");
    tick();
    window->peer().repaint (window->getLocalBounds());
    window->peer().performAnyPendingRepaintsNow();

    const std::vector<Drops> steps {
        { "drops fall on the first thread", 12, { 0, 0, 0 }, 0.1f },
        { "they move on", 12, { 0, 0, 0 }, 0.12f },
        { "the count grows", 13, { 0, 0, 0, 0 }, 0.14f },
        { "one falls on the fifth thread", 13, { 0, 4, 0, 0 }, 0.16f },
        { "it leaves it again", 14, { 0, 0, 0, 0 }, 0.18f },
        { "the last drop ends", 0, {}, 0.0f },
    };

    for (const auto& step : steps)
    {
        window->peer().asked.clear();
        publish (step);
        tick();

        const auto shown = window->peer().picture;
        ASSERT_FALSE (differ (shown, window->peer().wholePaint(), 2)) << step.what;

        for (const juce::Component* around : std::initializer_list<const juce::Component*> {
                 &editor->dryOn, &editor->mixLock, &editor->output, &editor->mix })
            EXPECT_FALSE (window->peer().asked.intersects (inWindow (*around)))
                << step.what << ": " << around->getName() << " at " << inWindow (*around).toString();

        EXPECT_FALSE (window->peer().asked.containsRectangle (inWindow (editor->threadView))) << step.what;
    }
}
}
} // namespace editor_drops_repaint_test
}
