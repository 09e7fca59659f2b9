// The thread view keeps its ground and its lanes as pictures: after any change
// a view that has painted before shows what a view painting for the first time shows.
#include "ui/ThreadView.h"

#include "engine/params/ParamIndex.h"
#include "processor/VeskTolvaneProcessor.h"
#include "tests/ui/support/BothSkins.h"
#include "tests/ui/support/ComponentTester.h"
#include "tests/ui/support/KeepingPeer.h"
#include "tests/ui/support/SineSample.h"
#include "ui/Skin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace
{
namespace thread_view_layers_test
{
namespace
{
namespace param = vesk::tolvane::param;
using vesk::tolvane::Sample;
using vesk::tolvane::Skin;
using vesk::tolvane::ui::ThreadView;
using namespace vesk::test;

void setPlain (VeskTolvaneProcessor& processor, int row, float plain)
{
    auto* parameter = processor.params[(size_t) row];
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
}

// One processor, shared by a view that has painted before and one that has not.
class ThreadViewLayers : public ::testing::TestWithParam<Skin>
{
protected:
    ThreadViewLayers() : skin (GetParam())
    {
        for (auto* view : { &warm, &fresh })
        {
            view->setSize (576, 262);
            view->display.hasSource = true;
            view->samples[0] = sound;
            view->clock = 3.7f;
        }
    }

    ScopedSkin skin;
    ScopedLookAndFeel installed;
    std::unique_ptr<VeskTolvaneProcessor> processor = std::make_unique<VeskTolvaneProcessor>();
    std::shared_ptr<const Sample> sound = makeSineSample ("loud", 1.0f);
    ThreadView warm { *processor }, fresh { *processor };
};

TEST_P (ThreadViewLayers, AfterEveryChangeAKeptViewShowsWhatAFreshOneShows)
{
    struct Change
    {
        const char* what;
        std::function<void (ThreadView&)> apply;
    };

    auto& p = *processor;
    const std::vector<Change> changes {
        { "the motes fall", [] (ThreadView& v) { v.clock += 0.5f; } },
        { "a sound fills thread 3", [this] (ThreadView& v) { v.samples[2] = sound; } },
        { "THREAD moves", [] (ThreadView& v) { v.display.thread = 2.4f; } },
        { "the playhead moves", [] (ThreadView& v) { v.display.position = 0.81f; } },
        { "the frost sets in", [] (ThreadView& v) { v.frost = 0.6f; } },
        { "the mouse hovers a name", [] (ThreadView& v) { v.hoverZone = ThreadView::nameZone; } },
        { "COLOR comes on", [&p] (ThreadView&) { setPlain (p, param::colorOn, 1.0f); } },
        { "the drive turns", [&p] (ThreadView&) { setPlain (p, param::drive, 0.7f); } },
        { "a level falls", [&p] (ThreadView&) { setPlain (p, param::thread1Level, 0.2f); } },
        { "the spray widens", [&p] (ThreadView&) { setPlain (p, param::spray, 0.6f); } },
        { "a drop falls", [] (ThreadView& v)
          {
              v.display.numDots = 1;
              v.display.dots[0].position = 0.3f;
              v.display.dots[0].level = 1.0f;
              v.display.dots[0].span = 0.05f;
          } },
        { "the input goes live", [] (ThreadView& v) { v.display.live = 1; } },
        { "the skin changes", [] (ThreadView&)
          { vesk::tolvane::currentSkin() = GetParam() == Skin::vesk ? Skin::noche : Skin::vesk; } },
        { "the view grows", [] (ThreadView& v) { v.setSize (640, 300); } },
    };

    render (warm);

    for (const auto& change : changes)
    {
        change.apply (warm);
        const auto kept = render (warm);

        change.apply (fresh);
        ThreadView first { *processor };
        first.setSize (fresh.getWidth(), fresh.getHeight());
        first.display = fresh.display;
        first.samples = fresh.samples;
        first.frost = fresh.frost;
        first.clock = fresh.clock;
        first.hoverZone = fresh.hoverZone;

        EXPECT_FALSE (differ (kept, render (first))) << change.what;
    }
}

using KeepingWindow = WindowOver<KeepingPeer>;

TEST_P (ThreadViewLayers, FallingMotesRepaintedPieceByPieceShowWhatAWholePaintShows)
{
    // Empty (the motes fall through the centred line asking for a sound) and with a sound loaded; ticks short
    // and long, so that a mote's old and new pixels overlap, touch and stand apart.
    for (const bool loaded : { false, true })
    {
        warm.display.hasSource = loaded;
        warm.samples[0] = loaded ? sound : nullptr;
        KeepingWindow window (warm);
        window.peer().repaint (warm.getLocalBounds());
        window.peer().performAnyPendingRepaintsNow();
        bool piecewise = false;

        for (const float tick : { 0.033f, 0.033f, 0.2f, 0.5f, 1.0f, 0.033f, 2.5f })
        {
            warm.clock += tick;
            warm.refresh();
            piecewise = piecewise || ! window.peer().pending.containsRectangle (warm.getLocalBounds());
            window.peer().performAnyPendingRepaintsNow();

            ThreadView first { *processor };
            first.setSize (warm.getWidth(), warm.getHeight());
            first.display = warm.display;
            first.samples = warm.samples;
            first.clock = warm.clock;

            // The framework's renderer sets a path's edge pixels by the clip's bounds, so the frame's ground may
            // come out a step or two apart where a mote's piece reaches into it.
            ASSERT_FALSE (differ (window.peer().picture, render (first), 2)) << "loaded " << loaded << ", clock " << warm.clock;
        }

        EXPECT_TRUE (piecewise) << "only the motes' pixels were asked for";
    }
}

TEST_P (ThreadViewLayers, FallingDropsRepaintedBandByBandShowWhatAWholePaintShows)
{
    // Drops move along their threads, change rows, hang high and low, reverse, fade, come and go, while the motes
    // fall; only the bands of the drops and the motes' pieces are asked for, never the whole view.
    warm.samples[3] = sound;
    KeepingWindow window (warm);
    warm.refresh(); // the first asks for the whole view
    window.peer().performAnyPendingRepaintsNow();

    // A negative t crowds the drops at the threads' left end, on two neighbouring rows, hanging far up and down:
    // their bands overlap over the frame's edge.
    const auto place = [this] (int count, float t)
    {
        warm.display.numDots = count;
        for (int n = 0; n < count; ++n)
        {
            auto& dot = warm.display.dots[(size_t) n];
            dot.position = t < 0.0f ? 0.004f * (float) n - t : std::fmod (0.05f + 0.13f * (float) n + t, 1.0f);
            dot.thread = t < 0.0f ? n % 2 : (n % 3 == 0 ? 3 : 0);
            dot.level = 0.3f + 0.1f * (float) (n % 7);
            dot.span = t < 0.0f ? 0.1f : 0.004f * (float) (n % 5);
            dot.pitch = (float) ((n * 7) % 49 - 24) * (t > 0.5f ? -1.0f : 1.0f);
            dot.reversed = n % 2 == 1;
        }
    };

    bool piecewise = true;
    int tick = 0;

    for (const auto& [count, t] : std::vector<std::pair<int, float>> { { 12, 0.0f }, { 12, 0.01f }, { 12, 0.02f },
                                                                        { 20, 0.3f }, { 5, 0.31f }, { 64, 0.6f },
                                                                        { 64, 0.62f }, { 0, 0.0f }, { 3, 0.9f },
                                                                        { 8, -0.001f }, { 8, -0.003f }, { 8, -0.006f } })
    {
        place (count, t);
        warm.clock += 0.033f;
        warm.refresh();
        piecewise = piecewise && ! window.peer().pending.containsRectangle (warm.getLocalBounds());

        // Now and then two ticks are asked for before one paint.
        if (++tick % 3 != 0)
            window.peer().performAnyPendingRepaintsNow();
        else
            continue;

        ThreadView first { *processor };
        first.setSize (warm.getWidth(), warm.getHeight());
        first.display = warm.display;
        first.samples = warm.samples;
        first.clock = warm.clock;

        ASSERT_FALSE (differ (window.peer().picture, render (first), 2)) << count << " drops at " << t;
    }

    EXPECT_TRUE (piecewise) << "only the drops' bands and the motes' pixels were asked for";
}

INSTANTIATE_TEST_SUITE_P (BothSkins, ThreadViewLayers, bothSkins(), skinName);
}
} // namespace thread_view_layers_test
}
