// What a host's wrapper hears about parameters. The plug-in wrappers learn of new
// values and of change gestures only as the processor's listeners; the LV2 one,
// for instance, turns what it hears into patch:Set messages on its output. Every
// way the sound's values change must reach that listener with the new value.
#include "processor/VeskTolvaneProcessor.h"

#include "engine/params/ParamTable.h"
#include "engine/presets/FactoryPresets.h"
#include "tests/support/FactoryPresetIndex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <thread>

namespace
{
namespace host_notification_test
{
using namespace vesk::tolvane;

namespace
{
// Listens as a wrapper does: the last normalised value and the gestures per index,
// and apart the values heard on the message thread, which the VST3 wrapper alone
// passes on to its host as edits.
struct HostEar : juce::AudioProcessorListener
{
    std::map<int, float> values, onMessageThread;
    std::map<int, int> begun, ended;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        values[index] = value;
        if (juce::MessageManager::existsAndIsCurrentThread())
            onMessageThread[index] = value;
    }

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++begun[index]; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++ended[index]; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    void clear() { values.clear(); onMessageThread.clear(); begun.clear(); ended.clear(); }
};

using vesk::test::factoryPresetIndex;

struct HostNotification : ::testing::Test
{
    HostNotification()
    {
        processor.prepareToPlay (48000.0, 512);
        processor.addListener (&ear);
    }

    ~HostNotification() override { processor.removeListener (&ear); }

    // The plain value the host was last told for a row, or NaN when it heard nothing.
    float heardPlain (int row) const
    {
        const auto found = ear.values.find (processor.params[(size_t) row]->getParameterIndex());
        if (found == ear.values.end())
            return std::numeric_limits<float>::quiet_NaN();
        return processor.params[(size_t) row]->convertFrom0to1 (found->second);
    }

    int gestures (int row) const
    {
        const auto index = processor.params[(size_t) row]->getParameterIndex();
        const auto count = [index] (const std::map<int, int>& counts) { const auto f = counts.find (index); return f == counts.end() ? 0 : f->second; };
        return count (ear.begun) == count (ear.ended) ? count (ear.begun) : -1;
    }

    VeskTolvaneProcessor processor;
    HostEar ear;
};
}

TEST_F (HostNotification, PresetsUndoAndRedoReachTheHostWithWholeGestures)
{
    const int coal = factoryPresetIndex ("Coal Seam");
    ASSERT_GE (coal, 0);
    const auto& preset = getFactoryPresets()[(size_t) coal];

    processor.loadFactoryPreset (coal);
    EXPECT_FLOAT_EQ (heardPlain (param::size), preset.values[param::size]);
    EXPECT_FLOAT_EQ (heardPlain (param::density), preset.values[param::density]);
    EXPECT_EQ (gestures (param::size), 1);

    ear.clear();
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_FLOAT_EQ (heardPlain (param::size), getParamSpec (param::size).defaultValue);
    EXPECT_FLOAT_EQ (heardPlain (param::density), getParamSpec (param::density).defaultValue);

    ear.clear();
    ASSERT_TRUE (processor.undoManager.redo());
    EXPECT_FLOAT_EQ (heardPlain (param::size), preset.values[param::size]);
    EXPECT_FLOAT_EQ (heardPlain (param::density), preset.values[param::density]);
}

TEST_F (HostNotification, ARestoredStateReachesTheHost)
{
    juce::MemoryBlock blob;
    {
        VeskTolvaneProcessor other;
        auto& size = *other.params[param::size];
        size.setValueNotifyingHost (size.convertTo0to1 (777.0f));
        other.getStateInformation (blob);
    }

    processor.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_FLOAT_EQ (heardPlain (param::size), 777.0f);
}

TEST_F (HostNotification, ALearnedControllerReachesTheHostWithoutAGesture)
{
    processor.midiMap->links[(size_t) vesk::MidiMap::slotOf (1, 21)] = param::density + 1;
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 21, 127), 0);
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    processor.processBlock (buffer, midi);

    EXPECT_FLOAT_EQ (heardPlain (param::density), getParamSpec (param::density).maxValue);
    EXPECT_EQ (gestures (param::density), 0);
}

