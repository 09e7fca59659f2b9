/*
 * These tests drive a whole VeskTolvaneProcessor with no host around it. They write through its
 * parameters or load presets, then read the plain values back through raw and compare them with
 * the preset tables, the parameter table or an earlier snapshot. Steps are checked through the
 * processor's undo manager, whose descriptions stepLabel turns back into readable labels. Every
 * test builds its own processor, so no value or undo step carries over. Only the preset files
 * written to the scratch folder live outside it.
 */
#include "processor/VeskTolvaneProcessor.h"

#include "engine/params/ParamTable.h"
#include "engine/presets/FactoryPresets.h"
#include "processor/StepName.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
namespace processor_values_test
{
using namespace vesk::tolvane;

namespace
{
// Reads the row in its own units, not as the 0 to 1 position that the parameter works with.
float plain (const VeskTolvaneProcessor& processor, int row) { return processor.raw[(size_t) row]->load(); }

// Writes the way a host or a knob does, and raw holds the new value as soon as this returns. The
// value passes through the 0 to 1 position and the range's rounding, which is why most checks
// after it allow a small tolerance.
void set (VeskTolvaneProcessor& processor, int row, float value)
{
    auto* parameter = processor.params[(size_t) row];
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// Returns a copy, so a snapshot taken before a change can still be compared after it.
ParamValues current (const VeskTolvaneProcessor& processor)
{
    ParamValues v {};
    for (int row = 0; row < kNumParams; ++row)
        v[(size_t) row] = plain (processor, row);
    return v;
}

// What a parameter stores for a plain value (its range's rounding included).
float stored (const VeskTolvaneProcessor& processor, int row, float value)
{
    const auto* parameter = processor.params[(size_t) row];
    return parameter->convertFrom0to1 (parameter->convertTo0to1 (value));
}

// A factory preset other than INIT whose mixer differs from the defaults.
int presetWithOwnMixer()
{
    // The search starts at 1 because INIT sits at index 0. It walks the rows from mix to output,
    // both included, and takes the first preset with a row more than 0.01 away from its default.
    // When none has one the result is -1, so tests assert that it is above 0 before they index the
    // list with it.
    const auto& presets = getFactoryPresets();
    for (size_t i = 1; i < presets.size(); ++i)
        for (int row = param::mix; row <= param::output; ++row)
            if (std::abs (presets[i].values[(size_t) row] - getParamSpec (row).defaultValue) > 0.01f)
                return (int) i;
    return -1;
}

// Records the row of each callback in order of arrival. Comparing whole arrays therefore checks
// which rows were touched and also how often: a second begin for the same row would fail as surely
// as a wrong row.
struct GestureCounter : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { changed.add (index); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { begun.add (index); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ended.add (index); }

    juce::Array<int> changed, begun, ended;
};

juce::File writePreset (const juce::String& name, const juce::String& text)
{
    // A file of the same name is overwritten, so a test reads exactly the text it has just passed
    // in.
    auto file = vesk::test::scratchFolder().getChildFile (name);
    file.replaceWithText (text);
    return file;
}
}

TEST (ProcessorValues, UndoingAPresetAtOnceRestoresValuesAndIdentityAndRedoBringsBoth)
{
    VeskTolvaneProcessor processor;
    const int index = presetWithOwnMixer();
    ASSERT_GT (index, 0);
    const auto& preset = getFactoryPresets()[(size_t) index];
    const auto before = current (processor);

    processor.loadFactoryPreset (index);
    const auto after = current (processor);
    // The preset's number is compared as the parameter would store it, since the range may round
    // what the table holds.
    EXPECT_NEAR (plain (processor, param::mix), stored (processor, param::mix, preset.values[param::mix]), 1.0e-5f);
    EXPECT_EQ (processor.presetName, preset.name);
    EXPECT_EQ (processor.factory, index);

    // Nothing lets a message loop run between the load and this undo, so a timed copy of the
    // parameters into the state cannot help. The step must already hold the new values and the old
    // ones when loadFactoryPreset returns.
    ASSERT_TRUE (processor.undoManager.undo());
    // The single undo above must bring back the name and the index along with the values. If they
    // were kept outside the step, the display would name a preset whose values are gone.
    EXPECT_EQ (processor.presetName, "INIT");
    EXPECT_EQ (processor.factory, 0);
    for (int row = 0; row < kNumParams; ++row)
        EXPECT_NEAR (plain (processor, row), before[(size_t) row], 1.0e-4f) << row;

    ASSERT_TRUE (processor.undoManager.canRedo());
    ASSERT_TRUE (processor.undoManager.redo());
    EXPECT_EQ (processor.presetName, preset.name);
    EXPECT_EQ (processor.factory, index);
    for (int row = 0; row < kNumParams; ++row)
        EXPECT_NEAR (plain (processor, row), after[(size_t) row], 1.0e-4f) << row;
}

TEST (ProcessorValues, SetValuesTouchesOnlyRowsThatDifferByMoreThanAMillionth)
{
    VeskTolvaneProcessor processor;
    GestureCounter counter;
    processor.addListener (&counter);

    // Half a millionth is under the threshold, so the call must neither open a gesture nor send a
    // change, although a complete set of rows is passed in.
    auto next = current (processor);
    next[param::spray] += 0.0000005f;
    processor.setValues (next, stepName ("NOTHING"));
    EXPECT_TRUE (counter.begun.isEmpty());
    EXPECT_TRUE (counter.changed.isEmpty());

    // The snapshot is taken afresh, so the difference is two millionths exactly as added and does
    // not build on the half millionth from before.
    next = current (processor);
    next[param::spray] += 0.000002f;
    processor.setValues (next, stepName ("ONE ROW"));
    EXPECT_EQ (counter.begun, juce::Array<int> { param::spray });
    EXPECT_EQ (counter.changed, juce::Array<int> { param::spray });
    EXPECT_EQ (counter.ended, juce::Array<int> { param::spray });

    // One step in the history also shows that the earlier call, which changed nothing, left no
    // empty step named NOTHING behind.
    const auto steps = processor.undoManager.getUndoDescriptions();
    ASSERT_EQ (steps.size(), 1);
    EXPECT_EQ (stepLabel (steps[0]), "ONE ROW");

    // The counter is destroyed before the processor, being declared after it, so it has to be
    // taken off the listener list first.
    processor.removeListener (&counter);
}

TEST (ProcessorValues, PresetKeepsTempoMixLockAndTheLockedMixer)
{
    VeskTolvaneProcessor processor;
    const int index = presetWithOwnMixer();
    ASSERT_GT (index, 0);
    const auto& preset = getFactoryPresets()[(size_t) index];

    // The lock is set before the preset is loaded, and the preset is one with a mixer of its own.
    // Without the lock its mix and output rows would be written over these two values.
    set (processor, param::tempo, 150.0f);
    set (processor, param::mixLock, 1.0f);
    set (processor, param::mix, 0.3f);
    set (processor, param::output, -6.0f);
    processor.loadFactoryPreset (index);

    EXPECT_NEAR (plain (processor, param::tempo), 150.0f, 1.0e-3f);
    EXPECT_EQ (plain (processor, param::mixLock), 1.0f);
    EXPECT_NEAR (plain (processor, param::mix), 0.3f, 1.0e-5f);
    EXPECT_NEAR (plain (processor, param::output), -6.0f, 1.0e-4f);

    // With the lock off, the same preset must now bring its mixer. INIT is loaded in between
    // because the processor already counts this preset as the current one.
    set (processor, param::mixLock, 0.0f);
    processor.loadFactoryPreset (0);
    processor.loadFactoryPreset (index);
    for (int row = param::mix; row <= param::output; ++row)
        EXPECT_NEAR (plain (processor, row), stored (processor, row, preset.values[(size_t) row]), 1.0e-4f) << row;
}

TEST (ProcessorValues, OnlyInitResetsFreezeThreadsAndCrossing)
{
    VeskTolvaneProcessor processor;
    const int index = presetWithOwnMixer();
    const auto& init = getFactoryPresets()[0];

    // Moves rows that a preset other than INIT has to leave alone, plus the tempo, which even INIT
    // leaves alone. The offset of 2 picks the third in the run of level rows.
    const auto setOwn = [&]
    {
        set (processor, param::freeze, 1.0f);
        set (processor, param::thread, 3.0f);
        set (processor, param::thread1Level + 2, 0.123f);
        set (processor, param::weave, 0.77f);
        set (processor, param::ondrelOn, 1.0f);
        set (processor, param::ondrelPos, 0.42f);
        set (processor, param::tempo, 133.0f);
    };

    setOwn();
    processor.loadFactoryPreset (index);
    EXPECT_EQ (plain (processor, param::freeze), 1.0f);
    EXPECT_NEAR (plain (processor, param::thread), 3.0f, 1.0e-5f);
    EXPECT_NEAR (plain (processor, param::thread1Level + 2), 0.123f, 1.0e-5f);
    EXPECT_NEAR (plain (processor, param::weave), 0.77f, 1.0e-5f);
    EXPECT_EQ (plain (processor, param::ondrelOn), 1.0f);
    EXPECT_NEAR (plain (processor, param::ondrelPos), 0.42f, 1.0e-5f);

    // The rows were just shown to hold their own values still, so there is no need to call setOwn
    // again: whatever has changed after this line was reset by INIT.
    processor.loadFactoryPreset (0);
    EXPECT_EQ (plain (processor, param::freeze), init.values[param::freeze]);
    EXPECT_NEAR (plain (processor, param::thread), init.values[param::thread], 1.0e-5f);
    EXPECT_NEAR (plain (processor, param::thread1Level + 2), init.values[param::thread1Level + 2], 1.0e-5f);
    EXPECT_NEAR (plain (processor, param::weave), init.values[param::weave], 1.0e-5f);
    EXPECT_EQ (plain (processor, param::ondrelOn), init.values[param::ondrelOn]);
    EXPECT_NEAR (plain (processor, param::ondrelPos), init.values[param::ondrelPos], 1.0e-5f);
    // The tempo is the exception among the rows moved above: it stays at 133 through both loads.
    EXPECT_NEAR (plain (processor, param::tempo), 133.0f, 1.0e-3f);
    EXPECT_EQ (processor.presetName, "INIT");
}

TEST (ProcessorValues, LoadingAPresetForgetsTheRandomDocksOriginal)
{
    VeskTolvaneProcessor processor;
    // Empty braces give an array of zeros, not an empty optional, so there is an original present
    // for the load to forget.
    processor.original = std::array<float, kNumParams> {};
    processor.atOriginal = true;

    processor.loadFactoryPreset (2);

    EXPECT_FALSE (processor.original.has_value());
    EXPECT_FALSE (processor.atOriginal);
}

TEST (ProcessorValues, FreezeTogglesAsANamedStep)
{
    VeskTolvaneProcessor processor;

    processor.toggleFreeze();
    EXPECT_EQ (plain (processor, param::freeze), 1.0f);
    processor.toggleFreeze();
    EXPECT_EQ (plain (processor, param::freeze), 0.0f);

    // Each toggle has to be a step of its own, with a label that tells the new state and not just
    // that something was toggled.
    const auto steps = processor.undoManager.getUndoDescriptions();
    ASSERT_EQ (steps.size(), 2);
    EXPECT_EQ (stepLabel (steps[0]), "ESCARCHA  OFF"); // the latest first
    EXPECT_EQ (stepLabel (steps[1]), "ESCARCHA  ON");
}

TEST (ProcessorValues, UserPresetFolderLiesUnderTheMusicFolder)
{
    // From the Presets folder three steps up must reach the music folder. The folder between that
    // and VESK TOLVANE is not checked by name.
    const auto folder = VeskTolvaneProcessor::getUserPresetFolder();
    EXPECT_EQ (folder.getFileName(), "Presets");
    EXPECT_EQ (folder.getParentDirectory().getFileName(), "VESK TOLVANE");
    EXPECT_EQ (folder.getParentDirectory().getParentDirectory().getParentDirectory(),
               juce::File::getSpecialLocation (juce::File::userMusicDirectory));
}

TEST (ProcessorValues, UnusableFilesGiveNoPresetValues)
{
    VeskTolvaneProcessor processor;
    const auto missing = vesk::test::scratchFolder().getChildFile ("no such preset.tolvane");

    // Three different failures give the same empty result: a file that does not exist, XML cut off
    // inside a tag, and sound XML under another root tag. The last holds a PARAM line of the kind
    // that loads in the next test, so the root alone decides.
    EXPECT_FALSE (processor.filePresetValues (missing).has_value());
    EXPECT_FALSE (processor.filePresetValues (writePreset ("bad.tolvane", "<VESK_TOLVANE><PARAM")).has_value());
    EXPECT_FALSE (processor.filePresetValues (writePreset ("other.tolvane",
                                                           "<OTHER><PARAM id=\"size\" value=\"300\"/></OTHER>")).has_value());
}

TEST (ProcessorValues, PresetFileValuesOverTheDefaults)
{
    VeskTolvaneProcessor processor;
    const auto file = writePreset ("values.tolvane",
                                   "<VESK_TOLVANE presetName=\"MINE\">"
                                   "<PARAM id=\"size\" value=\"300\"/>"
                                   "<PARAM id=\"size\" value=\"450\"/>"          // later duplicates win
                                   "<ANY id=\"spray\" value=\"0.5\"/>"           // whatever the tag
                                   "<PARAM id=\"tone\" value=\"99999\"/>"        // not clamped here
                                   "<PARAM id=\"density\" value=\"nan\"/>"       // not a number: skipped
                                   "<PARAM id=\"chaos\" value=\"1e39\"/>"        // too large for a float: skipped
                                   "<PARAM id=\"pan\" value=\"left\"/>"          // no number: skipped
                                   "<PARAM id=\"chaos\" value=\"0,5\"/>"         // nor a decimal comma
                                   "<PARAM id=\"pitch\"/>"                       // no value: skipped
                                   "<PARAM id=\"nothing\" value=\"3\"/>"
                                   "<PAD mode=\"1\"/>"
                                   "</VESK_TOLVANE>");

    // The result starts from the defaults and each usable line replaces one row. For size, 300 is
    // written first and 450 over it. For chaos, both lines are unusable (1e39 is beyond the
    // largest float, about 3.4e38), so its default stays.
    const auto result = processor.filePresetValues (file);
    ASSERT_TRUE (result.has_value());
    const auto& v = *result;

    EXPECT_FLOAT_EQ (v[param::size], 450.0f);
    EXPECT_FLOAT_EQ (v[param::spray], 0.5f);
    // A number outside the row's range comes through as written, so code that uses these values
    // cannot take the range for granted.
    EXPECT_FLOAT_EQ (v[param::tone], 99999.0f);
    EXPECT_FLOAT_EQ (v[param::density], getParamSpec (param::density).defaultValue);
    EXPECT_FLOAT_EQ (v[param::chaos], getParamSpec (param::chaos).defaultValue);
    EXPECT_FLOAT_EQ (v[param::pan], getParamSpec (param::pan).defaultValue);
    // A line without a value leaves the default too, but pitch is missing from the damaged rows
    // below: nothing was there to be damaged. The same goes for echoMix, which the file does not
    // mention.
    EXPECT_FLOAT_EQ (v[param::pitch], getParamSpec (param::pitch).defaultValue);
    EXPECT_FLOAT_EQ (v[param::echoMix], getParamSpec (param::echoMix).defaultValue);

    // Each row whose value was damaged is named once, in the file's order.
    EXPECT_EQ (processor.readPresetFile (file)->damagedRows, (std::vector<int> { param::density, param::chaos, param::pan }));
}

// A preset rewritten by a tool that writes decimal commas ("0,35"): those values
// are not read as the number before the comma but named as damaged, and keep
// their defaults; the values it left alone load.
TEST (ProcessorValues, ValuesWithADecimalCommaAreNamedAndLeftAtTheirDefaults)
{
    VeskTolvaneProcessor processor;
    set (processor, param::size, 333.0f);
    set (processor, param::spray, 0.35f);
    set (processor, param::pitch, -7.0f);
    set (processor, param::density, 24.5f);

    // The file is made from the processor's real saved state, so the test covers the rows that are
    // actually written and not a list kept by hand.
    const auto xml = processor.makeStateTree().createXml();
    ASSERT_NE (xml, nullptr);
    std::vector<int> commas;

    for (auto* element : xml->getChildWithTagNameIterator ("PARAM"))
    {
        const auto value = element->getStringAttribute ("value");
        const int row = findParamIndex (element->getStringAttribute ("id"));

        // Text without a point stays as it is, since a whole number looks the same in both
        // notations. Pitch is left alone on purpose, to show that a good row still loads among
        // damaged ones.
        if (row >= 0 && value.containsChar ('.') && row != param::pitch)
        {
            element->setAttribute ("value", value.replaceCharacter ('.', ','));
            // Rows are gathered in the order of the XML. The reader names damaged rows in the
            // file's order, so the two lists can be compared without sorting.
            commas.push_back (row);
        }
    }

    // Guards against an empty test: if the saved values had no decimal points, both lists would be
    // empty and would match.
    ASSERT_GT (commas.size(), 20u);
    const auto file = writePreset ("commas.tolvane", xml->toString());
    const auto read = processor.readPresetFile (file);
    ASSERT_TRUE (read.has_value());
    EXPECT_EQ (read->damagedRows, commas);

    for (const int row : commas)
        EXPECT_FLOAT_EQ (read->values[(size_t) row], getParamSpec (row).defaultValue) << getParamSpec (row).id;

    EXPECT_FLOAT_EQ (read->values[param::pitch], -7.0f);
}
} // namespace processor_values_test
}
