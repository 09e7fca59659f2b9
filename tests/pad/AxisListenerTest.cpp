#include "PadRig.h"

#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
namespace axis_listener_test
{
// A controller linked to a pad axis sets it on the audio thread: the engine must
// only take note there, without a lock of its own and without allocating.
TEST (PadAxisListener, AnAxisMovedOnAnotherThreadIsNotedWithoutAllocating)
{
    vesk::test::PadTestProcessor processor;
    vesk::pad::Engine engine (processor.state, vesk::pad::makePadSetup (processor.rowParams(), {}, processor.history));
    engine.stopTimer();

    auto* padY = engine.axisParams[1];
    ASSERT_NE (padY, nullptr);

    // The parameter state takes its first note of a parameter lazily; let it
    // happen before the measured moves.
    padY->setValueNotifyingHost (0.25f);
    engine.axisDirty[1] = false;

    std::size_t allocations = 1;

    std::thread audio ([&]
    {
        vesk::test::AllocationCounter counter;

        for (int n = 0; n < 100; ++n)
            padY->setValueNotifyingHost ((float) n / 100.0f);

        allocations = counter.count();
    });
    audio.join();

    EXPECT_EQ (allocations, 0u);
    EXPECT_TRUE (engine.axisDirty[1].load());
    EXPECT_FALSE (engine.axisDirty[0].load());

    engine.timerCallback();
    EXPECT_FLOAT_EQ (engine.axisValue[1], 0.99f);
    EXPECT_FLOAT_EQ (processor.state.getParameter ("size")->getValue(), 0.99f);
}

TEST (PadAxisListener, IgnoresAxisMovesWhileToldTo)
{
    vesk::test::PadTestProcessor processor;
    vesk::pad::Engine engine (processor.state, vesk::pad::makePadSetup (processor.rowParams(), {}, processor.history));
    engine.stopTimer();

    engine.ignoreAxisChanges = true;
    engine.axisParams[0]->setValueNotifyingHost (0.1f);
    engine.ignoreAxisChanges = false;

    EXPECT_FALSE (engine.axisDirty[0].load());
    processor.state.getParameter ("size")->setValueNotifyingHost (0.3f);
    EXPECT_FALSE (engine.axisDirty[0].load() || engine.axisDirty[1].load());
}
} // namespace axis_listener_test
}
