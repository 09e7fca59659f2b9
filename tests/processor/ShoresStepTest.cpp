/*
 * These tests run the processor's crossing step, which moves the audio block's working values from
 * the knobs towards stored shores. The fixture copies the knobs into those values and calls
 * crossShores, as a block does, then the tests compare the result with the knobs, the shore or a
 * hand-worked point between them. Shores are set on the message side and published under a lock
 * with a generation number, and the block takes its own copy at its next call. Other tests cover
 * undo, resets, unusable values and memory allocation along the same path.
 */
#include "processor/VeskTolvaneProcessor.h"

#include "engine/params/ParamTable.h"
#include "processor/StepName.h"
#include "tests/processor/ProcessorProbe.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
namespace shores_step_test
{
using namespace vesk::tolvane;
using vesk::ondrel::Ferry;

namespace
{
using ShoreSet = VeskTolvaneProcessor::ShoreSet;

void set (VeskTolvaneProcessor& processor, int row, float value)
{
    auto* parameter = processor.params[(size_t) row];
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

float plain (const VeskTolvaneProcessor& processor, int row) { return processor.raw[(size_t) row]->load(); }

// A shore at the far end of every row's range from its default.
VeskTolvaneProcessor::Shore farShore (const juce::String& name)
{
    // Each row takes whichever end of its range lies farther from the default, and the maximum on
    // a tie. For a range of 0 to 1, a default of 0.3 gives 1, since 0.7 is more than 0.3, while a
    // default of 0.8 gives 0. A crossing that does nothing thus cannot pass for one that works.
    VeskTolvaneProcessor::Shore shore { name, {} };
    for (int row = 0; row < kNumParams; ++row)
    {
        const auto& spec = getParamSpec (row);
        shore.values[(size_t) row] = spec.defaultValue - spec.minValue > spec.maxValue - spec.defaultValue ? spec.minValue
                                                                                                            : spec.maxValue;
    }
    return shore;
}

// Only slot 1 is filled. Slot 0 stays empty because the start of the route is the knobs
// themselves, so with this set position 0 is the knobs and position 1 is B.
ShoreSet setWithB (const VeskTolvaneProcessor::Shore& b)
{
    ShoreSet shores;
    shores[1] = b;
    return shores;
}

juce::String newestLabel (const VeskTolvaneProcessor& processor)
{
    return vesk::tolvane::stepLabel (processor.undoManager.getUndoDescription());
}

// The crossing is on and set to CUT for every test, so the position jumps to where it is set and
// one block is enough to see the result. Tests about glides or the crossing being off change these
// rows themselves.
struct ShoresStep : ::testing::Test
{
    ShoresStep()
    {
        processor.prepareToPlay (48000.0, 512);
        set (processor, param::ondrelOn, 1.0f);
        set (processor, param::ondrelCrossing, 0.0f); // CUT
    }

    // The block's own first steps: the knobs, then the crossing.
    void cross()
    {
        // The crossing writes its result over these values, so they must be filled from the knobs
        // before each call. Otherwise a second call would start from rows that were already
        // crossed.
        for (int row = 0; row < kNumParams; ++row)
            values[(size_t) row] = plain (processor, row);
        processor.crossShores (512, 120.0, false, 0.0);
    }

    // Declared before values, which is a reference into this processor and is bound as the fixture
    // is built.
    VeskTolvaneProcessor processor;
    // The audio block's working values, which the crossing rewrites.
    ParamValues& values = ProcessorProbe::values (processor);
};

TEST_F (ShoresStep, KeptRowsStayTheKnobsBitForBit)
{
    // Awkward values on every kept row, and a shore that differs everywhere.
    set (processor, param::output, -3.7f);
    set (processor, param::mix, 0.333f);
    set (processor, param::lowCut, 77.7f);
    set (processor, param::width, 1.234f);
    set (processor, param::tempo, 133.3f);
    set (processor, param::freeze, 1.0f);
    set (processor, param::mixLock, 1.0f);
    set (processor, param::lfo1Depth, -0.77f);
    set (processor, param::lfo1On + 5 + 2, 7.0f);
    // The far end of the route, where every row that crosses has to arrive at B in full.
    set (processor, param::ondrelPos, 1.0f);
    processor.putShores (setWithB (farShore ("B")));

    cross();
    const auto knobs = [this] (int row) { return plain (processor, row); };
    int crossedRows = 0;

    for (int row = 0; row < kNumParams; ++row)
    {
        // Kept rows are compared with exact equality. A trip through the 0 to 1 position and back
        // could change the last bits of a value such as 77.7, so these rows must not be converted
        // at all.
        if (processor.ferry.kinds[(size_t) row] == Ferry::keep)
        {
            EXPECT_EQ (values[(size_t) row], knobs (row)) << getParamSpec (row).id;
        }
        else
        {
            // Crossed rows may lose a little in conversion, so the allowance grows with the value:
            // 0.02 for a row at 2000, but never less than 0.00001 for small ones.
            EXPECT_NEAR (values[(size_t) row], processor.shores[1]->values[(size_t) row],
                         1.0e-5f * std::max (1.0f, std::abs (processor.shores[1]->values[(size_t) row])))
                << getParamSpec (row).id;
            crossedRows += values[(size_t) row] != knobs (row) ? 1 : 0;
        }
    }
    // Without this count the test could pass with every row marked as kept.
    EXPECT_GT (crossedRows, 30) << "the shore really is somewhere else";
}

TEST_F (ShoresStep, RouteCrossesInEachRowsOwnUnits)
{
    auto b = farShore ("B");
    b.values[param::size] = 2000.0f;
    b.values[param::grid] = 5.0f;
    processor.putShores (setWithB (b));

    struct Case
    {
        float position;
        float size;
        float grid;
    };

    // SIZE is skewed: half way goes half way along its control, not its milliseconds.
    const auto& sizeParameter = *processor.params[param::size];
    // The knob is at its default of 140 and B at the top of the range, whose position is 1. The
    // expected value is therefore the one at the mean of both positions. A mean of the
    // milliseconds would be 1070, which a skewed range does not have at that point.
    const float halfWay = sizeParameter.convertFrom0to1 (0.5f * (sizeParameter.convertTo0to1 (140.0f) + 1.0f));

    // GRID goes from 0 to 5 but is a choice, so it has no half way at 2.5: at position 0.5 it is
    // already B's value.
    for (const auto& c : { Case { 0.0f, 140.0f, 0.0f }, Case { 0.5f, halfWay, 5.0f }, Case { 1.0f, 2000.0f, 5.0f } })
    {
        set (processor, param::ondrelPos, c.position);
        cross();
        EXPECT_NEAR (values[param::size], c.size, 0.01f) << "position " << c.position;
        EXPECT_EQ (values[param::grid], c.grid) << "position " << c.position;
        EXPECT_EQ (processor.ferry.heardPosition.load(), c.position);
    }

    // With B emptied the whole route is the knobs.
    processor.putShores (ShoreSet {});
    // The crossing is still on here, so it is the empty slot, not the switch, that leaves the
    // knobs as they are at every position.
    for (float position : { 0.0f, 0.3f, 1.0f })
    {
        set (processor, param::ondrelPos, position);
        cross();
        for (int row = 0; row < kNumParams; ++row)
            EXPECT_NEAR (values[(size_t) row], plain (processor, row),
                         1.0e-5f * std::max (1.0f, std::abs (plain (processor, row))))
                << getParamSpec (row).id;
    }
}

TEST_F (ShoresStep, CrossingOffOnlyMirrorsTheKnobs)
{
    processor.putShores (setWithB (farShore ("B")));
    // B stays filled and differs on every row from its default, so unchanged values can only come
    // from the switch being off.
    set (processor, param::ondrelOn, 0.0f);
    set (processor, param::ondrelPos, 0.8f);
    set (processor, param::ondrelPadX, 0.25f);

    cross();
    for (int row = 0; row < kNumParams; ++row)
        EXPECT_EQ (values[(size_t) row], plain (processor, row));
    // The heard point still follows the knobs while nothing crosses, so that switching the
    // crossing on later starts from where the knobs stand.
    EXPECT_EQ (processor.ferry.heardPosition.load(), 0.8f);
    EXPECT_EQ (processor.ferry.heardPadX.load(), 0.25f);
}

// A glide is timed at the engine's rate: a host that gives no rate gets the
// engine's default, so the glide still moves, and any other rate is its own.
TEST_F (ShoresStep, GlidesAreTimedAtTheEnginesRate)
{
    struct Case
    {
        double hostRate;
        double engineRate;
    };

    for (const auto& c : { Case { 0.0, 48000.0 }, Case { 96000.0, 96000.0 }, Case { 44100.0, 44100.0 } })
    {
        SCOPED_TRACE (testing::Message() << "host rate " << c.hostRate);
        // Prepared anew for each case. The steps below must then put the position back to 0 with
        // the crossing off, since the case before left the glide part of the way along.
        processor.prepareToPlay (c.hostRate, 512);
        set (processor, param::ondrelPos, 0.0f);
        set (processor, param::ondrelOn, 0.0f);
        cross(); // the mirror puts the glide on the knobs' point

        set (processor, param::ondrelOn, 1.0f);
        set (processor, param::ondrelCrossing, 2.0f); // 1/4: one beat for the one segment of 2 SHORES
        set (processor, param::ondrelPos, 1.0f);
        cross();

        // At 48000 a block of 512 lasts 0.010667 s. At 120 beats a minute that is 0.021333 of a
        // beat, and so of the segment. At 96000 it is half as much, and at 44100 about 0.02322.
        EXPECT_NEAR (processor.ferry.heardPosition.load(), 512.0 / c.engineRate * 120.0 / 60.0, 1.0e-6);
    }
}

TEST_F (ShoresStep, ChangingShoresIsOneNamedStepTheBlockTakesOverAtItsNextTry)
{
    set (processor, param::ondrelPos, 1.0f);
    const auto b = farShore ("B");
    // Noted before the change, because the fixture's own set-up may have moved the number already.
    const int generation = processor.ferry.generation;

    processor.changeShores (setWithB (b), "SHORES  SET B");
    ASSERT_TRUE (processor.shores[1].has_value());
    EXPECT_EQ (processor.shores[1]->name, "B");
    // The seven are slots 1 to 7. The number goes up for each of them, also for those that stay
    // empty, so a change of one shore still counts as seven.
    EXPECT_EQ (processor.ferry.generation, generation + 7) << "every slot published";
    EXPECT_EQ (processor.undoManager.getUndoDescriptions().size(), 1);
    EXPECT_EQ (newestLabel (processor), "SHORES  SET B");

    cross();
    EXPECT_TRUE (processor.ferry.copyPresent[1]);
    EXPECT_NEAR (values[param::size], b.values[param::size], 0.01f);

    // Undo publishes all the slots again, so the number goes up by another seven and does not
    // return to its old value. The block can then tell that its copy is out of date.
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_FALSE (processor.shores[1].has_value());
    EXPECT_EQ (processor.ferry.generation, generation + 14);

    {
        // While the message side holds the lock the block plays on with what it has.
        const juce::SpinLock::ScopedLockType busy (processor.ferry.lock);
        // This must return at once. The lock is held by this very thread and a spin lock cannot be
        // taken twice, so a crossing that waited for it would hang here.
        cross();
    }
    // The undo has emptied slot 1, but the block could not read that and still plays its older
    // copy of B.
    EXPECT_TRUE (processor.ferry.copyPresent[1]);

    cross();
    EXPECT_FALSE (processor.ferry.copyPresent[1]);
    // Equal numbers mean the copy is up to date, so the missed change was picked up by the first
    // call that found the lock free.
    EXPECT_EQ (processor.ferry.copyGeneration, processor.ferry.generation);
    EXPECT_NEAR (values[param::size], plain (processor, param::size), 0.01f);

    ASSERT_TRUE (processor.undoManager.redo());
    ASSERT_TRUE (processor.shores[1].has_value());
    EXPECT_EQ (processor.shores[1]->values, b.values);
    cross();
    EXPECT_TRUE (processor.ferry.copyPresent[1]);
}

TEST_F (ShoresStep, AResetOfColorAndShoresIsOneStepThatOneUndoRestores)
{
    processor.putShores (setWithB (farShore ("B")));
    set (processor, param::colorOn, 1.0f);
    set (processor, param::tone, 900.0f);
    set (processor, param::size, 300.0f);
    processor.state.copyState(); // the knob moves land in the tree, outside the reset
    // The order matters: the knob moves are written to the tree first and then cleared from the
    // history. If they reached the tree only during the reset, they would become part of its step,
    // and one undo would take back more than the reset.
    processor.undoManager.clearUndoHistory();

    // The returned list names the sections that were really reset, and the step's label is made of
    // the same names.
    const auto done = processor.applyReset ({ "COLOR", "SHORES" });

    EXPECT_EQ (done, juce::StringArray ({ "COLOR", "SHORES" }));
    EXPECT_EQ (processor.undoManager.getUndoDescriptions().size(), 1);
    EXPECT_EQ (newestLabel (processor), "RESET  COLOR SHORES");
    EXPECT_EQ (plain (processor, param::colorOn), 0.0f);
    EXPECT_NEAR (plain (processor, param::tone), 9000.0f, 0.5f);
    EXPECT_NEAR (plain (processor, param::size), 300.0f, 0.01f) << "THREAD was not ticked";
    EXPECT_FALSE (processor.shores[1].has_value());

    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_EQ (plain (processor, param::colorOn), 1.0f);
    EXPECT_NEAR (plain (processor, param::tone), 900.0f, 0.5f);
    ASSERT_TRUE (processor.shores[1].has_value());
    EXPECT_FALSE (processor.undoManager.canUndo()) << "one step, undone whole";

    ASSERT_TRUE (processor.undoManager.redo());
    EXPECT_FALSE (processor.shores[1].has_value());
    EXPECT_EQ (plain (processor, param::colorOn), 0.0f);
}

TEST_F (ShoresStep, AResetOfShoresAloneNeedsAShore)
{
    set (processor, param::pitch, 5.0f);
    processor.state.copyState();
    processor.undoManager.clearUndoHistory();
    // Gives the pending transaction a known name, so that a reset which wrongly began one of its
    // own would show up as a changed name.
    processor.undoManager.beginNewTransaction ("before");

    EXPECT_TRUE (processor.applyReset ({ "SHORES" }).isEmpty());
    EXPECT_EQ (processor.undoManager.getCurrentTransactionName(), "before") << "no transaction begun";
    EXPECT_TRUE (processor.undoManager.getUndoDescriptions().isEmpty());

    // With no shore set, SHORES is left out of both the returned list and the label, while the
    // other section is still reset.
    EXPECT_EQ (processor.applyReset ({ "DROPS", "SHORES" }), juce::StringArray ({ "DROPS" }));
    EXPECT_EQ (newestLabel (processor), "RESET  DROPS");

    processor.putShores (setWithB (farShore ("B")));
    EXPECT_EQ (processor.applyReset ({ "SHORES" }), juce::StringArray ({ "SHORES" }));
    EXPECT_EQ (newestLabel (processor), "RESET  SHORES");
    EXPECT_FALSE (processor.shores[1].has_value());
}

TEST_F (ShoresStep, ValuesThatAreNotNumbersBecomeTheRowsDefault)
{
    auto b = farShore ("B");
    b.values[param::size] = std::numeric_limits<float>::quiet_NaN();
    b.values[param::tone] = std::numeric_limits<float>::infinity();
    b.values[param::grid] = -std::numeric_limits<float>::infinity();
    processor.putShores (setWithB (b));

    // The values are checked before any crossing has run, which shows that they are replaced when
    // the shores are put in place and not later in the audio block. Pitch, a usable number, is
    // stored as given.
    EXPECT_EQ (processor.shores[1]->values[param::size], 140.0f);
    EXPECT_EQ (processor.shores[1]->values[param::tone], 9000.0f);
    EXPECT_EQ (processor.shores[1]->values[param::grid], 0.0f);
    EXPECT_EQ (processor.shores[1]->values[param::pitch], b.values[param::pitch]);

    set (processor, param::ondrelPos, 1.0f);
    // The knob is moved off its default of 140, so the 140 expected after the crossing must come
    // from the repaired shore.
    set (processor, param::size, 500.0f);
    cross();
    for (int row = 0; row < kNumParams; ++row)
        EXPECT_TRUE (std::isfinite (values[(size_t) row])) << getParamSpec (row).id;
    EXPECT_NEAR (values[param::size], 140.0f, 0.01f);
}

TEST_F (ShoresStep, TheCrossingAllocatesNothing)
{
    // Slots 1 to 7 are all filled, which gives the crossing its longest route and the most to
    // copy.
    ShoreSet all;
    for (int slot = 1; slot < 8; ++slot)
        all[(size_t) slot] = farShore ("S");
    processor.putShores (all);
    set (processor, param::ondrelCrossing, 4.0f);
    set (processor, param::ondrelRoute, 6.0f);
    set (processor, param::ondrelPos, 0.7f);
    cross();
    // Published just before counting starts, so the first counted call also has to take over a new
    // set of shores. Building the shores may allocate, so it stays outside the count.
    processor.putShores (setWithB (farShore ("B"))); // a new generation to take over

    // Only what runs after this line counts, so the loop writes straight to the working values and
    // does not go through the parameters, whose listeners could allocate.
    vesk::test::AllocationCounter counter;
    for (float pad : { 0.0f, 1.0f })
        for (float tide : { 0.0f, 1.0f })
        {
            values[param::ondrelPad] = pad;
            values[param::ondrelTide] = tide;
            // The four rounds cover each pairing of pad and tide. The tempo is 0 here, unlike in
            // the other tests, so a block without a usable tempo is covered too.
            processor.crossShores (512, 0.0, tide > 0.5f, 3.25);
        }
    // The path with the crossing off is counted as well, since it runs in the audio block just the
    // same.
    values[param::ondrelOn] = 0.0f;
    processor.crossShores (512, 120.0, false, 0.0);
    EXPECT_EQ (counter.count(), 0u);
}
}
} // namespace shores_step_test
}
