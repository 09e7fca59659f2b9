// Every change the pad window makes is an undo step of its own, named for what
// it did, that one undo takes back whole.
#include "tests/ui/pad/PadPanelRig.h"

#include "tests/ui/support/ComponentTester.h"
#include "ui/HistoryPanel.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
namespace pad_step_names_test
{
using vesk::test::PanelRig;
using vesk::tolvane::ui::HistoryPanel;
namespace mouse = vesk::test::mouse;

namespace
{
juce::StringArray labels (PanelRig& rig)
{
    juce::StringArray list;
    for (const auto& name : rig.processor.undoManager.getUndoDescriptions())
        list.add (HistoryPanel::labelOf (name));
    return list;
}

// The pad's whole setup and the four axes, for comparing before and after.
juce::String everything (PanelRig& rig, bool withAxes = true)
{
    juce::String text = rig.pad().toXmlString();
    for (const auto* axis : { "padX", "padY", "padZ", "padW" })
        if (withAxes)
            text << axis << rig.value (axis);
    return text;
}

TEST (PadStepNames, EachControlNamesItsOwnStepAndOneUndoTakesItBack)
{
    struct Case
    {
        const char* label;
        std::function<void (PanelRig&)> before; // brings the pad where the action is offered
        std::function<void (PanelRig&)> act;
    };

    const auto pick = [] (const char* button, int item)
    {
        return [button, item] (PanelRig& rig)
        {
            rig.click (button);
            rig.answer (item);
        };
    };
    const auto nothing = [] (PanelRig&) {};

    const Case cases[] {
        { "PAD  HOLD  ON", nothing, [] (PanelRig& rig) { rig.click ("hold"); } },
        { "PAD  HOLD  OFF", [] (PanelRig& rig) { rig.engine->set ("hold", true); }, [] (PanelRig& rig) { rig.click ("hold"); } },
        { "PAD  OFF", nothing, [] (PanelRig& rig) { rig.click ("on"); } },
        { "PAD  CORNERS", nothing, [] (PanelRig& rig) { rig.click ("mode"); } },
        { "PAD  AXES", [] (PanelRig& rig) { rig.engine->set ("corners", true); }, [] (PanelRig& rig) { rig.click ("mode"); } },
        { "PAD  CORNER Y  PULLS DOWN", [] (PanelRig& rig) { rig.engine->set ("corners", true); }, [] (PanelRig& rig) { rig.click ("sign2"); } },
        { "PAD  DRIVE  ON", nothing, [] (PanelRig& rig) { rig.click ("drive"); } },
        { "PAD  DRIVE SHAPE  CIRCLE > FIGURE 8", nothing, pick ("shape", 2) },
        { "PAD  ONE TURN  1 BAR > 8 BARS", nothing, pick ("rate", 6) },
        { "PAD  RESET", [] (PanelRig& rig) { rig.moveAxis (2, 0.8f); }, [] (PanelRig& rig) { rig.click ("reset"); } },
        { "PAD  RANDOM", nothing, [] (PanelRig& rig) { rig.click ("random"); } },
        { "PAD  X  POSITION > NOTHING", nothing, pick ("target0", vesk::pad::Panel::nothingItem) },
        { "PAD  W  DENSITY > PITCH", nothing, pick ("target3", 7) },
        { "PAD  CORNER X  SIZE > DENSITY", [] (PanelRig& rig) { rig.engine->set ("corners", true); rig.engine->set ("c1", "size"); },
          pick ("target1", 5) },
        { "PAD  TRAVEL", nothing, pick ("templates", 7) },
        { "PAD  Z  SPRAY", nothing, [] (PanelRig& rig) { rig.wheel (0.2f); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        PanelRig rig;
        c.before (rig);
        rig.tick();
        rig.processor.state.copyState();
        rig.processor.undoManager.clearUndoHistory();
        const auto start = everything (rig);
        const auto startSetup = everything (rig, false);

        // As the window's owner does at every press: a fresh step with no name.
        rig.processor.undoManager.beginNewTransaction();
        c.act (rig);
        rig.tick(); // the engine's tick moves the targets of moved axes
        rig.processor.state.copyState();

        ASSERT_EQ (labels (rig), juce::StringArray (c.label));
        EXPECT_NE (everything (rig), start);

        rig.processor.undoManager.undo();
        rig.processor.state.copyState();

        // The drive moves the dot as an LFO moves a knob, outside the history:
        // undoing DRIVE ON stops it where it is.
        const bool drives = c.label == juce::String ("PAD  DRIVE  ON");
        EXPECT_EQ (everything (rig, ! drives), drives ? startSetup : start);
    }
}

TEST (PadStepNames, TurnsOfTheWheelInARowAreOneStep)
{
    PanelRig rig;
    rig.wheel (0.2f);
    rig.wheel (0.2f);
    rig.processor.state.copyState();
    EXPECT_EQ (labels (rig), juce::StringArray ("PAD  Z  SPRAY"));

    rig.click ("hold");
    rig.wheel (-0.2f);
    rig.processor.state.copyState();
    EXPECT_EQ (labels (rig), juce::StringArray ({ "PAD  Z  SPRAY", "PAD  HOLD  ON", "PAD  Z  SPRAY" }));
}

TEST (PadStepNames, ADragOfTheSizeSliderIsOneStepFromWhereItBegan)
{
    PanelRig rig;
    auto& slider = dynamic_cast<juce::Slider&> (rig.child ("size"));
    const auto from = slider.getPositionOfValue (0.7);
    const auto y = (float) slider.getHeight() / 2.0f;

    // The press jumps the thumb and the drag passes through values: none of them is a step.
    mouse::press (slider, { (float) slider.getPositionOfValue (0.4), y });
    mouse::drag (slider, { (float) slider.getPositionOfValue (0.4), y }, { (float) slider.getPositionOfValue (0.5), y });
    EXPECT_TRUE (labels (rig).isEmpty());
    EXPECT_NEAR (rig.engine->driveSize(), 0.5f, 0.02f);

    mouse::release (slider, { (float) from, y }, { (float) slider.getPositionOfValue (0.5), y });
    EXPECT_EQ (labels (rig), juce::StringArray ("PAD  DRIVE SIZE  70% > 50%"));

    rig.processor.undoManager.undo();
    EXPECT_FLOAT_EQ (rig.engine->driveSize(), 0.7f);

    // A value set without a drag (by assistive software) is a step at once.
    slider.setValue (0.3, juce::sendNotificationSync);
    EXPECT_EQ (labels (rig), juce::StringArray ("PAD  DRIVE SIZE  70% > 30%"));
}
}
} // namespace pad_step_names_test
}
