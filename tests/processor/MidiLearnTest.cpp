/*
 * Drives the processor with single MIDI messages and checks learning, linked controllers, program
 * changes and the actions a controller can trigger. Work is split in two: processBlock reads the
 * messages, moves parameters and leaves notes in midiMap, and runMidi, called here in place of the
 * timer, saves links, loads presets, performs actions and reports through onSay. A test that
 * expects a spoken line or a preset change therefore has to call tick after sending. The links are
 * kept in a file in the user's music folder, which the fixture deletes before and after each test.
 */
#include "processor/VeskTolvaneProcessor.h"

#include "engine/params/ParamTable.h"
#include "engine/presets/FactoryPresets.h"
#include "processor/StepName.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace
{
namespace midi_learn_test
{
using namespace vesk::tolvane;

namespace
{
// Reads the parameter in its own units, not as 0 to 1: SIZE gives 2000 at its top.
float plain (const VeskTolvaneProcessor& processor, int row) { return processor.raw[(size_t) row]->load(); }

juce::File mapFile()
{
    return juce::File::getSpecialLocation (juce::File::userMusicDirectory)
        .getChildFile ("Quendral")
        .getChildFile ("VESK TOLVANE")
        .getChildFile ("MIDI Map.xml");
}

struct MidiLearn : ::testing::Test
{
    MidiLearn()
    {
        // Has to come before the processor is made, since a new processor reads its links from
        // this file and would start with those of an earlier run.
        mapFile().deleteFile();
        processor = std::make_unique<VeskTolvaneProcessor>();
        processor->prepareToPlay (48000.0, 512);
        processor->onSay = [this] (const juce::String& line) { said.add (line); };
    }

    ~MidiLearn() override
    {
        // The processor goes first, by hand: its onSay writes to said, which is declared after it
        // and would otherwise be destroyed before it.
        processor.reset();
        mapFile().deleteFile();
    }

    // Runs one 64-frame block with the message at its first sample, on the calling thread. When it
    // returns, parameters have moved, but the timer's part is still to do.
    void send (const juce::MidiMessage& message)
    {
        juce::MidiBuffer midi;
        midi.addEvent (message, 0);
        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        processor->processBlock (buffer, midi);
    }

    void controller (int channel, int cc, int value) { send (juce::MidiMessage::controllerEvent (channel, cc, value)); }

    void link (int channel, int cc, int target)
    {
        // Sets a link without going through learning. The slot holds the target plus one, so
        // target 0, which is a real one, is stored as 1.
        processor->midiMap->links[(size_t) vesk::MidiMap::slotOf (channel, cc)] = target + 1;
    }

    // The timer's MIDI work, and what it said.
    juce::StringArray tick()
    {
        // Clearing first makes the result hold only what this one run says, so an empty list means
        // that nothing was said.
        said.clear();
        processor->runMidi();
        return said;
    }

    std::unique_ptr<VeskTolvaneProcessor> processor;
    juce::StringArray said;
};

TEST_F (MidiLearn, ArmedTargetTakesTheNextControllerAndTheTimerSavesAndSaysIt)
{
    const float size = plain (*processor, param::size);
    // Arming is only a number in the map; the next controller to reach processBlock takes it.
    processor->midiMap->learnTarget = param::size;

    controller (1, 74, 127);
    EXPECT_EQ (plain (*processor, param::size), size) << "the learning message moves nothing";
    EXPECT_FALSE (mapFile().exists()) << "the audio thread writes no file";

    EXPECT_EQ (tick(), juce::StringArray ({ "MIDI  |  SIZE  <  CC 74, CHANNEL 1" }));
    ASSERT_TRUE (mapFile().existsAsFile());
    EXPECT_TRUE (mapFile().loadFileAsString().contains ("<LINK channel=\"1\" cc=\"74\" param=\"size\"/>"));
    // The news was used up by the first run, so a second one has nothing to repeat.
    EXPECT_TRUE (tick().isEmpty()) << "said once";

    // A new processor finds the link in the file.
    VeskTolvaneProcessor next;
    const auto links = next.midiMap->getLinks();
    ASSERT_EQ (links.size(), 1u);
    EXPECT_EQ (links[0].target, (int) param::size);

    // From now on the controller spans SIZE's whole range.
    controller (1, 74, 127);
    // Learning ended with the first message, so the same controller now moves the parameter: 127
    // is the top of the range and 0 the bottom.
    EXPECT_FLOAT_EQ (plain (*processor, param::size), 2000.0f);
    controller (1, 74, 0);
    EXPECT_FLOAT_EQ (plain (*processor, param::size), 5.0f);
}

TEST_F (MidiLearn, LinkedTogglesFlipOnceAPress)
{
    link (2, 64, param::keysOn); // also the pedal: links and notes are read apart
    ASSERT_EQ (plain (*processor, param::keysOn), 1.0f);

    // The toggle flips when the controller goes from low to high. The second 127 comes without a
    // release and changes nothing; after the 0, the 90 counts as a new press. The value runs 1, 0,
    // 0, 1.
    controller (2, 64, 127);
    EXPECT_EQ (plain (*processor, param::keysOn), 0.0f);
    controller (2, 64, 127);
    EXPECT_EQ (plain (*processor, param::keysOn), 0.0f);
    controller (2, 64, 0);
    controller (2, 64, 90);
    EXPECT_EQ (plain (*processor, param::keysOn), 1.0f);
}

TEST_F (MidiLearn, ProgramChangesPickFactoryPresets)
{
    const int last = (int) getFactoryPresets().size() - 1;
    // Presets are numbered 0 to 100, which leaves the program numbers 101 to 127 without one.
    ASSERT_EQ (last, 100);

    send (juce::MidiMessage::programChange (1, 100));
    EXPECT_EQ (tick(), juce::StringArray ({ "MIDI  |  PROGRAM 100  |  " + getFactoryPresets()[100].name.toUpperCase() }));
    EXPECT_EQ (processor->factory, 100);

    // Valid MIDI, but past the last preset: nothing is loaded or said, and the current preset
    // stays.
    for (int program : { 101, 127 })
    {
        send (juce::MidiMessage::programChange (1, program));
        EXPECT_TRUE (tick().isEmpty());
        EXPECT_EQ (processor->factory, 100);
    }

    // Only the latest of two waits for the timer.
    send (juce::MidiMessage::programChange (1, 3));
    send (juce::MidiMessage::programChange (1, 5));
    EXPECT_EQ (tick().size(), 1);
    EXPECT_EQ (processor->factory, 5);
}

TEST_F (MidiLearn, NextAndPreviousPresetWrap)
{
    const auto& presets = getFactoryPresets();
    link (1, 20, vesk::MidiMap::actionBase + 1);
    link (1, 21, vesk::MidiMap::actionBase + 2);

    // The processor starts on preset 0, so one step back wraps to 100, and the step forward after
    // it wraps to 0 again.
    controller (1, 21, 127);
    EXPECT_EQ (tick(), juce::StringArray ({ "MIDI  |  " + presets.back().name.toUpperCase() }));
    EXPECT_EQ (processor->factory, 100);

    controller (1, 20, 127);
    EXPECT_EQ (tick(), juce::StringArray ({ "MIDI  |  INIT" }));
    EXPECT_EQ (processor->factory, 0);

    // The controller still stands at 127 from the press before, so it has to drop before it can
    // count as pressed again.
    controller (1, 20, 0);
    controller (1, 20, 127);
    tick();
    EXPECT_EQ (processor->factory, 1);
}

TEST_F (MidiLearn, EscarchaTideAndRandomActions)
{
    // Puts the action where the audio thread would leave it, numbered from 0 without actionBase,
    // and lets the timer's work carry it out.
    const auto action = [this] (int a)
    {
        processor->midiMap->pendingAction = a;
        return tick();
    };

    // The freeze and tide actions are switches: the same number turns them on, then off, with a
    // line of its own each time.
    EXPECT_EQ (action (3), juce::StringArray ({ "MIDI  |  ESCARCHA  |  THE DEW FREEZES ON THE THREAD" }));
    EXPECT_EQ (plain (*processor, param::freeze), 1.0f);
    EXPECT_EQ (vesk::tolvane::stepLabel (processor->undoManager.getUndoDescription()), "ESCARCHA  ON");
    EXPECT_EQ (action (3), juce::StringArray ({ "MIDI  |  ESCARCHA LET GO  |  THE THREAD MOVES AGAIN" }));
    EXPECT_EQ (plain (*processor, param::freeze), 0.0f);

    EXPECT_EQ (action (4), juce::StringArray ({ "MIDI  |  TIDE ON" }));
    EXPECT_EQ (plain (*processor, param::ondrelTide), 1.0f);
    EXPECT_EQ (action (4), juce::StringArray ({ "MIDI  |  TIDE OFF" }));
    EXPECT_EQ (plain (*processor, param::ondrelTide), 0.0f);

    // With no window, RANDOM rolls what the random dock would: a new one's parts.
    EXPECT_TRUE (action (0).isEmpty());
    EXPECT_EQ (vesk::tolvane::stepLabel (processor->undoManager.getUndoDescription()), "RANDOM  THREAD DROPS");

    // Numbers that belong to no action are ignored without a word; 5 is the first one past the
    // last action.
    for (int stray : { 5, 99, -7 })
        EXPECT_TRUE (action (stray).isEmpty()) << stray;

    // Nothing is said while no editor listens, but the work is done.
    processor->onSay = nullptr;
    processor->midiMap->pendingAction = 4;
    processor->runMidi();
    EXPECT_EQ (plain (*processor, param::ondrelTide), 1.0f);
}

TEST_F (MidiLearn, TargetsAreDescribedByName)
{
    // Three groups of targets: parameter rows from 0, the four pad axes from 75 to 78, and the
    // actions from 100000 to 100004. The entries with empty names sit just outside these groups,
    // at -1, 79, 99999 and 100005.
    const std::pair<int, const char*> cases[] {
        { 0, "SOURCE" },          { param::size, "SIZE" },     { param::output, "VOLUME" },
        { param::weave, "WEAVE" }, { 75, "WXYZ X" },            { 76, "WXYZ Y" },
        { 77, "WXYZ Z" },          { 78, "WXYZ W" },            { 100000, "RANDOM" },
        { 100001, "NEXT PRESET" }, { 100002, "PREVIOUS PRESET" }, { 100003, "ESCARCHA" },
        { 100004, "TIDE" },        { -1, "" },                  { 79, "" },
        { 99999, "" },             { 100005, "" },
    };
    for (const auto& [target, name] : cases)
        EXPECT_EQ (processor->describeMidiTarget (target), juce::String (name)) << target;
}

TEST_F (MidiLearn, PadAxesAreTargetsToo)
{
    processor->midiMap->learnTarget = 75;
    controller (16, 1, 10);
    EXPECT_EQ (tick(), juce::StringArray ({ "MIDI  |  WXYZ X  <  CC 1, CHANNEL 16" }));

    controller (16, 1, 127);
    // The top of the controller puts the axis at its far end, 1.0. The axis is looked up by its
    // parameter id here rather than by its row.
    EXPECT_FLOAT_EQ (processor->state.getRawParameterValue ("padX")->load(), 1.0f);
}

TEST_F (MidiLearn, ControllersInTheBlockAllocateNothing)
{
    // One link of each kind, a range, a switch and an action, so that each path through the block
    // is covered; controller 4 below has no link.
    link (1, 1, param::size);
    link (1, 2, param::freeze);
    link (1, 3, vesk::MidiMap::actionBase + 3);

    juce::MidiBuffer midi;
    for (int cc : { 1, 2, 3, 4 })
        midi.addEvent (juce::MidiMessage::controllerEvent (1, cc, 100), 0);
    midi.addEvent (juce::MidiMessage::programChange (1, 7), 1);
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    processor->midiMap->learnTarget = param::pitch;
    midi.addEvent (juce::MidiMessage::controllerEvent (3, 9, 100), 2);

    // Counting starts after both buffers are filled, since building them allocates. The block
    // itself has to find all the room it needs already there.
    vesk::test::AllocationCounter counter;
    processor->processBlock (buffer, midi);
    EXPECT_EQ (counter.count(), 0u);
}
}
} // namespace midi_learn_test
}
