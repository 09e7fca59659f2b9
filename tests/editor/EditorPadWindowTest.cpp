#include "tests/editor/DocksRig.h"

#include "processor/VeskTolvaneProcessor.h"
#include "ui/Legible.h"
#include "ui/Skin.h"

#include <gtest/gtest.h>

namespace
{
namespace editor_pad_window_test
{
namespace
{
using namespace vesk::test;
using vesk::tolvane::Skin;

using EditorPadWindow = DocksTest;

int countOf (const juce::Image& image, juce::Colour colour)
{
    return countNear (image, colour, 2);
}

//==============================================================================
TEST_F (EditorPadWindow, OpensOverTheCanvasAndClosesOnItsKey)
{
    open();

    editor->toggleVeskPad();
    ASSERT_NE (editor->padPanel, nullptr);
    auto& panel = *editor->padPanel;

    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (150, 540, 700, 300));
    EXPECT_EQ (editor->content.getChildren().getLast(), &panel);
    EXPECT_TRUE (panel.isVisible());
    EXPECT_TRUE (editor->padKey.getToggleState());
    EXPECT_TRUE (panel.isTimerRunning());
    EXPECT_EQ (panel.getTimerInterval(), 33);

    // Its status lines reach the editor's.
    // The panel's own RANDOM says what it did.
    dynamic_cast<juce::Button*> (panel.findChildWithID ("random"))->onClick();
    EXPECT_TRUE (editor->sayText.isNotEmpty());

