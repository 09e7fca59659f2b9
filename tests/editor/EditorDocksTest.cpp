/*
 * Drives the RANDOM and RESET docks of an open editor by calling their toggles, picks, rolls and
 * button callbacks directly, then reads back what changed. A dock lives in a slot of the editor
 * that is filled on opening and null once closed, so a test fetches its reference after the toggle
 * and drops it before the next one. Results show up in the processor's parameter values and undo
 * labels, in its stored ORIGINAL and its flag, and in the settings string written at closing.
 * Closing through the dock itself is deferred, so those tests have to run the message loop before
 * they look.
 */
#include "tests/editor/DocksRig.h"
#include "tests/ui/support/DockChips.h"

#include "engine/params/ParamTable.h"
#include "processor/VeskTolvaneProcessor.h"

#include <gtest/gtest.h>

namespace
{
namespace editor_docks_test
{
namespace
{
using namespace vesk::test;
using vesk::tolvane::ui::RandomDock;
namespace param = vesk::tolvane::param;

using EditorDocks = DocksTest;

// Follows the undo label in the note after a roll. The three leading spaces count, since the note
// is compared as a whole string.
const char* const neverChange = "   (SOURCE, KEYS ON / OFF, MIX, DRY, VOLUME, ESCARCHA, TEMPO AND ONDREL NEVER CHANGE)";

// Searches by exact name and throws when no chip matches, so a misspelt name ends the test with
// that name in the message. The reference points into the dock and is good only while the dock is
// open.
RandomDock::ChipButton& chip (RandomDock& dock, const juce::String& name)
{
    for (auto& c : dock.chipButtons)
        if (c->name == name)
            return *c;
    throw std::runtime_error ("no chip " + name.toStdString());
}

// Compares row by row with a tolerance that scales with b but never drops below 1.0e-4. Against b
// = 700 a difference of 0.07 still passes; against b = 0.5 the limit is 0.0001. Tests that need an
// untouched row compare with EXPECT_EQ instead.
bool sameValues (const vesk::tolvane::ParamValues& a, const vesk::tolvane::ParamValues& b)
{
    for (size_t row = 0; row < a.size(); ++row)
        if (std::abs (a[row] - b[row]) > 1.0e-4f * std::max (1.0f, std::abs (b[row])))
            return false;
    return true;
}

//==============================================================================
TEST_F (EditorDocks, EachDockOpensWithItsChipsQuickPicksAndWords)
{
    open();

    struct Case
    {
        // Selects the dock, its toggle and its key in the loop below: true for RANDOM, false for
        // RESET.
        bool random;
        juce::StringArray chips;
        std::vector<std::pair<juce::String, juce::StringArray>> quicks;
        juce::String title, roll, close, hint;
        bool amount;
    };

    // The order matters: chips and quick picks are compared as ordered lists. RESET has the same
    // eight and then SHORES, which RANDOM doesn't offer.
    const juce::StringArray modules { "THREAD", "DROPS", "KEYS", "COLOR", "ECHO", "SPACE", "MIXER", "LFO" };
    auto all = modules;
    all.add ("SHORES");

    const Case cases[] {
        { true, modules,
          { { "THE DEW", { "THREAD", "DROPS" } }, { "THE LIGHT", { "COLOR", "ECHO", "SPACE" } },
            { "THE MODULES", { "KEYS", "COLOR", "ECHO", "SPACE", "LFO" } }, { "ALL", modules } },
          "RANDOM", "ROLL", "CLOSE", "TICK WHAT CHANGES, THEN ROLL", true },
        { false, all,
          { { "SOUND ONLY", { "THREAD", "DROPS", "KEYS", "COLOR", "ECHO", "SPACE", "LFO" } },
            { "ALL BUT THE SHORES", modules }, { "EVERYTHING", all } },
          "RESET", "RESET", "CANCEL", "EVERYTHING ELSE STAYS. UNDO TAKES IT BACK.", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        // Nothing closes the first dock here, because opening RESET does that. RESET has to be the
        // last case, as the tooltip checks after the loop use its panel.
        c.random ? editor->toggleRandomDock() : editor->toggleResetPanel();
        auto& dock = c.random ? *editor->randomDock : *editor->resetPanel;
        auto& key = c.random ? editor->randomKey : editor->resetKey;

        juce::StringArray names;
        for (const auto& chipButton : dock.chipButtons)
            names.add (chipButton->name);
        EXPECT_EQ (names, c.chips);
        EXPECT_EQ (ticked (dock), (juce::StringArray { "THREAD", "DROPS" }));
        EXPECT_EQ (dock.amount.getValue(), 60.0);
        // The stored form is the amount, a bar, then the ticked names joined by spaces. RESET
        // carries the 60 too, although it doesn't show an amount.
        EXPECT_EQ (dock.getState(), "60|THREAD DROPS");

        ASSERT_EQ (dock.quickButtons.size(), c.quicks.size());
        for (size_t i = 0; i < c.quicks.size(); ++i)
        {
            EXPECT_EQ (dock.quickButtons[i].first->getButtonText(), c.quicks[i].first);
            EXPECT_EQ (dock.quickButtons[i].second, c.quicks[i].second);
        }

        EXPECT_EQ (dock.words.title, c.title);
        EXPECT_EQ (dock.words.roll, c.roll);
        EXPECT_EQ (dock.words.close, c.close);
        EXPECT_EQ (dock.words.hint, c.hint);
        EXPECT_EQ (dock.words.showAmount, c.amount);
        EXPECT_TRUE (dock.note.isEmpty());
        EXPECT_FALSE (dock.originalButton.isVisible());

        // Over everything else, in the layout's place, lit on its key.
        EXPECT_EQ (editor->content.getChildren().getLast(), &dock);
        EXPECT_TRUE (dock.isVisible());
        // Spans x 24 to 624 and y 664 to 840 in the content's coordinates, the same place for both
        // docks.
        EXPECT_EQ (dock.getBounds(), juce::Rectangle<int> (24, 664, 600, 176));
        EXPECT_TRUE (key.getToggleState());
    }

    // The chips' tooltips name what each part holds.
    auto& reset = *editor->resetPanel;
    EXPECT_EQ (chip (reset, "THREAD").getTooltip(), "THREAD: POSITION, SCAN, SPRAY, SIZE, DENSITY, CHAOS, GRID (RESET also "
                                                    "thaws ESCARCHA; the SOURCE and the loaded sound stay)");
    EXPECT_EQ (chip (reset, "KEYS").getTooltip(), "KEYS: MODE, ATTACK, RELEASE (RANDOM never turns KEYS on or off)");
    EXPECT_EQ (chip (reset, "MIXER").getTooltip(), "MIXER: LOW CUT, WIDTH (RESET also puts back MIX, DRY and OUT)");
    EXPECT_EQ (chip (reset, "LFO").getTooltip(), "LFO: the three LFOs: their lights, WAVE, RATE, TARGET, DEPTH");
    EXPECT_EQ (chip (reset, "SHORES").getTooltip(), "SHORES: ONDREL's shores B .. H, emptied (A is always the knobs)");
}

// Follows the string through its whole life: written when the dock closes, read when a dock opens
// again, and read by a later editor.
TEST_F (EditorDocks, TicksAndAmountOutliveTheDockThroughTheSettingsFile)
{
    open();

    editor->toggleRandomDock();
    editor->randomDock->pick ({ "KEYS" });
    editor->randomDock->amount.setValue (30.0);
    // The second toggle closes the dock, and the closing is what stores the 30 and KEYS checked
    // below.
    editor->toggleRandomDock();

    EXPECT_EQ (editor->randomDock, nullptr);
    EXPECT_FALSE (editor->randomKey.getToggleState());
    EXPECT_EQ (stored ("random"), "30|KEYS");

    editor->toggleRandomDock();
    EXPECT_EQ (ticked (*editor->randomDock), (juce::StringArray { "KEYS" }));
    EXPECT_EQ (editor->randomDock->amount.getValue(), 30.0);

    // Closing the window with a dock open keeps what the last close stored.
    editor->randomDock->pick ({ "LFO" });
    // Destroys the editor while LFO is ticked but not yet stored, so the earlier KEYS has to
    // survive.
    editor.reset();
    EXPECT_EQ (stored ("random"), "30|KEYS");

    // A new editor reads the stored strings; an unreadable one leaves the first pick.
    juce::StringPairArray pairs;
    // Both strings are written while no editor exists. The one without a bar can't be split into
    // amount and names, so RESET falls back to 60 with THREAD and DROPS.
    pairs.set ("random", "45|ECHO SPACE");
    pairs.set ("reset", "no bar here");
    storeSettings (pairs);
    open();

    editor->toggleRandomDock();
    EXPECT_EQ (editor->randomDock->getState(), "45|ECHO SPACE");
    editor->toggleResetPanel();
    EXPECT_EQ (editor->resetPanel->getState(), "60|THREAD DROPS");
}

// With the settings object gone, a pick has nowhere to go: SHORES is ticked, the dock closes, and
// the next one opens with the first pick again. The editor itself keeps no copy of the ticks.
TEST_F (EditorDocks, WithoutASettingsFileTheDocksStillOpenAndCloseButStoreNothing)
{
    open();
    editor->settings.reset();

    editor->toggleResetPanel();
    editor->resetPanel->pick ({ "SHORES" });
    editor->toggleResetPanel();
    editor->toggleResetPanel();

    EXPECT_EQ (editor->resetPanel->getState(), "60|THREAD DROPS");
    EXPECT_FALSE (vesk::tolvane::editorSettingsFile().existsAsFile());
}

TEST_F (EditorDocks, AtMostOneOfTheDocksAndThePadWindowIsOpen)
{
    open();
    // Put straight into its slot, so that it's open during every switch below and can be checked
    // at the end.
    editor->historyPanel = std::make_unique<vesk::tolvane::ui::HistoryPanel> (processor->undoManager);

    editor->toggleRandomDock();
    editor->randomDock->pick ({ "COLOR" });

    editor->toggleResetPanel();
    EXPECT_EQ (editor->randomDock, nullptr);
    EXPECT_FALSE (editor->randomKey.getToggleState());
    // Being pushed out by the other dock counts as a close, so the ticks are stored just as they
    // are by the dock's own key.
    EXPECT_EQ (stored ("random"), "60|COLOR");
    ASSERT_NE (editor->resetPanel, nullptr);
    EXPECT_TRUE (editor->resetKey.getToggleState());

    editor->resetPanel->pick ({ "MIXER" });
    editor->toggleRandomDock();
    EXPECT_EQ (editor->resetPanel, nullptr);
    EXPECT_FALSE (editor->resetKey.getToggleState());
    EXPECT_EQ (stored ("reset"), "60|MIXER");

    editor->toggleVeskPad();
    EXPECT_EQ (editor->randomDock, nullptr);
    EXPECT_FALSE (editor->randomKey.getToggleState());
    ASSERT_NE (editor->padPanel, nullptr);
    EXPECT_TRUE (editor->padKey.getToggleState());

    editor->toggleResetPanel();
    EXPECT_EQ (editor->padPanel, nullptr);
    EXPECT_FALSE (editor->padKey.getToggleState());

    editor->toggleVeskPad();
    EXPECT_EQ (editor->resetPanel, nullptr);
    editor->toggleRandomDock();
    EXPECT_EQ (editor->padPanel, nullptr);
    ASSERT_NE (editor->randomDock, nullptr);

    // The history panel is none of them.
    EXPECT_NE (editor->historyPanel, nullptr);
}

//==============================================================================
TEST_F (EditorDocks, ARollIsOneNamedStepOfTheTickedModulesOnly)
{
    open();
    const auto before = values();
    // Counted before the roll, so that the check below proves the roll adds exactly one step,
    // however many parameters it moves.
    const auto steps = processor->undoManager.getUndoDescriptions().size();

    editor->toggleRandomDock();
    auto& dock = *editor->randomDock;
    dock.amount.setValue (100.0);
    dock.roll();

    EXPECT_EQ (processor->undoManager.getUndoDescriptions().size(), steps + 1);
    EXPECT_EQ (undoLabels()[0], "RANDOM  THREAD DROPS");
    EXPECT_EQ (dock.note, juce::String ("RANDOM  THREAD DROPS") + neverChange);
    EXPECT_TRUE (dock.originalButton.isVisible());
    EXPECT_EQ (dock.originalButton.getButtonText(), "ORIGINAL");

    const auto after = values();
    // A random draw may leave a single row where it was, so one moved row among the ticked modules
    // is enough. Rows of other modules must be exactly equal.
    bool moved = false;
    for (int row = 0; row < vesk::tolvane::kNumParams; ++row)
    {
        const auto part = vesk::tolvane::partOf (row);
        if (part == "THREAD" || part == "DROPS")
            moved = moved || after[(size_t) row] != before[(size_t) row];
        else
            EXPECT_EQ (after[(size_t) row], before[(size_t) row]) << row;
    }
    EXPECT_TRUE (moved);

    ASSERT_TRUE (processor->original.has_value());
    EXPECT_TRUE (sameValues (*processor->original, before));
    // The processor holds both ends of the switch: the values before the roll and those after it.
    // The flag tells which of the two is showing.
    EXPECT_TRUE (sameValues (processor->rolled, after));
    EXPECT_FALSE (processor->atOriginal);
    EXPECT_EQ (processor->presetName, "INIT");
    EXPECT_EQ (processor->originalHeld->presetName, "INIT");

    // The undo takes the roll back whole.
    processor->undoManager.undo();
    EXPECT_TRUE (sameValues (values(), before));
}

// Two rolls in a row form one run, so ORIGINAL must skip the first roll's result and land on the
// preset. The switch carries the preset's name along with the values.
TEST_F (EditorDocks, OriginalIsTheStateBeforeTheFirstRollOfARun)
{
    open();
    processor->loadFactoryPreset (3);
    const auto first = values();
    const auto presetName = processor->presetName;

    editor->toggleRandomDock();
    auto& dock = *editor->randomDock;
    dock.pick ({ "COLOR", "ECHO", "LFO" });
    dock.roll();
    dock.roll();
    const auto secondRoll = values();

    // A preset name the roll came to carry is put back with the ORIGINAL.
    processor->presetName = "ROLLED";
    dock.onOriginal();

    EXPECT_TRUE (sameValues (values(), first));
    EXPECT_TRUE (processor->atOriginal);
    EXPECT_EQ (processor->presetName, presetName);
    EXPECT_EQ (processor->factory, 3);
    EXPECT_EQ (undoLabels()[0], "ORIGINAL");
    EXPECT_EQ (dock.note, "ORIGINAL: WHAT YOU HAD BEFORE YOU ROLLED");
    EXPECT_EQ (dock.originalButton.getButtonText(), "BACK TO RANDOM");

    dock.onOriginal();
    EXPECT_TRUE (sameValues (values(), secondRoll));
    EXPECT_FALSE (processor->atOriginal);
    EXPECT_EQ (processor->presetName, "ROLLED");
    EXPECT_EQ (undoLabels()[0], "BACK TO RANDOM");
    EXPECT_EQ (dock.note, "BACK TO THE ROLL");

    // The identity change is part of the same step.
    processor->undoManager.undo();
    // The undone step was BACK TO RANDOM, so the name goes from ROLLED back to the preset's.
    EXPECT_EQ (processor->presetName, presetName);

    // A roll made while the ORIGINAL shows takes that moment as the new ORIGINAL.
    dock.onOriginal(); // back at ORIGINAL
    // The undo restored the values but left the flag saying the roll was showing, so the press
    // above goes to ORIGINAL once more. The flag must be set here for the next roll to start a new
    // run.
    ASSERT_TRUE (processor->atOriginal);
    // Makes the present state differ from the old ORIGINAL, so the last check can tell which of
    // the two was kept.
    turn (param::tone, 900.0f);
    const auto moment = values();
    dock.roll();
    dock.onOriginal();
    EXPECT_TRUE (sameValues (values(), moment));
}

// Leaving for ORIGINAL saves the values as they are at that moment, not as the roll left them. The
// tone is outside the rolled THREAD and DROPS, yet it goes away with ORIGINAL and returns as 1234
// with the roll.
TEST_F (EditorDocks, EditsAfterARollBelongToIt)
{
    open();
    editor->toggleRandomDock();
    auto& dock = *editor->randomDock;
    dock.roll();

    turn (param::tone, 1234.0f);
    const auto edited = values();

    dock.onOriginal();
    EXPECT_NE (values()[param::tone], 1234.0f);
    dock.onOriginal();
    EXPECT_TRUE (sameValues (values(), edited));
    EXPECT_NEAR (values()[param::tone], 1234.0f, 0.5f);
}

// Undo moves the values but not the flag. The rolled sound is back while the button still reads
// BACK TO RANDOM.
TEST_F (EditorDocks, UndoOfOriginalLeavesTheDockOfferingBackToRandom)
{
    open();
    editor->toggleRandomDock();
    auto& dock = *editor->randomDock;
    dock.roll();
    const auto rolled = values();

    dock.onOriginal();
    processor->undoManager.undo();

    EXPECT_TRUE (sameValues (values(), rolled));
    EXPECT_TRUE (processor->atOriginal);
    EXPECT_EQ (dock.originalButton.getButtonText(), "BACK TO RANDOM");
}

TEST_F (EditorDocks, OriginalWithoutAStoredOriginalChangesNothing)
{
    open();
    editor->toggleRandomDock();
    auto& dock = *editor->randomDock;
    dock.roll();

    // Dropped, as a preset load does, before the refresh hides the button.
    processor->original.reset();
    processor->atOriginal = false;
    const auto now = values();
    const auto steps = processor->undoManager.getUndoDescriptions().size();

    dock.onOriginal();

    EXPECT_TRUE (sameValues (values(), now));
    EXPECT_EQ (processor->undoManager.getUndoDescriptions().size(), steps);
    EXPECT_FALSE (processor->atOriginal);
    // The press itself brings the button up to date: with no ORIGINAL to go to, it hides and no
    // undo step is added.
    EXPECT_FALSE (dock.originalButton.isVisible());
    EXPECT_EQ (dock.note, "BACK TO THE ROLL");
}

// The offer outlives the dock because the ORIGINAL and its flag belong to the processor. The note
// belongs to the dock and starts empty again.
TEST_F (EditorDocks, AReopenedDockOffersTheOriginalItStillHas)
{
    open();
    editor->toggleRandomDock();
    editor->randomDock->roll();
    editor->randomDock->onOriginal();
    editor->toggleRandomDock();

    editor->toggleRandomDock();
    EXPECT_TRUE (editor->randomDock->originalButton.isVisible());
    EXPECT_EQ (editor->randomDock->originalButton.getButtonText(), "BACK TO RANDOM");
    EXPECT_TRUE (editor->randomDock->note.isEmpty());
}

//==============================================================================
TEST_F (EditorDocks, ResetSaysWhatItDidAndNothingWhenThereIsNothing)
{
    open();
    // Moves one THREAD value off its default, so the second reset has something to do while the
    // SHORES remain empty.
    turn (param::position, 0.9f);
    editor->toggleResetPanel();
    auto& panel = *editor->resetPanel;
    const auto steps = processor->undoManager.getUndoDescriptions().size();

    panel.pick ({ "SHORES" });
    panel.roll();
    EXPECT_EQ (panel.note, "NOTHING TO RESET");
    EXPECT_EQ (processor->undoManager.getUndoDescriptions().size(), steps);

    // SHORES is ticked but holds nothing, so both the label and the note name THREAD alone: parts
    // that didn't change are left out.
    panel.pick ({ "THREAD", "SHORES" });
    panel.roll();
    EXPECT_EQ (panel.note, "RESET  THREAD  (UNDO takes it back)");
    EXPECT_EQ (undoLabels()[0], "RESET  THREAD");
    EXPECT_NEAR (plain (param::position), vesk::tolvane::getParamSpec (param::position).defaultValue, 1.0e-5f);

    // The chooser stays open for the next reset.
    EXPECT_NE (editor->resetPanel, nullptr);
}

TEST_F (EditorDocks, ResetEmptiesStoredShoresInTheSameStep)
{
    open();
    // A copy is edited and handed over through changeShores, which takes a label for the step.
    // Index 2 is shore C, counting A as 0.
    auto set = processor->shores;
    set[2] = VeskTolvaneProcessor::Shore { "C", values() };
    processor->changeShores (set, "FILL");
    turn (param::tone, 700.0f);

    editor->toggleResetPanel();
    auto& panel = *editor->resetPanel;
    panel.pick ({ "COLOR", "SHORES" });
    panel.roll();

    EXPECT_EQ (undoLabels()[0], "RESET  COLOR SHORES");
    EXPECT_EQ (panel.note, "RESET  COLOR SHORES  (UNDO takes it back)");
    for (const auto& shore : processor->shores)
        EXPECT_FALSE (shore.has_value());

    // A single undo has to bring back both the shore and the tone, which shows that they were
    // reset in one step.
    processor->undoManager.undo();
    EXPECT_TRUE (processor->shores[2].has_value());
    EXPECT_NEAR (plain (param::tone), 700.0f, 0.5f);
}

//==============================================================================
TEST_F (EditorDocks, CloseRequestsWaitForTheNextTurnOfTheLoop)
{
    open();

    for (const bool random : { true, false })
    {
        SCOPED_TRACE (random ? "RANDOM" : "RESET");
        random ? editor->toggleRandomDock() : editor->toggleResetPanel();
        // A reference to the editor's slot, not to the dock, so it can be seen turning null after
        // the loop has run.
        auto& slot = random ? editor->randomDock : editor->resetPanel;
        slot->pick ({ "LFO" });

        // ESC in the dock asks; the dock is still there while its handler runs.
        EXPECT_TRUE (slot->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
        EXPECT_NE (slot, nullptr);

        EXPECT_TRUE (pumpUntil ([&slot] { return slot == nullptr; }));
        EXPECT_FALSE ((random ? editor->randomKey : editor->resetKey).getToggleState());
        EXPECT_EQ (stored (random ? "random" : "reset"), "60|LFO");
    }

    // Two asks, or an ask after a close by the key: the later ones do nothing.
    editor->toggleRandomDock();
    editor->randomDock->closeButton.onClick();
    editor->randomDock->closeButton.onClick();
    // Closes RANDOM at once and opens RESET while two close requests are still waiting. When they
    // run they must find their dock gone and leave RESET open.
    editor->toggleResetPanel();
    pumpPending();
    EXPECT_EQ (editor->randomDock, nullptr);
    EXPECT_NE (editor->resetPanel, nullptr);

    // An ask whose editor is gone by then does nothing either.
    editor->resetPanel->closeButton.onClick();
    // The request is still queued when the editor is destroyed. Running the loop afterwards must
    // not reach the dead editor; getting through it is the whole check.
    editor.reset();
    pumpPending();
}

TEST_F (EditorDocks, AnOpenedDockTakesTheKeys)
{
    open();
    // A component can take the keyboard focus only while it is showing in a window, so the editor
    // is put into one before a dock opens.
    HeadlessWindow window (*editor);

    editor->toggleRandomDock();
    // False leaves child components out: the dock itself must have the focus, not one of its
    // buttons.
    EXPECT_TRUE (editor->randomDock->hasKeyboardFocus (false));

    editor->toggleResetPanel();
    EXPECT_TRUE (editor->resetPanel->hasKeyboardFocus (false));
    editor->toggleResetPanel();
}
}
} // namespace editor_docks_test
}