// The block runs on a thread of its own, as a host's audio thread: what it changes
// reaches the host's controls only once the timer tells it from the message thread.
TEST_F (HostNotification, LearnedMovesAreToldAgainFromTheMessageThreadByTheTimer)
{
    const int padX = kNumParams;
    processor.midiMap->links[(size_t) vesk::MidiMap::slotOf (1, 74)] = param::density + 1;
    processor.midiMap->links[(size_t) vesk::MidiMap::slotOf (1, 75)] = padX + 1;
    processor.midiMap->links[(size_t) vesk::MidiMap::slotOf (1, 76)] = param::freeze + 1;

    std::thread audio ([this]
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, 100), 0);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 75, 127), 1);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 76, 127), 2);
        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        processor.processBlock (buffer, midi);
    });
    audio.join();
    ASSERT_TRUE (ear.onMessageThread.empty());

    processor.timerCallback();

    auto* axis = processor.state.getParameter ("padX");
    const std::pair<juce::RangedAudioParameter*, float> moved[] = {
        { processor.params[param::density], 100.0f / 127.0f },
        { axis, 1.0f },
        { processor.params[param::freeze], 1.0f },
    };
    for (const auto& [parameter, value] : moved)
    {
        SCOPED_TRACE (parameter->getParameterID().toStdString());
        const auto index = parameter->getParameterIndex();
        ASSERT_EQ (ear.onMessageThread.count (index), 1u);
        EXPECT_FLOAT_EQ (ear.onMessageThread[index], value);
        EXPECT_FLOAT_EQ (parameter->getValue(), value);
        EXPECT_EQ (ear.begun.count (index) + ear.ended.count (index), 0u) << "no gesture";
    }
    EXPECT_EQ (ear.onMessageThread.size(), std::size (moved)) << "only what a controller moved";
    EXPECT_FALSE (processor.undoManager.canUndo());

    // Told once: the next tick has nothing new to tell.
    ear.clear();
    processor.timerCallback();
    EXPECT_TRUE (ear.onMessageThread.empty());
}

TEST_F (HostNotification, MidiProgramsAndActionsReachTheHostWithWholeGestures)
{
    // What a MIDI message makes the message thread do, and a row it changes.
    struct Case
    {
        const char* what;
        juce::MidiMessage message;
        int action; // linked to controller 20, or -1
        std::function<int (const VeskTolvaneProcessor&)> changedRow;
    };

    // The first row a factory preset sets to another value than the processor holds.
    const auto rowChangedBy = [] (int preset)
    {
        return [preset] (const VeskTolvaneProcessor& p)
        {
            for (int row = 0; row < kNumParams; ++row)
                if (std::abs (getFactoryPresets()[(size_t) preset].values[(size_t) row] - p.raw[(size_t) row]->load()) > 0.01f)
                    return row;
            return -1;
        };
    };

    const Case cases[] = {
        { "program change", juce::MidiMessage::programChange (1, 5), -1, rowChangedBy (5) },
        { "NEXT PRESET", juce::MidiMessage::controllerEvent (1, 20, 127), 1, rowChangedBy (1) },
        { "ESCARCHA", juce::MidiMessage::controllerEvent (1, 20, 127), 3, [] (const VeskTolvaneProcessor&) { return (int) param::freeze; } },
        { "TIDE", juce::MidiMessage::controllerEvent (1, 20, 127), 4, [] (const VeskTolvaneProcessor&) { return (int) param::ondrelTide; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        VeskTolvaneProcessor fresh;
        fresh.prepareToPlay (48000.0, 512);
        HostEar heard;
        fresh.addListener (&heard);
        if (c.action >= 0)
            fresh.midiMap->links[(size_t) vesk::MidiMap::slotOf (1, 20)] = vesk::MidiMap::actionBase + c.action + 1;

        const int row = c.changedRow (fresh);
        ASSERT_GE (row, 0);
        const float before = fresh.raw[(size_t) row]->load();

        juce::MidiBuffer midi;
        midi.addEvent (c.message, 0);
        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        fresh.processBlock (buffer, midi);
        fresh.runMidi();

        const auto index = fresh.params[(size_t) row]->getParameterIndex();
        ASSERT_EQ (heard.values.count (index), 1u);
        EXPECT_NE (fresh.params[(size_t) row]->convertFrom0to1 (heard.values[index]), before);
        EXPECT_FLOAT_EQ (fresh.params[(size_t) row]->convertFrom0to1 (heard.values[index]), fresh.raw[(size_t) row]->load());
        EXPECT_EQ (heard.begun[index], 1);
        EXPECT_EQ (heard.ended[index], 1);
        fresh.removeListener (&heard);
    }
}

TEST_F (HostNotification, SetsOfValuesReachTheHostOnePerChangedRow)
{
    // The random roll, the reset chooser and user presets all set a whole set of values.
    ParamValues next {};
    for (size_t row = 0; row < next.size(); ++row)
        next[row] = processor.raw[row]->load();
    next[param::size] = 1234.0f;
    next[param::spaceMix] = 0.75f;
    processor.setValues (next, "ROLL");

    EXPECT_FLOAT_EQ (heardPlain (param::size), 1234.0f);
    EXPECT_FLOAT_EQ (heardPlain (param::spaceMix), 0.75f);
    EXPECT_EQ (gestures (param::size), 1);
    // Rows that kept their value are not announced.
    EXPECT_TRUE (std::isnan (heardPlain (param::density)));
}
} // namespace host_notification_test
}
