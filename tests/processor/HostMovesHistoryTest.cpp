// The undo history holds the plug-in's own steps: what a host or a learned MIDI
// controller sets on the audio thread is no step, joins none and costs the
// history nothing, however long the lanes play.
#include "processor/VeskTolvaneProcessor.h"

#include "engine/params/ParamTable.h"
#include "processor/MidiMap.h"
#include "processor/StepName.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace
{
namespace host_moves_history_test
{
using namespace vesk::tolvane;

namespace
{
float plain (const VeskTolvaneProcessor& processor, int row) { return processor.raw[(size_t) row]->load(); }

// Runs one audio block's worth of work on a thread of its own, as the host's
// audio thread would, and waits for it.
void onAudioThread (const std::function<void()>& work)
{
    std::thread audio (work);
    audio.join();
}

// A lane of the host plays a value into a row, as the framework's wrappers hand
// a host's value over.
void hostSets (VeskTolvaneProcessor& processor, const juce::String& id, float normalised)
{
    processor.state.getParameter (id)->setValueNotifyingHost (normalised);
}

// A block whose MIDI holds one controller move.
void controllerBlock (VeskTolvaneProcessor& processor, int cc, int value)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, cc, value), 0);
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    processor.processBlock (buffer, midi);
}
}

TEST (HostMovesHistory, WhatAHostOrALearnedControllerSetsIsNoStepAndJoinsNone)
{
    struct Case
    {
        const char* mover;
        std::function<void (VeskTolvaneProcessor&, int round)> move; // on the audio thread
    };

    const Case cases[] {
        { "three host lanes", [] (VeskTolvaneProcessor& processor, int round)
          {
              const float phase = (float) (round % 20) / 20.0f;
              hostSets (processor, "density", phase);
              hostSets (processor, "tone", 1.0f - phase);
              hostSets (processor, "padX", phase); // the pad moves POSITION after it, outside the history too
          } },
        { "a learned controller", [] (VeskTolvaneProcessor& processor, int round)
          {
              controllerBlock (processor, 1, 10 + round % 100);
              controllerBlock (processor, 2, 100 - round % 100);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mover);
        VeskTolvaneProcessor processor;
        processor.stopTimer();
        processor.padEngine->stopTimer();
        processor.prepareToPlay (48000.0, 64);
        processor.midiMap->links[(size_t) vesk::MidiMap::slotOf (1, 1)] = param::density + 1;
        processor.midiMap->links[(size_t) vesk::MidiMap::slotOf (1, 2)] = param::tone + 1;

        // A step of the user's is open when the lanes start playing.
        const float sizeBefore = plain (processor, param::size);
        auto values = processor.currentValues();
        values[param::size] = 250.0f;
        processor.setValues (values, stepName ("MINE"));
        const auto steps = processor.undoManager.getUndoDescriptions();
        const auto units = processor.undoManager.getNumberOfUnitsTakenUpByStoredCommands();

        for (int round = 0; round < 200; ++round)
        {
            onAudioThread ([&] { c.move (processor, round); });

            // What the timers do between blocks: the processor's tells the host of
            // the controllers' moves again, the pad's ticks, the parameter state's
            // writes its tree.
            processor.runMidi();
            processor.padEngine->timerCallback();
            processor.state.copyState();
        }

        const float density = plain (processor, param::density);
        const float tone = plain (processor, param::tone);
        const float position = plain (processor, param::position);

        EXPECT_EQ (processor.undoManager.getUndoDescriptions(), steps);
        EXPECT_EQ (processor.undoManager.getNumberOfUnitsTakenUpByStoredCommands(), units);

        // Undo takes back the user's step alone: what the lanes set stays.
        ASSERT_TRUE (processor.undoManager.undo());
        EXPECT_FLOAT_EQ (plain (processor, param::size), sizeBefore);
        EXPECT_FLOAT_EQ (plain (processor, param::density), density);
        EXPECT_FLOAT_EQ (plain (processor, param::tone), tone);
        EXPECT_FLOAT_EQ (plain (processor, param::position), position);
        EXPECT_FALSE (processor.undoManager.canUndo());
        ASSERT_TRUE (processor.undoManager.redo());
        EXPECT_FLOAT_EQ (plain (processor, param::size), 250.0f);
    }
}
} // namespace host_moves_history_test
}
