/*
 * Exercises the drop renderer without an engine around it. A rig holds the threads, the live ring,
 * the stream levels and a seeded generator; parameter values become settings, a spawn turns those
 * into a drop in the pool, and the tests either read that drop's fields or render it in chunks
 * until it ends. The rig prepares the renderer before anything is spawned, and the sources are
 * gathered again for each call, so a test may swap threads between calls.
 */
#include "tests/engine/EngineFixture.h"

#include "engine/drops/DropRenderer.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace
{
namespace drop_renderer_test
{
using namespace vesk::tolvane;

// The renderer on its own, over threads in slots 2 and 4 and an empty live ring.
struct RendererRig
{
    RendererRig()
    {
        renderer.prepare (48000.0);
        threads[2] = vesk::test::makeSound (48000, 48000.0, [] (int i) { return std::sin ((float) i * 0.05f); });
        threads[4] = vesk::test::makeConstantSound (30000, 48000.0, 0.25f);
        levels = {};
        for (auto& row : levels)
            row.fill (1.0f);
    }

    DropRenderer::Sources sources() const
    {
        // One silent buffer serves as both live channels. The result points into the rig's own
        // storage and must not outlive it.
        return { threads, live.data(), live.data(), (int) live.size(), 0, 0 };
    }

    const Drop* start (const ParamValues& values, const DropRenderer::Start& start = {})
    {
        renderer.spawn (DropRenderer::Settings::from (values, 0.0f, 14.0), sources(), start, random);
        const Drop* found = nullptr;
        // The walk goes in index order and the last one visited wins, so this returns the active
        // drop with the highest index, which need not be the one just spawned. An empty pool
        // leaves nullptr, and the tests read that as nothing having started.
        renderer.pool().forEachActive ([&found] (int, const Drop& drop) { found = &drop; });
        return found;
    }

    DropRenderer renderer;
    std::array<std::shared_ptr<const Sample>, DropRenderer::numThreads> threads;
    std::vector<float> live = std::vector<float> (4096, 0.0f);
    DropRenderer::StreamLevels levels {};
    juce::Random random { 7 };
};

TEST (DropRenderer, EachKnobReachesTheDropItStarts)
{
    // A few rows moved from the defaults at a time: a knob read from the wrong row, or not at all, shows in the drop.
    using Rows = std::vector<std::pair<int, float>>;
    struct Case
    {
        const char* name;
        Rows rows;
        std::function<bool (const Drop&)> holds;
    };
    const int slot5Level = param::thread1Level + 4;
    // At 48 kHz 50 ms is 2400 samples, and 12 semitones give an increment of 2. Only slots 2 and 4
    // are loaded: THREAD 0 finds nothing at or below it and goes up to slot 2, and with WEAVE open
    // a silent slot 4 leaves slot 2 as the one audible choice.
    const Case cases[] {
        { "SIZE in milliseconds", { { param::size, 50.0f } }, [] (const Drop& d) { return d.length == 2400; } },
        { "SHAPE", { { param::shape, 3.0f } }, [] (const Drop& d) { return d.shape == shapeGlass; } },
        { "REVERSE always", { { param::reverse, 1.0f } }, [] (const Drop& d) { return d.reversed && d.increment < 0.0; } },
        { "PITCH an octave up", { { param::pitch, 12.0f } }, [] (const Drop& d) { return d.pitch == 12.0f && d.increment == 2.0; } },
        { "FINE in cents", { { param::fine, 50.0f } }, [] (const Drop& d) { return std::abs (d.pitch - 0.5f) < 1.0e-6f; } },
        { "PAN wide", { { param::pan, 1.0f } }, [] (const Drop& d) { return d.pan != 0.5f; } },
        { "THREAD at the first slot: the nearest loaded", { { param::thread, 0.0f } }, [] (const Drop& d) { return d.thread == 2; } },
        { "THREAD at the last slot", { { param::thread, 4.0f } }, [] (const Drop& d) { return d.thread == 4; } },
        { "WEAVE open, the last slot silent", { { param::thread, 4.0f }, { param::weave, 1.0f }, { slot5Level, 0.0f } },
          [] (const Drop& d) { return d.thread == 2; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RendererRig rig;
        auto values = vesk::test::defaultValues();
        // SPRAY and PAN are zeroed before the row's own values go in; the other way round, the PAN
        // case would lose its setting.
        values[param::spray] = 0.0f;
        values[param::pan] = 0.0f;
        for (const auto& [row, value] : c.rows)
            values[(size_t) row] = value;
        const Drop* drop = rig.start (values);
        ASSERT_NE (drop, nullptr);
        EXPECT_TRUE (c.holds (*drop));
        EXPECT_EQ (rig.renderer.numSpawned(), 1);
    }
}

TEST (DropRenderer, ADropSoundsForItsLengthAndEndsWithoutASource)
{
    RendererRig rig;
    auto values = vesk::test::defaultValues();
    values[param::size] = 10.0f; // 480 samples
    ASSERT_NE (rig.start (values), nullptr);

    std::vector<float> left (DropRenderer::maxChunk), right (DropRenderer::maxChunk);
    const DropRenderer::StreamsEnded ended {};
    float loudest = 0.0f;
    for (int chunk = 0; chunk < 2; ++chunk)
    {
        std::fill (left.begin(), left.end(), 0.0f);
        std::fill (right.begin(), right.end(), 0.0f);
        EXPECT_EQ (rig.renderer.numActive(), 1) << "chunk " << chunk;
        rig.renderer.render (rig.sources(), rig.levels, ended, left.data(), right.data(), DropRenderer::maxChunk);
        for (int i = 0; i < DropRenderer::maxChunk; ++i)
            loudest = std::max ({ loudest, std::abs (left[(size_t) i]), std::abs (right[(size_t) i]) });
    }
    EXPECT_GT (loudest, 0.05f);
    EXPECT_EQ (rig.renderer.numActive(), 0) << "480 samples end inside the second chunk";
    // The second chunk holds samples 256 to 511. The last sample of the drop, 479, is at index
    // 223, which makes index 224 the first silent one.
    EXPECT_EQ (left[480 - 256], 0.0f) << "nothing after its last sample";

    // With no thread loaded a thread drop has nothing to read: none starts. A live one still does.
    rig.threads = {};
    EXPECT_EQ (rig.start (values), nullptr);
    DropRenderer::Start live;
    live.live = true;
    ASSERT_NE (rig.start (values, live), nullptr);

    // A drop whose slot is emptied ends, live drops stay.
    rig.threads[2] = vesk::test::makeConstantSound (1000, 48000.0, 0.5f);
    // The live drop from above is still active, so the pool now holds one of each kind and ending
    // slot 2 must take only the thread drop.
    ASSERT_NE (rig.start (values), nullptr);
    ASSERT_EQ (rig.renderer.numActive(), 2);
    rig.renderer.endDropsOf (2);
    EXPECT_EQ (rig.renderer.numActive(), 1);
    rig.renderer.reset();
    EXPECT_EQ (rig.renderer.numActive(), 0);
    EXPECT_EQ (rig.renderer.numSpawned(), 0);
}
}
}
