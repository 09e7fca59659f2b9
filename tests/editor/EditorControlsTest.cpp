/*
 * Opens the editor and checks its controls against the parameter table: that every row has one
 * control, that each kind of control carries its properties, and that values travel both ways.
 * Every test calls open() before it touches the editor. The tests move a value on one side and
 * read it on the other: setPlain and plain stand for the parameter, the editor's members for the
 * control. The "midiTarget" property ties a component to its row, or to an action numbered from
 * 100000.
 */
#include "tests/editor/EditorFixture.h"

#include "engine/params/ParamIndex.h"
#include "engine/params/ParamTable.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
namespace editor_controls_test
{
namespace
{
namespace param = vesk::tolvane::param;
using namespace vesk::test;

using EditorControlsTest = EditorTest;

void collect (juce::Component& parent, std::vector<juce::Component*>& into)
{
    for (auto* child : parent.getChildren())
    {
        into.push_back (child);
        collect (*child, into);
    }
}

TEST_F (EditorControlsTest, EveryRowHasExactlyOneControlAndTheListsAreComplete)
{
    open();

    // Only the canvas's direct children count: the views have inner widgets of their own.
    std::map<int, int> targets;
    // Counts instead of collecting a set, so two controls on one row show up as 2 and fail below.
    for (auto* child : editor->content.getChildren())
        if (child->getProperties().contains ("midiTarget"))
            ++targets[(int) child->getProperties()["midiTarget"]];

    for (int row = 0; row < vesk::tolvane::kNumParams; ++row)
        EXPECT_EQ (targets[row], 1) << row;

    for (int action : { 100000, 100001, 100002 })
        EXPECT_EQ (targets[action], 1) << action;

    // Reading targets[row] above adds a zero entry for a missing row, so a gap fails there and not
    // here. By now every expected number is a key, and the size can only be too large, when a
    // control carries a number that is neither a row nor one of the three actions.
    EXPECT_EQ (targets.size(), (size_t) vesk::tolvane::kNumParams + 3);
    EXPECT_EQ ((int) editor->randomKey.getProperties()["midiTarget"], 100000);
    EXPECT_EQ ((int) editor->nextKey.getProperties()["midiTarget"], 100001);
    EXPECT_EQ ((int) editor->previousKey.getProperties()["midiTarget"], 100002);

    // A control added to the editor changes these totals. Toggles match their attachments 13 to 13
    // and choices 21 to 21, while slider attachments outnumber the rings by four.
    EXPECT_EQ (editor->knobRings.size(), 37u);
    EXPECT_EQ (editor->captions.size(), 39u);
    EXPECT_EQ (editor->toggles.size(), 13u);
    EXPECT_EQ (editor->choices.size(), 21u);
    EXPECT_EQ (editor->sliderAttachments.size(), 41u);
    EXPECT_EQ (editor->buttonAttachments.size(), 13u);
    EXPECT_EQ (editor->comboAttachments.size(), 21u);

    // No ring may belong to a row from ondrelOn through tempo, both ends included. This leans on
    // the order of the rows: one inserted between the two falls under the rule as well.
    for (const auto& [slider, row] : editor->knobRings)
        EXPECT_TRUE (row < param::ondrelOn || row > param::tempo) << row;
}

TEST_F (EditorControlsTest, PropertiesFollowEachControlsKind)
{
    open();

    std::vector<juce::Component*> bipolar;
    for (auto* child : editor->content.getChildren())
        if (child->getProperties().contains ("bipolar"))
            bipolar.push_back (child);

    const std::vector<juce::Component*> expected { &editor->scan, &editor->pitch, &editor->fine,
                                                   &editor->lfoDepth[0], &editor->lfoDepth[1], &editor->lfoDepth[2] };
    // Compares pointers in child order, so the same six controls added to the content in another
    // order fail too.
    EXPECT_EQ (bipolar, expected);

    // Faders carry no side; every knob does.
    EXPECT_FALSE (editor->output.getProperties().contains ("side"));
    EXPECT_FALSE (editor->threadLevels[0].getProperties().contains ("side"));
    EXPECT_EQ (editor->tone.getProperties()["side"].toString(), "roll");
    EXPECT_EQ (editor->position.getProperties()["side"].toString(), "text");

    EXPECT_EQ (editor->ondrelPadX.getSliderStyle(), juce::Slider::LinearHorizontal);
    EXPECT_EQ (editor->ondrelPadY.getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_EQ (editor->ondrelPadX.getProperties()["side"].toString(), "text");
    EXPECT_EQ (editor->output.getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_EQ (editor->mix.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (editor->mix.getTextBoxPosition(), juce::Slider::NoTextBox);

    // The element type is spelled out so that pointers to different button classes convert to the
    // base; a bare braced list needs them all of one type.
    for (auto* roll : std::initializer_list<juce::Button*> { &editor->keysOn, &editor->freeze, &editor->ondrelTide,
                                                             &editor->lfoOn[2] })
        EXPECT_EQ (roll->getProperties()["style"].toString(), "roll") << roll->getButtonText();

    for (auto* pill : std::initializer_list<juce::Button*> { &editor->dryOn, &editor->mixLock, &editor->ondrelPad,
                                                             &editor->threadsKey, &editor->mapKey, &editor->loadKey,
                                                             &editor->keepKey })
        EXPECT_EQ (pill->getProperties()["style"].toString(), "pill") << pill->getButtonText();

    // Asks whether the property exists, since a missing one read as text gives an empty string,
    // just like one set to nothing.
    EXPECT_FALSE (editor->saveKey.getProperties().contains ("style"));
    EXPECT_EQ (editor->previousKey.getProperties()["style"].toString(), "icon");
    EXPECT_EQ (editor->presetButton.getProperties()["style"].toString(), "preset");

    EXPECT_EQ (editor->mixLock.getButtonText(), "LOCK");
    EXPECT_TRUE (editor->mixLock.getTooltip().startsWith ("MIX LOCK:"));
    EXPECT_EQ (editor->lfoOn[1].getButtonText(), "LFO 2");

    for (int n = 1; n <= 5; ++n)
    {
        auto& faderN = editor->threadLevels[(size_t) n - 1];
        EXPECT_EQ (faderN.getTooltip(), "THREAD " + juce::String (n)
                                            + " LEVEL: how loud this thread's dew is (80 % = as it is). With WEAVE up, "
                                              "every thread with its fader up is heard at once");
        // Looks for a caption that has both this fader and its bare number, so the right number on
        // another control does not count. Numbers start at 1 and the array at 0: THREAD 1 is
        // threadLevels[0].
        bool captioned = false;
        for (const auto& [component, caption] : editor->captions)
            captioned = captioned || (component == &faderN && caption == juce::String (n));
        EXPECT_TRUE (captioned) << n;
    }

    EXPECT_EQ (editor->randomKey.getTooltip(), editor->randomKey.getName());
    EXPECT_EQ (editor->midiKey.getName(), "MIDI");
    EXPECT_TRUE (editor->midiKey.getTooltip().startsWith ("MIDI: what your controller"));
    EXPECT_EQ (editor->padKey.kind, 7);
}

TEST_F (EditorControlsTest, DoubleClickAndAltClickReturnToTheDefault)
{
    open();

    // The moved value has to differ from the row's default, or the reset would prove nothing:
    // output goes to -12 against 0, position to 0.8 against 0.35.
    struct Case
    {
        VeskTolvaneEditor::Knob* control;
        int row;
        float moved;
    };

    // The rows of one LFO lie lfoStride after those of the one before, so lfoDepth[1] pairs with
    // lfo1Depth plus one stride.
    for (const auto& c : { Case { &editor->output, param::output, -12.0f }, Case { &editor->position, param::position, 0.8f },
                           Case { &editor->lfoDepth[1], param::lfo1Depth + param::lfoStride, 0.5f } })
    {
        const float fallback = vesk::tolvane::getParamSpec (c.row).defaultValue;

        setPlain (c.row, c.moved);
        // Stops the whole test if the control did not follow, because the double-click must start
        // from a moved control.
        ASSERT_NEAR ((float) c.control->getValue(), c.moved, 1.0e-3f) << c.row;
        mouse::doubleClick (*c.control, c.control->getLocalBounds().getCentre().toFloat());
        EXPECT_NEAR (plain (c.row), fallback, 1.0e-3f) << c.row;

        EXPECT_TRUE (c.control->isDoubleClickReturnEnabled());
        EXPECT_NEAR ((float) c.control->getDoubleClickReturnValue(), fallback, 1.0e-6f) << c.row;
    }

    // The loop takes its expected values from the table and would accept any default there; these
    // two lines pin the numbers themselves.
    EXPECT_NEAR (vesk::tolvane::getParamSpec (param::output).defaultValue, 0.0f, 1.0e-6f);
    EXPECT_NEAR (vesk::tolvane::getParamSpec (param::position).defaultValue, 0.35f, 1.0e-6f);

    // An Alt-click does the same as a double-click.
    setPlain (param::mix, 0.1f);
    // Press and release share one spot, so no drag distance can change the value and only the
    // Alt-click accounts for the result.
    mouse::press (editor->mix, { 31.0f, 31.0f },
                  juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier));
    mouse::release (editor->mix, { 31.0f, 31.0f }, { 31.0f, 31.0f },
                    juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier));
    EXPECT_NEAR (plain (param::mix), vesk::tolvane::getParamSpec (param::mix).defaultValue, 1.0e-3f);
}

TEST_F (EditorControlsTest, ControlsFollowTheirParametersBothWays)
{
    open();

    // Every choice shows its parameter's item from the start.
    for (const auto& [box, row] : editor->choices)
    {
        EXPECT_EQ (box->getNumItems(), vesk::tolvane::getParamSpec (row).choices.size()) << row;
        // Item ids start at 1, as a combo box keeps 0 for no selection, while choice values start
        // at 0: value 2 shows as id 3.
        EXPECT_EQ (box->getSelectedId(), (int) plain (row) + 1) << row;
        EXPECT_EQ (box->getItemText (0), vesk::tolvane::getParamSpec (row).choices[0]) << row;
    }

    // The synchronous notification makes the change reach the parameter before the next line reads
    // it.
    editor->grid.setSelectedId (4, juce::sendNotificationSync);
    EXPECT_EQ ((int) plain (param::grid), 3);

    setPlain (param::steps, 2.0f);
    EXPECT_EQ (editor->steps.getSelectedId(), 3);

    // Flips whatever state the button has, because setting the state it already holds would notify
    // nobody.
    const bool wasOn = editor->echoOn.getToggleState();
    editor->echoOn.setToggleState (! wasOn, juce::sendNotificationSync);
    EXPECT_EQ (plain (param::echoOn) > 0.5f, ! wasOn);
    // setToggleState works without this flag, so only this line shows that a user's click would
    // toggle the button.
    EXPECT_TRUE (editor->echoOn.getClickingTogglesState());

    setPlain (param::spaceOn, 1.0f);
    EXPECT_TRUE (editor->spaceOn.getToggleState());

    setPlain (param::size, 600.0f);
    EXPECT_NEAR (editor->size.getValue(), 600.0, 0.5);
}
}
} // namespace editor_controls_test
}