    editor->toggleVeskPad();
    EXPECT_EQ (editor->padPanel, nullptr);
    EXPECT_FALSE (editor->padKey.getToggleState());
    for (auto* child : editor->content.getChildren())
        EXPECT_EQ (dynamic_cast<vesk::pad::Panel*> (child), nullptr);
}

TEST_F (EditorPadWindow, TakesTheColoursOfTheSkinCurrentWhenItOpens)
{
    for (const auto opened : { Skin::noche, Skin::vesk })
    {
        SCOPED_TRACE ((int) opened);
        open();
        vesk::tolvane::currentSkin() = opened;
        const auto& palette = vesk::tolvane::getPalette (opened);
        const auto& other = vesk::tolvane::getPalette (opened == Skin::vesk ? Skin::noche : Skin::vesk);

        editor->toggleVeskPad();
        const auto image = render (*editor->padPanel);

        // The pad square is filled with the skin's sunken tone.
        EXPECT_GT (countOf (image, palette.sunken), 20000);
        EXPECT_LT (countOf (image, other.sunken), 2000);

        // Closed and opened again, as a skin change does: a new window in the new colours, same place.
        juce::Component::SafePointer<juce::Component> before (editor->padPanel.get());
        vesk::tolvane::currentSkin() = opened == Skin::vesk ? Skin::noche : Skin::vesk;
        editor->toggleVeskPad();
        editor->toggleVeskPad();
        ASSERT_NE (editor->padPanel, nullptr);
        EXPECT_EQ (before.getComponent(), nullptr);
        EXPECT_EQ (editor->padPanel->getBounds(), juce::Rectangle<int> (150, 540, 700, 300));
        EXPECT_TRUE (editor->padKey.getToggleState());
        EXPECT_GT (countOf (render (*editor->padPanel), other.sunken), 20000);
    }
}

TEST_F (EditorPadWindow, EscInTheWindowClosesItOnTheNextTurnOfTheLoop)
{
    open();
    HeadlessWindow window (*editor);

    editor->toggleVeskPad();
    ASSERT_NE (editor->padPanel, nullptr);
    EXPECT_TRUE (editor->padPanel->hasKeyboardFocus (true));

    EXPECT_TRUE (editor->padPanel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_NE (editor->padPanel, nullptr);
    EXPECT_TRUE (pumpUntil ([this] { return editor->padPanel == nullptr; }));
    EXPECT_FALSE (editor->padKey.getToggleState());

    // A close asked for after the window was closed by its key, or after the editor is gone, does nothing.
    editor->toggleVeskPad();
    dynamic_cast<juce::Button*> (editor->padPanel->findChildWithID ("close"))->onClick();
    editor->toggleVeskPad();
    editor->toggleVeskPad();
    pumpPending();
    EXPECT_NE (editor->padPanel, nullptr);

    editor->padPanel->onClose();
    editor.reset();
    pumpPending();
}

TEST_F (EditorPadWindow, MidiLearnOfThePadAsksForItsAxesAsTargets)
{
    open();

    struct Asked
    {
        std::vector<int> targets;
        juce::String title;
        juce::Component* at;
    };
    std::vector<Asked> asked;
    editor->padMidiMenu = [&asked] (std::vector<int> targets, const juce::String& title, juce::Component* at)
    { asked.push_back ({ std::move (targets), title, at }); };

    editor->toggleVeskPad();
    auto& panel = *editor->padPanel;

    // A right-click on the pad square: all four axes.
    mouse::press (panel, { 385.0f, 160.0f }, mouse::right());
    ASSERT_EQ (asked.size(), 1u);
    EXPECT_EQ (asked[0].targets, (std::vector<int> { 75, 76, 77, 78 }));
    EXPECT_EQ (asked[0].title, "THE PAD");
    EXPECT_EQ (asked[0].at, &panel);

    // MIDI LEARN from the target menu of Z: that axis alone.
    std::function<void (int)> answer;
    panel.openMenu = [&answer] (juce::PopupMenu, juce::Component&, std::function<void (int)> onResult)
    { answer = std::move (onResult); };
    dynamic_cast<juce::Button*> (panel.findChildWithID ("target2"))->onClick();
    ASSERT_TRUE (answer);
    answer (vesk::pad::Panel::midiLearnItem);

    ASSERT_EQ (asked.size(), 2u);
    EXPECT_EQ (asked[1].targets, (std::vector<int> { 77 }));
    EXPECT_EQ (asked[1].title, "PAD Z");
}

TEST_F (EditorPadWindow, APadPlayedWithHoldOffLeavesNoStepAndAxesWithNothingToMoveAreNamed)
{
    open();
    HeadlessWindow window (*editor);
    editor->toggleVeskPad();
    auto& panel = *editor->padPanel;
    auto& engine = *processor->padEngine;

    // The pad's square, in the window's coordinates.
    const auto at = [&] (float x, float y) { return editor->getLocalPoint (&panel, juce::Point<float> (226.0f + x * 316.0f, 280.0f - y * 230.0f)); };

    // A drag that lasts: the engine moves the targets on its ticks, and the
    // parameter state hands the moves to the history on its way.
    const auto drag = [&]
    {
        window.press (at (0.5f, 0.5f));
        for (const auto x : { 0.7f, 0.9f })
        {
            pumpFor (std::chrono::milliseconds (40));
            processor->state.copyState();
            window.drag (at (x, 0.8f));
        }
        pumpFor (std::chrono::milliseconds (40));
        processor->state.copyState();
        window.release (at (0.9f, 0.8f));
    };

    processor->state.copyState();
    const auto steps = processor->undoManager.getUndoDescriptions();
    const auto start = values();
    drag();
    ASSERT_NE (engine.axisTarget (0), -1);
    EXPECT_EQ (values(), start) << "the targets sprang back";
    EXPECT_EQ (processor->undoManager.getUndoDescriptions(), steps) << "no step";

    // HOLD on with nothing on X and Y: the dot stays where it was left, and the step says it moved.
    for (const auto* key : { "t0", "t1" })
        engine.set (key, juce::String());
    engine.set ("hold", true);
    drag();
    EXPECT_EQ (undoLabels()[0], "WXYZ X + 1 MORE");
}

TEST_F (EditorPadWindow, ThePadMovesItsTargetsWithTheWindowClosed)
{
    open();
    editor->toggleVeskPad();
    editor->toggleVeskPad();
    ASSERT_EQ (editor->padPanel, nullptr);

    // X moves POSITION, the first target of the pad as it starts.
    const float before = plain (vesk::tolvane::param::position);
    auto* x = processor->state.getParameter ("padX");
    ASSERT_NE (x, nullptr);
    x->setValueNotifyingHost (x->getValue() > 0.5f ? 0.05f : 0.95f);

    EXPECT_TRUE (pumpUntil ([&] { return std::abs (plain (vesk::tolvane::param::position) - before) > 0.01f; }));
}
}
} // namespace editor_pad_window_test
}
