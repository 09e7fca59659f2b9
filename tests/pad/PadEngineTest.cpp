/*
 * Checks how the pad engine turns axis moves into target values and host gestures. A test sets up
 * the mode and starting values, moves axis parameters, and then ticks the rig, because the engine
 * notes a move when it happens and acts on it at the next tick. With corners off, each axis drives
 * one target; with corners on, X and Y blend up to four targets from the values they had when the
 * touch began. Those starting values live in the snapshot, which is filled while a gesture is open
 * and emptied when it closes, so a target must be given its value before the first tick of a
 * touch.
 */
#include "PadRig.h"

#include <gtest/gtest.h>

namespace
{
namespace pad_engine_test
{
using vesk::test::PadRig;

namespace
{
constexpr int X = 0, Y = 1, Z = 2, W = 3;

// In axis order: X moves position, Y size, Z spray and W density while corners are off.
const juce::StringArray threadTargets { "position", "size", "spray", "density" };

// Fills the corner slots c0 to c3 and their directions d0 to d3. Slot 0 sits at x 0, y 1; slot 1
// at 1, 1; slot 2 at 0, 0; slot 3 at 1, 0. A corner marked down pulls its target towards 0, the
// others towards 1.
void setCorners (PadRig& rig, const std::array<const char*, 4>& ids, const std::array<bool, 4>& down)
{
    rig.engine->set ("corners", true);

    for (int i = 0; i < 4; ++i)
    {
        rig.engine->set ("c" + juce::String (i), juce::String (ids[(size_t) i]));
        rig.engine->set ("d" + juce::String (i), down[(size_t) i]);
    }
}

// Puts X and Y somewhere without the engine taking it as a move.
void placeQuietly (PadRig& rig, float x, float y)
{
    // With the flag up, the listener does not mark the axes as changed, so no tick would bring
    // axisValue up to date. It is written by hand below to keep it equal to the parameters.
    rig.engine->ignoreAxisChanges = true;
    rig.moveAxis (X, x);
    rig.moveAxis (Y, y);
    rig.engine->ignoreAxisChanges = false;
    rig.engine->axisValue[X] = x;
    rig.engine->axisValue[Y] = y;
}
}

TEST (PadAxes, EachChangedAxisMovesItsTargetInOneTickInsideOneGesture)
{
    PadRig rig;
    // Opening the gesture includes size although Y stands still; that must not write a value to
    // it.
    const float sizeBefore = rig.value ("size");

    rig.moveAxis (X, 0.3f);
    rig.tick();

    EXPECT_FLOAT_EQ (rig.value ("position"), 0.3f);
    EXPECT_FLOAT_EQ (rig.value ("size"), sizeBefore); // Y did not move
    EXPECT_TRUE (rig.engine->gestureOpen);

    // Two axes moved between ticks are both handled by the one tick that follows.
    rig.moveAxis (Y, 0.8f);
    rig.moveAxis (W, 0.1f);
    rig.tick();
    rig.moveAxis (X, 0.6f);
    rig.tick();

    EXPECT_FLOAT_EQ (rig.value ("position"), 0.6f);
    EXPECT_FLOAT_EQ (rig.value ("size"), 0.8f);
    EXPECT_FLOAT_EQ (rig.value ("density"), 0.1f);

    // One gesture per target for the whole touch, opened on all four targets.
    for (const auto& id : threadTargets)
    {
        EXPECT_EQ (rig.gestures.begins (id), 1) << id;
        EXPECT_EQ (rig.gestures.ends (id), 0) << id;
    }

    // The total also rules out a gesture on a parameter outside the four targets.
    EXPECT_EQ (rig.gestures.totalBegins(), 4);
}

TEST (PadAxes, TheGestureClosesAtTheFirstTickMoreThan400MsAfterTheLastMove)
{
    PadRig rig;
    rig.moveAxis (X, 0.3f);
    rig.tick();

    const int countBefore = rig.engine->changeCount;
    // The limit itself still counts as open: 384 + 16 = 400 ms keeps the gesture, and one more
    // millisecond closes it.
    rig.tick (384.0); // 384 ms after the move
    rig.tick (16.0);  // 400 ms
    EXPECT_TRUE (rig.engine->gestureOpen);
    EXPECT_EQ (rig.gestures.totalEnds(), 0);

    rig.tick (1.0); // 401 ms
    EXPECT_FALSE (rig.engine->gestureOpen);
    EXPECT_TRUE (rig.engine->snapshot.empty());
    // Closing counts as a change too, though no axis moved.
    EXPECT_GT (rig.engine->changeCount, countBefore);

    for (const auto& id : threadTargets)
        EXPECT_EQ (rig.gestures.ends (id), 1) << id;

    // The next move is a new touch.
    rig.moveAxis (X, 0.4f);
    rig.tick();
    EXPECT_EQ (rig.gestures.begins ("position"), 2);
}

TEST (PadAxes, AHandOnThePadKeepsTheGestureOpen)
{
    PadRig rig;
    rig.engine->touching = true;
    rig.moveAxis (X, 0.3f);
    rig.tick();
    // Five times the 400 ms limit, yet touching holds the gesture open.
    rig.tick (2000.0);

    EXPECT_TRUE (rig.engine->gestureOpen);

    // Closes the gestures at once, without waiting for a tick or the time limit.
    rig.engine->releaseTouch();
    EXPECT_FALSE (rig.engine->touching);
    EXPECT_EQ (rig.gestures.stillOpen(), 0);
}

TEST (PadAxes, AMoveOfAMillionthOrLessIsNoMove)
{
    PadRig rig;
    const float start = rig.engine->axisValue[X];
    const int countBefore = rig.engine->changeCount;

    // Floats below 1 lie at most 6e-8 apart, so a step of 9e-7 survives rounding and really
    // reaches the engine.
    rig.moveAxis (X, start + 9.0e-7f);
    rig.tick();

    // axisValue stays at the last accepted position instead of creeping along with tiny steps.
    EXPECT_FLOAT_EQ (rig.engine->axisValue[X], start);
    EXPECT_EQ (rig.engine->changeCount, countBefore);
    EXPECT_FALSE (rig.engine->gestureOpen);
    EXPECT_EQ (rig.gestures.changes ("position"), 0);
}

TEST (PadAxes, WithThePadOffMovesAreOnlyRecorded)
{
    PadRig rig;
    rig.engine->set ("on", false);
    const float before = rig.value ("position");
    const int countBefore = rig.engine->changeCount;

    rig.moveAxis (X, 0.9f);
    rig.tick();

    EXPECT_EQ (rig.value ("position"), before);
    EXPECT_FALSE (rig.engine->gestureOpen);
    EXPECT_EQ (rig.gestures.totalBegins(), 0);
    EXPECT_GT (rig.engine->changeCount, countBefore);
    // The engine keeps following the axis while off, so its idea of the position does not go
    // stale.
    EXPECT_FLOAT_EQ (rig.engine->axisValue[X], 0.9f);
}

TEST (PadAxes, AnAxisWithoutATargetMovesNothing)
{
    PadRig rig;
    // t2 is the target slot of axis Z. Spray, its usual target, must then get neither a value nor
    // a gesture.
    rig.engine->set ("t2", "");
    const float before = rig.value ("spray");

    rig.moveAxis (Z, 0.7f);
    rig.tick();

    EXPECT_EQ (rig.value ("spray"), before);
    EXPECT_EQ (rig.gestures.begins ("spray"), 0);
}

TEST (PadCorners, FourCornersOnOneTargetGiveTheWeightedMeanOfTheirGoals)
{
    PadRig rig;
    // The two corners at y 1 pull up and the two at y 0 pull down. The four weights add up to 1,
    // so the starting value cancels out and the result is (1 - x) * y + x * y = y. At 0.3, 0.2 the
    // upper weights are 0.14 and 0.06, which gives 0.2.
    setCorners (rig, { "position", "position", "position", "position" }, { false, false, true, true });
    rig.param ("position").setValueNotifyingHost (0.9f);

    const std::pair<float, float> points[] { { 0.3f, 0.2f }, { 0.0f, 1.0f }, { 0.75f, 0.6f } };

    for (const auto& [x, y] : points)
    {
        rig.moveAxis (X, x);
        rig.moveAxis (Y, y);
        rig.tick();
        EXPECT_NEAR (rig.value ("position"), y, 1.0e-6f) << x << ", " << y;
    }

    // Four corners naming one target, over three moves, still open a single gesture on it.
    EXPECT_EQ (rig.gestures.begins ("position"), 1);
}

TEST (PadCorners, OneCornerPullsItsTargetFromItsTouchStartValue)
{
    PadRig rig;
    setCorners (rig, { "tone", "", "", "" }, { true, false, false, false });
    rig.param ("tone").setValueNotifyingHost (0.6f);
    // Moves away from the corner before the touch, so that the moves below are real changes and
    // the touch starts with tone at 0.6.
    placeQuietly (rig, 0.5f, 0.5f);

    rig.moveAxis (X, 0.0f);
    rig.moveAxis (Y, 1.0f);
    rig.tick();
    EXPECT_FLOAT_EQ (rig.value ("tone"), 0.0f); // all the way down at its own corner

    // The corner's weight is now 0, so 0.6 + (0 - 0.6) * 0 = 0.6. A blend from the current value
    // would stay stuck at 0.
    rig.moveAxis (X, 1.0f);
    rig.tick();
    EXPECT_FLOAT_EQ (rig.value ("tone"), 0.6f); // back at the touch's start, far from it
}

TEST (PadCorners, BlendUsesEachCornersWeightAndSign)
{
    PadRig rig;
    const std::array<const char*, 4> ids { "pitch", "tone", "spaceDecay", "size" };
    const std::array<bool, 4> down { true, true, false, false };
    setCorners (rig, ids, down);

    std::array<float, 4> base {};
    for (size_t i = 0; i < 4; ++i)
    {
        // Four different starts, 0.2, 0.35, 0.5 and 0.65, so that mixed-up corners would show.
        base[i] = 0.2f + 0.15f * (float) i;
        rig.param (ids[i]).setValueNotifyingHost (base[i]);
    }

    const float x = 0.3f, y = 0.7f;
    rig.moveAxis (X, x);
    rig.moveAxis (Y, y);
    rig.tick();

    // In slot order the weights are 0.49, 0.21, 0.21 and 0.09. Pitch, pulled down, ends at 0.2 -
    // 0.2 * 0.49 = 0.102; size, pulled up, ends at 0.65 + 0.35 * 0.09 = 0.6815.
    const std::array<float, 4> weights { (1.0f - x) * y, x * y, (1.0f - x) * (1.0f - y), x * (1.0f - y) };

    for (size_t i = 0; i < 4; ++i)
    {
        const float goal = down[i] ? 0.0f : 1.0f;
        EXPECT_NEAR (rig.value (ids[i]), base[i] + (goal - base[i]) * weights[i], 1.0e-6f) << ids[i];
    }
}

TEST (PadCorners, TwoCornersOnOneTargetWriteItOncePerTick)
{
    PadRig rig;
    setCorners (rig, { "bits", "bits", "", "" }, { false, true, false, false });
    rig.param ("bits").setValueNotifyingHost (0.5f);
    // Taken after the test's own write, so that only the engine's writes are counted.
    const int changesBefore = rig.gestures.changes ("bits");

    const float x = 0.25f, y = 0.8f;
    rig.moveAxis (X, x);
    rig.moveAxis (Y, y);
    rig.tick();

    EXPECT_EQ (rig.gestures.changes ("bits") - changesBefore, 1);
    // Both pulls start from 0.5 and are summed before the write: weights 0.6 up and 0.2 down give
    // 0.5 + 0.3 - 0.1 = 0.7.
    const float expected = 0.5f + (1.0f - 0.5f) * (1.0f - x) * y + (0.0f - 0.5f) * x * y;
    EXPECT_NEAR (rig.value ("bits"), expected, 1.0e-6f);
}

TEST (PadCorners, ZOrWAloneOpenAndCloseTheGestureButMoveNothing)
{
    PadRig rig;
    setCorners (rig, { "size", "density", "spray", "spaceMix" }, { false, true, true, false });
    const float before = rig.value ("size");

    // Corner weights come from X and Y alone, so Z has nothing to blend, but its move still counts
    // as a touch.
    rig.moveAxis (Z, 0.9f);
    rig.tick();

    EXPECT_TRUE (rig.engine->gestureOpen);
    EXPECT_EQ (rig.value ("size"), before);
    EXPECT_EQ (rig.gestures.changes ("size"), 0);

    rig.tick (500.0);
    EXPECT_FALSE (rig.engine->gestureOpen);
    EXPECT_EQ (rig.gestures.stillOpen(), 0);
}

TEST (PadCorners, ATargetThatJoinsMidTouchHoldsItsValue)
{
    PadRig rig;
    setCorners (rig, { "size", "", "", "" }, { false, false, false, false });
    // Keeps everything up to releaseTouch within one touch, so no new snapshot can pick up tone.
    rig.engine->touching = true;

    rig.moveAxis (X, 0.2f);
    rig.moveAxis (Y, 0.7f);
    rig.tick();

    // Corner X now names a target the touch never saw.
    rig.engine->set ("c1", "tone");
    const float toneBefore = rig.value ("tone");

    for (int n = 0; n < 20; ++n)
    {
        // Alternates between 0.9 and 0.89 so that each tick sees a real move. At y 0.7 the
        // corner's weight is about 0.63, which would visibly pull tone up if it had a starting
        // value.
        rig.moveAxis (X, 0.9f - 0.01f * (float) (n % 2));
        rig.tick();
    }

    EXPECT_EQ (rig.value ("tone"), toneBefore);
    // Not even its own unchanged value is written back.
    EXPECT_EQ (rig.gestures.changes ("tone"), 0);

    rig.engine->releaseTouch();
    EXPECT_EQ (rig.gestures.stillOpen(), 0);
}

TEST (PadGestures, EveryWayATouchEndsBalancesItsGestures)
{
    struct Case
    {
        const char* how;
        std::function<void (PadRig&)> end;
    };

    // The replaced state needs a tick because the engine takes it over there; the other endings
    // must close the gestures within the call itself.
    const Case cases[] {
        { "pad window gone mid-drag", [] (PadRig& rig) { rig.engine->releaseTouch(); } },
        { "drive off", [] (PadRig& rig) { rig.engine->setDrive (false); } },
        { "template applied", [] (PadRig& rig) { rig.engine->applyTemplate (rig.engine->templates[3], true); } },
        { "state replaced", [] (PadRig& rig) { rig.processor.state.replaceState (rig.processor.state.copyState()); rig.tick(); } },
        { "engine destroyed", [] (PadRig& rig) { rig.engine.reset(); } },
    };

    for (const auto& c : cases)
    {
        PadRig rig;
        rig.engine->set ("drive", true);
        rig.engine->touching = true;
        rig.moveAxis (X, 0.2f);
        rig.tick();
        // Makes sure there are gestures to close, or the check for 0 below would prove nothing.
        ASSERT_EQ (rig.gestures.stillOpen(), 4) << c.how;

        c.end (rig);

        EXPECT_EQ (rig.gestures.stillOpen(), 0) << c.how;

        // In the last case the engine is gone, and only the gesture counts are left to check.
        if (rig.engine != nullptr)
        {
            EXPECT_FALSE (rig.engine->gestureOpen) << c.how;
            EXPECT_TRUE (rig.engine->snapshot.empty()) << c.how;
        }
    }
}

TEST (PadGestures, AReplacedStateIsTakenOverWithoutMovingAnyTarget)
{
    PadRig rig;
    rig.moveAxis (X, 0.2f);
    rig.tick();

    auto copy = rig.processor.state.copyState();
    // Edited in the copy, so both new positions arrive with the one replaceState call.
    copy.getChildWithProperty ("id", "padX").setProperty ("value", 0.85f, nullptr);
    copy.getChildWithProperty ("id", "padY").setProperty ("value", 0.15f, nullptr);
    const int countBefore = rig.engine->changeCount;

    rig.processor.state.replaceState (copy);
    // Replacing the state just raises this flag; the take-over waits for the next tick.
    EXPECT_TRUE (rig.engine->resyncPending.load());
    // Read between load and tick, since the load may set the targets itself and it is the tick
    // that must leave them alone.
    const float positionAfterLoad = rig.value ("position");
    const float sizeAfterLoad = rig.value ("size");

    rig.tick();

    EXPECT_FALSE (rig.engine->gestureOpen);
    EXPECT_FLOAT_EQ (rig.engine->axisValue[X], 0.85f);
    EXPECT_FLOAT_EQ (rig.engine->axisValue[Y], 0.15f);
    EXPECT_FLOAT_EQ (rig.engine->driveCentre.x, 0.85f);
    // Had the jump of X been taken as a move, position would now be 0.85.
    EXPECT_EQ (rig.value ("position"), positionAfterLoad);
    EXPECT_EQ (rig.value ("size"), sizeAfterLoad);
    EXPECT_GT (rig.engine->changeCount, countBefore);

    // After the take-over a move works as usual and opens a second gesture.
    rig.moveAxis (X, 0.4f);
    rig.tick();
    EXPECT_TRUE (rig.engine->gestureOpen);
    EXPECT_EQ (rig.gestures.begins ("position"), 2);
    EXPECT_FLOAT_EQ (rig.value ("position"), 0.4f);
}

TEST (PadGestures, PadTreeChangesRaiseTheChangeCount)
{
    PadRig rig;
    int count = rig.engine->changeCount;

    rig.pad().setProperty ("hold", true, nullptr);
    EXPECT_GT (rig.engine->changeCount, count);

    count = rig.engine->changeCount;
    // A property on the parent tree, outside the pad's own, must not count as a pad change.
    rig.processor.state.state.setProperty ("elsewhere", 1, nullptr);
    EXPECT_EQ (rig.engine->changeCount, count);
}
} // namespace pad_engine_test
}
