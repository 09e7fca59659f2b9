/*
 * Checks the processor around its sound: its state when new, factory programs and their undo
 * steps, accepted bus layouts, preparation, and program changes picked up by the timer. Each test
 * builds its own processor, so no program or undo step carries over. The private working values
 * are read through ProcessorProbe, and the other results through the processor's own members.
 * Programs arrive by two routes here: directly through setCurrentProgram, or as a pending number
 * that timerCallback takes up.
 */
#include "processor/VeskTolvaneProcessor.h"

#include "engine/presets/FactoryPresets.h"
#include "processor/StepName.h"
#include "tests/processor/ProcessorProbe.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
namespace processor_shell_test
{
using namespace vesk::tolvane;

TEST (ProcessorShell, StartsWithTheInitIdentityAndDefaultMidiSettings)
{
    VeskTolvaneProcessor processor;

    EXPECT_EQ (processor.presetName, "INIT");
    EXPECT_EQ (processor.factory, 0);
    EXPECT_EQ (processor.midiChannel.load(), 0);
    EXPECT_EQ (processor.midiOutChannel.load(), 1);
    EXPECT_TRUE (processor.programChange.load());
    EXPECT_FALSE (processor.midiThru.load());
    EXPECT_NE (processor.midiMap, nullptr);
    EXPECT_EQ (processor.lastBlockMs.load(), 0u);
    EXPECT_FALSE (processor.undoManager.canUndo());
    EXPECT_EQ (processor.getName(), "VESK TOLVANE");
    EXPECT_DOUBLE_EQ (processor.getTailLengthSeconds(), 10.0);

    // Both sets of values must hold the defaults straight after construction, since prepareToPlay
    // has not been called here.
    for (int row = 0; row < kNumParams; ++row)
    {
        EXPECT_FLOAT_EQ (ProcessorProbe::values (processor)[(size_t) row], getParamSpec (row).defaultValue) << row;
        EXPECT_FLOAT_EQ (processor.heardValues[(size_t) row].load(), getParamSpec (row).defaultValue) << row;
    }
}

TEST (ProcessorShell, ProgramsAreTheFactoryPresets)
{
    VeskTolvaneProcessor processor;

    // With 101 programs the valid indices are 0 to 100, so -1 and 101 are the nearest ones outside
    // and give an empty name.
    EXPECT_EQ (processor.getNumPrograms(), 101);
    EXPECT_EQ (processor.getProgramName (0), "INIT");
    EXPECT_EQ (processor.getProgramName (100), getFactoryPresets()[100].name);
    EXPECT_EQ (processor.getProgramName (-1), "");
    EXPECT_EQ (processor.getProgramName (101), "");
}

TEST (ProcessorShell, SelectingTheCurrentProgramMakesNoStep)
{
    VeskTolvaneProcessor processor;
    // Program 0 is already current in a new processor, so this selects it again.
    processor.setCurrentProgram (0);

    EXPECT_FALSE (processor.undoManager.canUndo());
    EXPECT_EQ (processor.getCurrentProgram(), 0);
}

TEST (ProcessorShell, SelectingAnotherProgramMakesOneNamedStep)
{
    VeskTolvaneProcessor processor;
    processor.setCurrentProgram (7);

    const auto steps = processor.undoManager.getUndoDescriptions();
    // Stops the test if there is no step, because steps[0] is read next.
    ASSERT_EQ (steps.size(), 1);
    EXPECT_EQ (stepLabel (steps[0]), "PRESET  " + getFactoryPresets()[7].name);
    EXPECT_EQ (processor.getCurrentProgram(), 7);
    EXPECT_EQ (processor.presetName, getFactoryPresets()[7].name);
}

TEST (ProcessorShell, ProgramOutOfRangeChangesNothing)
{
    VeskTolvaneProcessor processor;
    // Starts from 3 rather than 0, so that a bad index falling back to the first program would
    // show up. It also leaves one undo step to compare against.
    processor.setCurrentProgram (3);
    const auto before = processor.undoManager.getUndoDescriptions();
    const float size = processor.raw[param::size]->load();

    processor.setCurrentProgram (101);
    processor.setCurrentProgram (-1);

    EXPECT_EQ (processor.undoManager.getUndoDescriptions(), before);
    EXPECT_EQ (processor.getCurrentProgram(), 3);
    // Exact equality is right here, as a refused program must not write the parameter at all.
    EXPECT_EQ (processor.raw[param::size]->load(), size);
}

TEST (ProcessorShell, AcceptsOnlyMatchingMonoOrStereoBuses)
{
    VeskTolvaneProcessor processor;

    // Builds a layout with exactly one input and one output bus.
    const auto layout = [] (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (in);
        l.outputBuses.add (out);
        return l;
    };

    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto off = juce::AudioChannelSet::disabled();

    EXPECT_TRUE (processor.isBusesLayoutSupported (layout (mono, mono)));
    EXPECT_TRUE (processor.isBusesLayoutSupported (layout (stereo, stereo)));
    EXPECT_FALSE (processor.isBusesLayoutSupported (layout (stereo, mono)));
    EXPECT_FALSE (processor.isBusesLayoutSupported (layout (mono, stereo)));
    // Matching is not enough by itself: a disabled pair and a 5.1 pair both match and are still
    // refused. An effect without an input is refused too.
    EXPECT_FALSE (processor.isBusesLayoutSupported (layout (off, stereo)));
    EXPECT_FALSE (processor.isBusesLayoutSupported (layout (off, off)));
    EXPECT_FALSE (processor.isBusesLayoutSupported (layout (juce::AudioChannelSet::create5point1(),
                                                            juce::AudioChannelSet::create5point1())));
}

TEST (ProcessorShell, PrepareCopiesTheCurrentValuesAndReportsNoLatency)
{
    VeskTolvaneProcessor processor;
    auto* size = processor.params[param::size];
    // The host call takes a value from 0 to 1, so 600 in the parameter's own range is converted
    // first. The trip there and back can round, hence the tolerance of 0.01 below.
    size->setValueNotifyingHost (size->convertTo0to1 (600.0f));

    // Called after the change, so that the new size has to be copied into both sets of values.
    processor.prepareToPlay (44100.0, 256);

    EXPECT_NEAR (ProcessorProbe::values (processor)[param::size], 600.0f, 0.01f);
    EXPECT_NEAR (processor.heardValues[param::size].load(), 600.0f, 0.01f);
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_DOUBLE_EQ (processor.engine.sampleRate, 44100.0);
}

TEST (ProcessorShell, TheTimerDoesNothingOffTheMessageThread)
{
    VeskTolvaneProcessor processor;
    // Leaves the explicit calls below as the only ones, so a timer tick cannot take the pending
    // program first.
    processor.stopTimer();
    processor.midiMap->pendingProgram = 5; // as a program change from the audio block leaves it

    std::thread other ([&processor] { processor.timerCallback(); });
    // Waits for the callback to finish, otherwise the checks could pass before it had run.
    other.join();

    EXPECT_EQ (processor.factory, 0);
    // The request must survive the refused call, or the program change would be lost.
    EXPECT_EQ (processor.midiMap->pendingProgram.load(), 5);

    // The same call from the test's own thread selects program 5 and resets the pending number to
    // -1, which means none is waiting.
    processor.timerCallback();
    EXPECT_EQ (processor.factory, 5);
    EXPECT_EQ (processor.midiMap->pendingProgram.load(), -1);
}
} // namespace processor_shell_test
}
