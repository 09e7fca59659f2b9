// The history holds what the hand does on the pad and nothing the pad does by
// itself: one undo puts a move of the pad back whole (its targets and the dot)
// and keeps it to redo, and the running drive never becomes a step.
#include "tests/ui/pad/PadPanelRig.h"

#include "tests/ui/support/ComponentTester.h"
#include "ui/HistoryPanel.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace
{
namespace pad_history_test
{
using vesk::test::PanelRig;
using vesk::tolvane::ui::HistoryPanel;
namespace mouse = vesk::test::mouse;

namespace
{
// The pad's inner square at the 700 x 300 the rig gives the window.
const juce::Rectangle<float> inner { 226.0f, 50.0f, 316.0f, 230.0f };

juce::Point<float> at (float x, float y) { return { inner.getX() + x * inner.getWidth(), inner.getBottom() - y * inner.getHeight() }; }

// The steps' labels, newest (or next to redo) first, one line.
juce::String labelsOf (const juce::StringArray& names)
{
    juce::StringArray list;
    for (const auto& name : names)
        list.add (HistoryPanel::labelOf (name));
    return list.joinIntoString (" | ");
}

juce::String undoLabels (PanelRig& rig) { return labelsOf (rig.processor.undoManager.getUndoDescriptions()); }
juce::String redoLabels (PanelRig& rig) { return labelsOf (rig.processor.undoManager.getRedoDescriptions()); }

// The pad's engine and the parameter state going on as their timers would:
// ticks of the engine, the state writing the values into its tree between them.
void runFor (PanelRig& rig, double ms)
{
    for (double passed = 0.0; passed < ms; passed += 16.0)
    {
        rig.tick();
        rig.processor.state.copyState();
    }
}

// What the pad's axes and every target of the rig's setups hold.
std::map<juce::String, float> padValues (PanelRig& rig)
{
    std::map<juce::String, float> values;
    for (const auto* id : { "padX", "padY", "padZ", "padW", "position", "size", "spray", "density", "pitch", "tone", "spaceDecay" })
        values[id] = rig.value (id);
    return values;
}

void expectValues (const std::map<juce::String, float>& actual, const std::map<juce::String, float>& expected)
{
    for (const auto& [id, value] : expected)
        EXPECT_NEAR (actual.at (id), value, 1.0e-6f) << id;
}

// A press, a drag and a release of the dot, as the editor hears them: a fresh
// step at the press, named at the release.
void dragTheDot (PanelRig& rig, juce::Point<float> from, juce::Point<float> to)
{
    mouse::press (*rig.panel, from);
    rig.processor.undoManager.beginNewTransaction();
    runFor (rig, 32.0);
    mouse::drag (*rig.panel, from, to);
    runFor (rig, 32.0);
    mouse::release (*rig.panel, from, to);
    runFor (rig, 32.0);
    rig.processor.undoManager.setCurrentTransactionName (HistoryPanel::name ("THE MOVE"));
}
}

TEST (PadHistory, OneUndoPutsAMoveOfThePadBackWholeAndKeepsItToRedo)
{
    struct Case
    {
        const char* move;
        std::function<void (PanelRig&)> setUp;
        std::function<void (PanelRig&)> act;
        const char* label;
    };

    const auto holdOn = [] (PanelRig& rig) { rig.engine->set ("hold", true); };

    const Case cases[] {
        { "a drag of the dot with HOLD on", holdOn,
          [] (PanelRig& rig) { dragTheDot (rig, at (0.35f, 0.5f), at (0.74f, 0.2f)); }, "THE MOVE" },
        { "a drag of the dot between four corners", [holdOn] (PanelRig& rig)
          {
              holdOn (rig);
              rig.engine->applyTemplate (rig.engine->templates[10], false); // SINK
          },
          [] (PanelRig& rig) { dragTheDot (rig, at (0.5f, 0.5f), at (0.1f, 0.9f)); }, "THE MOVE" },
        { "the wheel over the pad", [] (PanelRig&) {},
          [] (PanelRig& rig)
          {
              rig.wheel (0.3f);
              runFor (rig, 48.0);
              rig.wheel (0.2f);
              runFor (rig, 48.0);
          },
          "PAD  Z  SPRAY" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.move);
        PanelRig rig;
        c.setUp (rig);
        runFor (rig, 500.0);
        rig.processor.undoManager.clearUndoHistory();
        const auto before = padValues (rig);

        c.act (rig);
        const auto after = padValues (rig);
        ASSERT_EQ (undoLabels (rig), c.label);
        EXPECT_NE (after, before);

        rig.processor.undoManager.undo();
        expectValues (padValues (rig), before);
        runFor (rig, 500.0); // the engine goes on: a dot put back moves nothing
        expectValues (padValues (rig), before);
        EXPECT_EQ (undoLabels (rig), "");
        EXPECT_EQ (redoLabels (rig), c.label);

        rig.processor.undoManager.redo();
        runFor (rig, 500.0);
        expectValues (padValues (rig), after);
        EXPECT_EQ (undoLabels (rig), c.label);
        EXPECT_EQ (redoLabels (rig), "");
    }
}

TEST (PadHistory, TheDriveIsNoStepAndUndoWalksBackThroughTheHandsStepsWhileItRuns)
{
    PanelRig rig;
    const float x = rig.value ("padX");

    rig.processor.undoManager.beginNewTransaction();
    rig.click ("drive");
    runFor (rig, 2000.0);
    EXPECT_NE (rig.value ("padX"), x) << "the drive runs";

    rig.processor.undoManager.beginNewTransaction();
    rig.click ("hold");
    runFor (rig, 2000.0);
    ASSERT_EQ (undoLabels (rig), "PAD  HOLD  ON | PAD  DRIVE  ON");

    rig.processor.undoManager.undo();
    runFor (rig, 2000.0);
    EXPECT_FALSE (rig.engine->isHold());
    EXPECT_TRUE (rig.engine->isDriveOn());
    EXPECT_EQ (undoLabels (rig), "PAD  DRIVE  ON");

    rig.processor.undoManager.undo();
    runFor (rig, 2000.0);
    EXPECT_FALSE (rig.engine->isDriveOn());
    EXPECT_EQ (undoLabels (rig), "");
    EXPECT_EQ (redoLabels (rig), "PAD  DRIVE  ON | PAD  HOLD  ON");
}

TEST (PadHistory, DraggingTheDriveSizeWhileTheDriveRunsIsOneNamedStep)
{
    PanelRig rig;
    rig.engine->setDrive (true);
    runFor (rig, 500.0);
    rig.processor.undoManager.clearUndoHistory();

    auto& slider = dynamic_cast<juce::Slider&> (rig.child ("size"));
    const auto y = (float) slider.getHeight() / 2.0f;
    const juce::Point<float> from { (float) slider.getPositionOfValue (0.7), y };
    const juce::Point<float> to { (float) slider.getPositionOfValue (0.35), y };

    mouse::press (slider, from);
    rig.processor.undoManager.beginNewTransaction(); // the editor hears the press
    runFor (rig, 500.0);
    mouse::drag (slider, from, to);
    runFor (rig, 500.0);
    mouse::release (slider, from, to);
    runFor (rig, 500.0);

    EXPECT_EQ (undoLabels (rig), "PAD  DRIVE SIZE  70% > 35%");
}
} // namespace pad_history_test
}
