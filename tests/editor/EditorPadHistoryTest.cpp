// The pad window in the editor, played through the framework's whole mouse road
// with every timer running: one undo takes a move of the pad back whole and
// keeps it to redo, and the running drive never becomes a step.
#include "tests/editor/DocksRig.h"

#include "processor/VeskTolvaneProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace
{
namespace editor_pad_history_test
{
namespace
{
using namespace vesk::test;

// The pad window's place on the canvas, and its inner square there, where the
// axes' values map to pixels.
const juce::Point<float> padWindow { 150.0f, 540.0f };
const juce::Rectangle<float> inner { 376.0f, 590.0f, 316.0f, 230.0f };

juce::Point<float> onPad (float x, float y) { return { inner.getX() + x * inner.getWidth(), inner.getBottom() - y * inner.getHeight() }; }

const juce::ModifierKeys command { juce::ModifierKeys::commandModifier };

class EditorPadHistory : public DocksTest
{
protected:
    void SetUp() override
    {
        open();
        editor->toggleVeskPad();
        window = std::make_unique<HeadlessWindow> (*editor);
    }

    void TearDown() override { window.reset(); }

    float value (const char* id) const { return processor->state.getParameter (id)->getValue(); }

    // Whether the parameter state's tree holds the parameter's value.
    bool written (const char* id) const
    {
        const auto* parameter = processor->state.getParameter (id);
        const auto child = processor->state.state.getChildWithProperty ("id", id);
        return child.hasProperty ("value") && (float) child["value"] == parameter->convertFrom0to1 (parameter->getValue());
    }

    // A button of the pad window, clicked where it sits.
    void clickPad (const char* id)
    {
        window->click (padWindow + editor->padPanel->findChildWithID (id)->getBounds().getCentre().toFloat());
    }

    void undoKey() { editor->keyPressed (juce::KeyPress ('z', command, 0)); }
    void redoKey() { editor->keyPressed (juce::KeyPress ('y', command, 0)); }

    juce::String labels (const juce::StringArray& names) const
    {
        juce::StringArray list;
        for (const auto& name : names)
            list.add (vesk::tolvane::ui::HistoryPanel::labelOf (name));
        return list.joinIntoString (" | ");
    }

    juce::String undoSteps() const { return labels (processor->undoManager.getUndoDescriptions()); }
    juce::String redoSteps() const { return labels (processor->undoManager.getRedoDescriptions()); }

    // Long enough for the pad's engine to tick and the parameter state to write
    // its tree many times over: what the test waits for must not happen.
    static void letTheTimersRun() { pumpFor (std::chrono::milliseconds (400)); }

    std::unique_ptr<HeadlessWindow> window;
};

TEST_F (EditorPadHistory, OneUndoTakesAMoveOfThePadBackWholeAndKeepsItToRedo)
{
    clickPad ("hold");
    ASSERT_EQ (undoSteps(), "PAD  HOLD  ON");

    struct Move
    {
        const char* label;
        std::function<void()> play;
        std::vector<const char*> moved;
    };

    const Move moves[] {
        { "POSITION + 1 MORE", [this]
          {
              window->press (onPad (0.35f, 0.5f));
              window->drag (onPad (0.74f, 0.2f));
              pumpUntil ([this] { return std::abs (value ("position") - 0.74f) < 1.0e-4f; });
              window->release (onPad (0.74f, 0.2f));
          },
          { "padX", "padY", "position", "size" } },
        { "PAD  Z  SPRAY", [this]
          {
              window->wheel (onPad (0.5f, 0.5f), 0.4f);
              pumpUntil ([this] { return std::abs (value ("spray") - 0.2f) < 1.0e-4f; });
          },
          { "padZ", "spray" } },
    };

    for (const auto& move : moves)
    {
        SCOPED_TRACE (move.label);
        const auto stepsBefore = undoSteps();
        std::map<juce::String, float> before, after;

        for (const auto* id : move.moved)
            before[id] = value (id);

        move.play();

        // Until the parameter state has written what moved into its tree, and so
        // into the step.
        ASSERT_TRUE (pumpUntil ([&] { return std::all_of (move.moved.begin(), move.moved.end(), [this] (const char* id) { return written (id); }); }));
        EXPECT_EQ (undoSteps(), move.label + juce::String (" | ") + stepsBefore);

        for (const auto* id : move.moved)
        {
            after[id] = value (id);
            EXPECT_NE (after[id], before[id]) << id;
        }

        undoKey();
        letTheTimersRun();

        for (const auto* id : move.moved)
            EXPECT_FLOAT_EQ (value (id), before[id]) << id;

        EXPECT_EQ (undoSteps(), stepsBefore);
        EXPECT_EQ (redoSteps(), move.label);

        redoKey();
        letTheTimersRun();

        for (const auto* id : move.moved)
            EXPECT_FLOAT_EQ (value (id), after[id]) << id;

        EXPECT_EQ (undoSteps(), move.label + juce::String (" | ") + stepsBefore);
    }
}

// The keys come before the parameter state's timer has written the wheel's move.
TEST_F (EditorPadHistory, AnUndoRightAfterTheWheelTakesBackTheWheel)
{
    clickPad ("hold");
    ASSERT_TRUE (pumpUntil ([this] { return undoSteps() == "PAD  HOLD  ON"; }));
    const float spray = value ("spray");

    window->wheel (onPad (0.5f, 0.5f), 0.4f);
    undoKey();
    EXPECT_TRUE (processor->padEngine->isHold());
    EXPECT_EQ (value ("padZ"), 0.0f);
    letTheTimersRun();
    EXPECT_EQ (value ("spray"), spray);
    EXPECT_EQ (undoSteps(), "PAD  HOLD  ON");
    EXPECT_EQ (redoSteps(), "PAD  Z  SPRAY");
}

TEST_F (EditorPadHistory, TheDriveIsNoStepAndUndoWalksBackPastItWhileItRuns)
{
    const float x = value ("padX");
    clickPad ("drive");
    ASSERT_TRUE (pumpUntil ([&] { return value ("padX") != x; })) << "the drive runs";
    letTheTimersRun();

    clickPad ("hold");
    letTheTimersRun();
    EXPECT_EQ (undoSteps(), "PAD  HOLD  ON | PAD  DRIVE  ON");

    undoKey();
    letTheTimersRun();
    EXPECT_TRUE (editor->padPanel != nullptr && ! processor->padEngine->isHold());
    EXPECT_EQ (undoSteps(), "PAD  DRIVE  ON");

    undoKey();
    letTheTimersRun();
    EXPECT_FALSE (processor->padEngine->isDriveOn());
    EXPECT_EQ (undoSteps(), "");
    EXPECT_EQ (redoSteps(), "PAD  DRIVE  ON | PAD  HOLD  ON");
}

TEST_F (EditorPadHistory, DraggingTheDriveSizeWhileTheDriveRunsIsOneNamedStep)
{
    clickPad ("drive");
    letTheTimersRun();
    processor->undoManager.clearUndoHistory();

    auto& slider = *editor->padPanel->findChildWithID ("size");
    const auto y = (float) slider.getBounds().getCentreY();
    const auto from = padWindow + juce::Point<float> ((float) slider.getX() + (float) dynamic_cast<juce::Slider&> (slider).getPositionOfValue (0.7), y);
    const auto to = padWindow + juce::Point<float> ((float) slider.getX() + (float) dynamic_cast<juce::Slider&> (slider).getPositionOfValue (0.35), y);

    window->press (from);
    letTheTimersRun();
    window->drag (to);
    letTheTimersRun();
    window->release (to);
    letTheTimersRun();

    EXPECT_EQ (undoSteps(), "PAD  DRIVE SIZE  70% > 35%");
}
}
} // namespace editor_pad_history_test
}
