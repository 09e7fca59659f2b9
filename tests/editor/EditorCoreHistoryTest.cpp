/*
 * Checks that the history panel, the docks and the top bar keys open, close and stack as a user
 * meets them. The tests call the buttons' onClick handlers and the editor's toggles directly, then
 * read the panel pointers, the toggle states and the status text. A null pointer stands for a
 * closed panel. Closing from inside the history panel is put off to a later turn of the message
 * loop, so those tests pump the loop before they look again. Undo and redo are judged by the
 * processor's values and preset name.
 */
#include "tests/editor/EditorCoreRig.h"

#include <gtest/gtest.h>

namespace
{
namespace editor_core_history_test
{
namespace
{
using namespace vesk::test;
namespace param = vesk::tolvane::param;

using EditorCoreHistoryTest = CoreRig;

TEST_F (EditorCoreHistoryTest, TheHistoryKeyOpensAndClosesThePanelBesideAnOpenDock)
{
    editor->toggleRandomDock();
    ASSERT_NE (editor->randomDock, nullptr);

    // Calling the handler directly does not pass through the button's own click handling, so the
    // toggle state read below can only come from the editor's code.
    editor->historyKey.onClick();
    ASSERT_NE (editor->historyPanel, nullptr);
    EXPECT_TRUE (editor->historyKey.getToggleState());
    EXPECT_TRUE (editor->historyPanel->isVisible());
    EXPECT_EQ (editor->historyPanel->getParentComponent(), &editor->content);
    // The last child is drawn in front, so the panel lies over the other controls of the content.
    EXPECT_EQ (editor->content.getChildren().getLast(), editor->historyPanel.get());
    EXPECT_EQ (editor->historyPanel->getBounds(), juce::Rectangle<int> (656, 64, 320, 400));
    EXPECT_NE (editor->randomDock, nullptr);
    EXPECT_TRUE (editor->randomDock->isVisible());

    // Its status lines reach the editor's.
    editor->historyPanel->onSay ("HISTORY  |  BACK");
    EXPECT_EQ (editor->sayText, "HISTORY  |  BACK");

    editor->historyKey.onClick();
    EXPECT_EQ (editor->historyPanel, nullptr);
    EXPECT_FALSE (editor->historyKey.getToggleState());
    EXPECT_NE (editor->randomDock, nullptr);
}

// Thirty rolls, then HISTORY: the newest step, marked NOW, is the list's first row in sight.
TEST_F (EditorCoreHistoryTest, OpenedOverThirtyRollsThePresentStepIsInSight)
{
    for (int i = 0; i < 31; ++i)
        editor->rollFromDock ({ "DROPS", "COLOR" }, 0.5f);
    // Were the rolls merged into fewer steps, the list could be too short to scroll and the checks
    // on row 0 would prove nothing.
    ASSERT_GE (undo().getUndoDescriptions().size(), 31);

    editor->toggleHistory();
    auto& list = editor->historyPanel->list;
    EXPECT_EQ (list.getRowContainingPosition (1, 1), 0);
    EXPECT_TRUE (editor->historyPanel->rowLabel (0).startsWith ("NOW   "));
    // Row 0 can hold the pixel at (1, 1) and still be partly scrolled off; a y of 0 rules that
    // out.
    EXPECT_EQ (list.getRowPosition (0, true).getY(), 0);
}

TEST_F (EditorCoreHistoryTest, ThePanelAsksToCloseAndGoesOnTheNextTurn)
{
    editor->toggleHistory();
    // The handler belongs to the panel, so deleting the panel inside this call would destroy the
    // function while it runs. That is why the panel must still exist on the next line.
    editor->historyPanel->onClose();
    EXPECT_NE (editor->historyPanel, nullptr);

    pumpUntil ([this] { return editor->historyPanel == nullptr; });
    EXPECT_EQ (editor->historyPanel, nullptr);
    EXPECT_FALSE (editor->historyKey.getToggleState());

    // Asked twice: the later call does nothing.
    editor->toggleHistory();
    editor->historyPanel->onClose();
    editor->historyPanel->onClose();
    pumpFor (std::chrono::milliseconds (200));
    EXPECT_EQ (editor->historyPanel, nullptr);

    // Closed by the key and opened anew before the call runs: the new panel stays.
    editor->toggleHistory();
    // The request is pending for the first panel. The next toggle closes that panel and the one
    // after opens another, which the late call must leave alone.
    editor->historyPanel->onClose();
    editor->toggleHistory();
    editor->toggleHistory();
    pumpFor (std::chrono::milliseconds (200));
    EXPECT_NE (editor->historyPanel, nullptr);
    EXPECT_TRUE (editor->historyKey.getToggleState());
    editor->toggleHistory();

    // The editor gone before the call runs.
    editor->toggleHistory();
    editor->historyPanel->onClose();
    editor.reset();
    pumpFor (std::chrono::milliseconds (200));
}

TEST_F (EditorCoreHistoryTest, EscapeClosesThePadWindowBeforeTheHistory)
{
    editor->toggleHistory();
    editor->toggleVeskPad();
    ASSERT_NE (editor->padPanel, nullptr);

    EXPECT_TRUE (key (juce::KeyPress::escapeKey));
    EXPECT_EQ (editor->padPanel, nullptr);
    EXPECT_NE (editor->historyPanel, nullptr);

    EXPECT_TRUE (key (juce::KeyPress::escapeKey));
    EXPECT_EQ (editor->historyPanel, nullptr);
}

using EditorCoreTopBarTest = CoreRig;

TEST_F (EditorCoreTopBarTest, UndoAndRedoKeysWalkWholeSteps)
{
    // Nothing to undo: nothing changes, nothing is said.
    const auto size = plain (param::size);
    editor->undoKey.onClick();
    EXPECT_EQ (plain (param::size), size);
    EXPECT_TRUE (editor->sayText.isEmpty());

    const auto before = processor->currentValues();
    processor->loadFactoryPreset (7);
    const auto loaded = processor->presetName;
    ASSERT_NE (processor->currentValues(), before);

    // One click: the values and the preset's name together.
    editor->undoKey.onClick();
    EXPECT_EQ (processor->presetName, "INIT");
    for (int row = 0; row < vesk::tolvane::kNumParams; ++row)
        EXPECT_NEAR (processor->currentValues()[(size_t) row], before[(size_t) row], 1e-4f) << row;

    editor->redoKey.onClick();
    EXPECT_EQ (processor->presetName, loaded);
    EXPECT_TRUE (editor->sayText.isEmpty());
}

TEST_F (EditorCoreTopBarTest, TheDockKeysAndTheTitleSpotOpenTheirPanels)
{
    editor->randomKey.onClick();
    EXPECT_NE (editor->randomDock, nullptr);
    // The random dock, the reset panel and the pad window give way to each other: opening one
    // closes the one before, and a second click on the same key closes its own.
    editor->resetKey.onClick();
    EXPECT_NE (editor->resetPanel, nullptr);
    EXPECT_EQ (editor->randomDock, nullptr);
    editor->padKey.onClick();
    EXPECT_NE (editor->padPanel, nullptr);
    EXPECT_EQ (editor->resetPanel, nullptr);
    editor->padKey.onClick();
    EXPECT_EQ (editor->padPanel, nullptr);

    ASSERT_TRUE (editor->nameSpot.onClick != nullptr);
    editor->nameSpot.onClick();
    EXPECT_TRUE (editor->thanksPage.isVisible());
    EXPECT_EQ (editor->thanksPage.getBounds(), editor->content.getLocalBounds());
}

TEST_F (EditorCoreTopBarTest, TheProcessorsLinesReachTheStatusLine)
{
    ASSERT_TRUE (processor->onSay != nullptr);
    const auto before = juce::Time::getMillisecondCounter();
    processor->onSay ("RECORD  |  THREAD 2  |  DONE");
    EXPECT_EQ (editor->sayText, "RECORD  |  THREAD 2  |  DONE");
    // The subtraction is unsigned, so one comparison checks both ends: a time 10 ms before the
    // start would wrap to about 4.29 billion and fail.
    EXPECT_LE (editor->sayTime - before, juce::Time::getMillisecondCounter() - before) << "said now";

    // The processor outlives its editor here, so a callback left behind would point at a deleted
    // object.
    editor.reset();
    EXPECT_TRUE (processor->onSay == nullptr);
}
}
} // namespace editor_core_history_test
}
