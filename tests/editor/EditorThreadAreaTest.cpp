/*
 * Drives the editor's thread area through its own handlers and compares what the processor, the
 * views, the undo history and the status line hold afterwards. The menus are tested in two halves:
 * a build function gives the rows to read, and a result function gives the callable that takes the
 * chosen item's id, so no menu has to be shown. File choosers are caught by the fixture, which
 * counts them and keeps their title, start folder and pending answer. Slots count from 0, while
 * the texts count threads from 1. Parameter changes need flush() before their steps are read from
 * the history.
 */
#include "tests/editor/ThreadsRig.h"

#include "engine/sounds/FactoryThread.h"

#include <gtest/gtest.h>

namespace
{
namespace editor_thread_area_test
{
namespace
{
using namespace vesk::test;
using namespace vesk::test::threads;
namespace param = vesk::tolvane::param;

using EditorThreadAreaTest = ThreadsTest;

// Shared by the tests that expect this wording on the thread menu's item 3.
constexpr const char* recordHere = "RECORD THE INPUT  (waits for sound; press again to stop)";

//==============================================================================
TEST_F (EditorThreadAreaTest, KeysSwitchViewsAndTheMapAimsAtTheFirstEmptyThread)
{
    openEditor();
    // An empty File stands for no folder chosen, which makes opening the map ask for one.
    processor->map.folder = juce::File();

    // The handler is called directly, so the toggle states below must come from the view switch
    // and not from a mouse click.
    editor->mapKey.onClick();
    EXPECT_TRUE (editor->mapView.isVisible());
    EXPECT_FALSE (editor->threadView.isVisible());
    EXPECT_TRUE (editor->mapKey.getToggleState());
    EXPECT_FALSE (editor->threadsKey.getToggleState());
    EXPECT_EQ (editor->mapView.targetThread, 1); // slot 0 holds the factory thread
    EXPECT_EQ (folderAsks, 1);                   // no folder yet: one is asked for

    editor->threadsKey.onClick();
    EXPECT_FALSE (editor->mapView.isVisible());
    EXPECT_TRUE (editor->threadView.isVisible());
    EXPECT_FALSE (editor->mapKey.getToggleState());
    EXPECT_TRUE (editor->threadsKey.getToggleState());
    EXPECT_EQ (folderAsks, 1);

    // Every slot full: the THREAD knob decides, rounded; an existing folder is not asked for again.
    for (int s = 1; s < 5; ++s)
        processor->putThread (s, vesk::tolvane::makeFactoryThread (48000.0));
    // 2.6 rounds to slot 3, where cutting off the fraction would give 2.
    setPlain (param::thread, 2.6f);
    processor->map.folder = folder;

    editor->showMap (true);
    EXPECT_EQ (editor->mapView.targetThread, 3);
    EXPECT_EQ (folderAsks, 1);
}

//==============================================================================
TEST_F (EditorThreadAreaTest, LoadMenuListsTheThreadsAndMarksTheNextEmpty)
{
    openEditor();
    // Filling slot 2 leaves slot 1 as the first empty one, so the marker has to appear on thread 2
    // and nowhere after it.
    ASSERT_TRUE (processor->loadThread (tone ("Soft Rain.wav"), 2));
    setPlain (param::source, 1.0f);

    const auto menu = editor->buildLoadMenu (processor->firstEmptyThread());
    const auto items = rowsOf (menu);
    ASSERT_FALSE (items.empty());
    EXPECT_TRUE (items[0].header);
    EXPECT_EQ (items[0].text, "THE FIVE THREADS  (or drop files on a thread)");

    // Ids 1 to 5 load onto the threads of the same number, so id 1 is slot 0.
    EXPECT_EQ (itemWithId (menu, 1)->text, "LOAD ONTO THREAD 1   (REZUV (FACTORY THREAD))");
    EXPECT_EQ (itemWithId (menu, 2)->text, "LOAD ONTO THREAD 2   (EMPTY)  < NEXT EMPTY");
    EXPECT_EQ (itemWithId (menu, 3)->text, "LOAD ONTO THREAD 3   (SOFT RAIN)");
    EXPECT_EQ (itemWithId (menu, 5)->text, "LOAD ONTO THREAD 5   (EMPTY)");

    const auto record = itemWithId (menu, 20);
    EXPECT_EQ (record->text, "RECORD THE INPUT ONTO THREAD 2  (waits for sound)");
    EXPECT_TRUE (record->enabled);
    // The stop item is left out altogether, not just disabled, while nothing is recording.
    EXPECT_FALSE (itemWithId (menu, 21).has_value());
    EXPECT_EQ (itemWithId (menu, 22)->text, "OPEN THE MAP  (drag across your sounds)");

    const auto live = itemWithId (menu, 23);
    EXPECT_EQ (live->text, "SOURCE: LIVE  (the input becomes one thread)");
    EXPECT_TRUE (live->ticked);

    // The record item goes where the menu pointed when it was built, whatever changed since.
    const auto result = editor->loadMenuResult (1);
    // With slots 0, 1 and 2 now full, the first empty one would be 3. The callable was built for
    // slot 1 and must still record there.
    processor->putThread (1, vesk::tolvane::makeFactoryThread (48000.0));
    result (20);
    EXPECT_EQ (processor->recordSlot, 1);
    EXPECT_TRUE (processor->recordFromInput);
}

TEST_F (EditorThreadAreaTest, LoadMenuWithoutAnEmptySlotRecordsIntoThreadOne)
{
    openEditor();
    for (int s = 1; s < 5; ++s)
        processor->putThread (s, vesk::tolvane::makeFactoryThread (48000.0));
    // -1 is the answer when no slot is free. It is passed on to the menu as it is, and recording
    // then falls back to slot 0.
    ASSERT_EQ (processor->firstEmptyThread(), -1);

    const auto menu = editor->buildLoadMenu (-1);
    for (const auto& item : rowsOf (menu))
        EXPECT_FALSE (item.text.contains ("NEXT EMPTY")) << item.text;

    EXPECT_EQ (itemWithId (menu, 20)->text, "RECORD THE INPUT ONTO THREAD 1  (waits for sound)");
    editor->loadMenuResult (-1) (20);
    EXPECT_EQ (processor->recordSlot, 0);
    // Starting leaves 1 in this field; the stop items tested further down leave 3.
    EXPECT_EQ (processor->engine.recordCommand.load(), 1);
}

TEST_F (EditorThreadAreaTest, LoadMenuSourceSwitchIsOneNamedStepEachWay)
{
    openEditor();
    setPlain (param::source, 0.0f);
    // Setting the parameter above may leave a step of its own, so the history is emptied before
    // the steps that count.
    clearHistory();

    editor->loadMenuResult (1) (23);
    flush();
    EXPECT_EQ (plain (param::source), 1.0f);
    EXPECT_EQ (undoLabels(), juce::StringArray ("SOURCE  LIVE"));
    EXPECT_TRUE (itemWithId (editor->buildLoadMenu (1), 23)->ticked);

    // The same id switches back, because the item toggles from whatever the source is now.
    editor->loadMenuResult (1) (23);
    flush();
    EXPECT_EQ (plain (param::source), 0.0f);
    // Newest first: the switch back to SAMPLE stands before the earlier one to LIVE.
    EXPECT_EQ (undoLabels(), juce::StringArray ("SOURCE  SAMPLE", "SOURCE  LIVE"));

    // One undo takes back only the second switch, so the source returns to LIVE and not to the
    // state before both.
    ASSERT_TRUE (processor->undoManager.undo());
    EXPECT_EQ (plain (param::source), 1.0f);
    EXPECT_TRUE (editor->sayText.isEmpty()); // no status line
}

TEST_F (EditorThreadAreaTest, LoadMenuItemsOpenTheChooserTheMapOrStopARecording)
{
    openEditor();
    processor->map.folder = folder;

    // Id 4 is thread 4, which is slot 3.
    editor->loadMenuResult (1) (4);
    EXPECT_EQ (soundAsks, 1);
    EXPECT_EQ (chooserTitle, "A sound for thread 4");
    EXPECT_FALSE (editor->mapView.isVisible());

    editor->loadMenuResult (1) (22);
    EXPECT_TRUE (editor->mapView.isVisible());
    EXPECT_TRUE (editor->mapKey.getToggleState());

    // The state is stored by hand, so the menu sees a recording without any audio running. Item 20
    // is then disabled and item 21 appears.
    processor->engine.recordState.store (2);
    const auto menu = editor->buildLoadMenu (1);
    EXPECT_FALSE (itemWithId (menu, 20)->enabled);
    ASSERT_TRUE (itemWithId (menu, 21).has_value());
    EXPECT_EQ (itemWithId (menu, 21)->text, "STOP RECORDING");
    EXPECT_TRUE (itemWithId (menu, 21)->enabled);

    editor->loadMenuResult (1) (21);
    EXPECT_EQ (processor->engine.recordCommand.load(), 3);
    processor->engine.recordState.store (0);
}

// The callables are made while the editor lives and used on both sides of its end. Each must
// notice by itself that the editor has gone, since a menu or chooser can answer later than that.
TEST_F (EditorThreadAreaTest, MenuAnswersAfterTheEditorClosedOrDismissedChangeNothing)
{
    openEditor();
    setPlain (param::source, 0.0f);
    clearHistory();

    const auto load = editor->loadMenuResult (1);
    const auto thread = editor->threadMenuResult (editor->threadMenuContext (0));
    const auto chooser = editor->soundChooserResult (3);
    const auto file = tone ("Late.wav");

    // 0 is what a popup menu reports when it is dismissed, and an empty File is what a cancelled
    // chooser gives.
    load (0);
    thread (0);
    chooser (juce::File());
    EXPECT_FALSE (processor->undoManager.canUndo());
    EXPECT_TRUE (editor->sayText.isEmpty());

    // From here on the same callables get real choices: switch the source, record, clear, load the
    // factory thread and load a file. The processor is still there, so any of them that acted
    // would show below.
    editor.reset();
    load (23);
    load (20);
    thread (7);
    thread (5);
    chooser (file);
    flush();

    EXPECT_FALSE (processor->undoManager.canUndo());
    EXPECT_EQ (plain (param::source), 0.0f);
    EXPECT_EQ (processor->recordSlot, -1);
    // The factory thread survived item 7, which would have cleared it. Slot 3 is still empty, so
    // the late file was not loaded.
    EXPECT_NE (slot (0), nullptr);
    EXPECT_EQ (slot (3), nullptr);
}

TEST_F (EditorThreadAreaTest, UndoingAChosenSoundAtOnceBringsBackTheThreadAndLive)
{
    openEditor();
    setPlain (param::source, 1.0f);
    clearHistory();
    // Kept as a pointer, so the undo can be checked to restore exactly what the slot held.
    const auto before = slot (2);

    editor->soundChooserResult (2) (tone ("Chosen.wav"));
    ASSERT_NE (slot (2), before);
    ASSERT_EQ (plain (param::source), 0.0f);

    // Before the parameter state's own timer has run.
    ASSERT_TRUE (processor->undoManager.undo());
    EXPECT_EQ (slot (2), before);
    EXPECT_EQ (plain (param::source), 1.0f);

    // Flushing after the undo must not record anything new, because a new action would wipe out
    // the redo that follows.
    flush();
    ASSERT_TRUE (processor->undoManager.redo());
    EXPECT_EQ (plain (param::source), 0.0f);
    // A single description shows that the sound and the source switch are redone together as one
    // step.
    EXPECT_EQ (processor->undoManager.getUndoDescriptions().size(), 1);
}

//==============================================================================
TEST_F (EditorThreadAreaTest, ThreadMenuHeadersAndItemsFollowTheSlot)
{
    openEditor();
    // Only the path is noted; the slot itself stays empty. That gives three cases: a loaded slot
    // 0, an empty slot 1 with a lost file, and a plain empty slot 4.
    processor->missingFiles[1] = "/gone/away/Night Birds.flac";

    {
        const auto menu = editor->buildThreadMenu (editor->threadMenuContext (0));
        const auto items = rowsOf (menu);
        EXPECT_TRUE (items[0].header);
        EXPECT_EQ (items[0].text, "THREAD 1  REZUV (FACTORY THREAD)");
        EXPECT_EQ (itemWithId (menu, 1)->text, "LOAD A SOUND FILE...");
        // Finding a file again is offered only where a missing one is on record.
        EXPECT_FALSE (itemWithId (menu, 2).has_value());
        EXPECT_EQ (itemWithId (menu, 3)->text, recordHere);
        EXPECT_TRUE (itemWithId (menu, 3)->enabled);
        EXPECT_EQ (itemWithId (menu, 4)->text, "RECORD FROM THE MAP  (drag across your sounds)");
        EXPECT_EQ (itemWithId (menu, 5)->text, "REZUV  (THE FACTORY THREAD)");
        EXPECT_EQ (itemWithId (menu, 6)->text, "PLAY THIS THREAD  (THREAD 1)");
        EXPECT_TRUE (itemWithId (menu, 6)->enabled);
        EXPECT_EQ (itemWithId (menu, 7)->text, "CLEAR  (UNDO brings it back)");
        EXPECT_TRUE (itemWithId (menu, 7)->enabled);
    }

    {
        // Empty, but a stored state named a file that is gone.
        const auto menu = editor->buildThreadMenu (editor->threadMenuContext (1));
        EXPECT_EQ (rowsOf (menu)[0].text, "THREAD 2  (EMPTY)");
        ASSERT_TRUE (itemWithId (menu, 2).has_value());
        EXPECT_EQ (itemWithId (menu, 2)->text, "FIND NIGHT BIRDS.FLAC AGAIN...");
        // There is nothing to play, but the remembered path can still be cleared, so the two items
        // differ here while slot 4 has both disabled.
        EXPECT_FALSE (itemWithId (menu, 6)->enabled);
        EXPECT_TRUE (itemWithId (menu, 7)->enabled);
    }

    {
        const auto menu = editor->buildThreadMenu (editor->threadMenuContext (4));
        EXPECT_EQ (rowsOf (menu)[0].text, "THREAD 5  (EMPTY)");
        EXPECT_FALSE (itemWithId (menu, 6)->enabled);
        EXPECT_FALSE (itemWithId (menu, 7)->enabled);
    }

    // Out-of-range slots are held to 0..4.
    EXPECT_EQ (editor->threadMenuContext (9).slot, 4);
    EXPECT_EQ (editor->threadMenuContext (-3).slot, 0);
}

TEST_F (EditorThreadAreaTest, WhileThreadThreeRecordsOnlyItsMenuOffersStop)
{
    openEditor();
    // Slot 2 is thread 3. The record state is then stored by hand, as the menus read it to tell
    // whether a recording runs.
    processor->startRecording (2, true);
    processor->engine.recordState.store (1);

    for (int s = 0; s < 5; ++s)
    {
        // Item 3 is both the record and the stop item. Its wording and whether it can be chosen
        // depend on which slot is recording.
        const auto item = itemWithId (editor->buildThreadMenu (editor->threadMenuContext (s)), 3);
        if (s == 2)
        {
            EXPECT_EQ (item->text, "STOP RECORDING");
            EXPECT_TRUE (item->enabled);
        }
        else
        {
            EXPECT_EQ (item->text, recordHere) << s;
            // The other threads keep the usual wording but cannot start a second recording.
            EXPECT_FALSE (item->enabled) << s;
        }
    }

    // Cleared so that the 3 below can only come from the menu's stop and not from anything
    // startRecording left.
    processor->engine.recordCommand.store (0);
    editor->threadMenuResult (editor->threadMenuContext (2)) (3);
    EXPECT_EQ (processor->engine.recordCommand.load(), 3);
    processor->engine.recordState.store (0);
}

TEST_F (EditorThreadAreaTest, FactoryThreadIsOneStepAndLeavesSourceAlone)
{
    openEditor();
    // LIVE is set on purpose: a chosen sound file switches the source to SAMPLE, while the factory
    // thread must not.
    setPlain (param::source, 1.0f);
    clearHistory();

    editor->threadMenuResult (editor->threadMenuContext (3)) (5);
    flush();

    ASSERT_NE (slot (3), nullptr);
    EXPECT_EQ (slot (3)->name, "REZUV (FACTORY THREAD)");
    EXPECT_EQ (plain (param::source), 1.0f);
    // Comparing the whole list also proves that no second step was made along the way.
    EXPECT_EQ (undoLabels(), juce::StringArray ("THREAD 4  REZUV"));
    EXPECT_EQ (editor->sayText, "THREAD 4  |  REZUV  |  UNDO BRINGS BACK WHAT WAS THERE");
    EXPECT_EQ (rowsOf (editor->buildThreadMenu (editor->threadMenuContext (3)))[0].text,
               "THREAD 4  REZUV (FACTORY THREAD)");

    ASSERT_TRUE (processor->undoManager.undo());
    EXPECT_EQ (slot (3), nullptr);
}

TEST_F (EditorThreadAreaTest, PlayThisThreadSetsTheThreadKnobAsOneNamedStep)
{
    openEditor();
    // The play item is disabled for an empty slot, so slot 3 is filled first, before the history
    // is cleared.
    processor->putThread (3, vesk::tolvane::makeFactoryThread (48000.0));
    setPlain (param::thread, 0.0f);
    clearHistory();

    editor->threadMenuResult (editor->threadMenuContext (3)) (6);
    flush();

    // The parameter counts from 0 and its label from 1, so a value of 3 reads THREAD 4.
    EXPECT_EQ (plain (param::thread), 3.0f);
    EXPECT_EQ (undoLabels(), juce::StringArray ("THREAD  4"));
    ASSERT_TRUE (processor->undoManager.undo());
    EXPECT_EQ (plain (param::thread), 0.0f);
}

TEST_F (EditorThreadAreaTest, ClearForgetsAMissingFileAndUndoLeavesTheSlotEmpty)
{
    openEditor();
    processor->missingFiles[1] = "/gone/Away.wav";
    clearHistory();

    // Built while the file was missing; answered after it was found elsewhere: read again.
    const auto stale = editor->threadMenuResult (editor->threadMenuContext (4));

    // Forgetting the path counts as a change and makes a step, even though the slot held no sound.
    editor->threadMenuResult (editor->threadMenuContext (1)) (7);
    EXPECT_TRUE (processor->missingFiles[1].isEmpty());
    EXPECT_EQ (undoLabels(), juce::StringArray ("THREAD 2  EMPTY"));
    EXPECT_EQ (editor->sayText, "THREAD 2  |  EMPTY  |  UNDO BRINGS IT BACK");

    ASSERT_TRUE (processor->undoManager.undo());
    EXPECT_EQ (slot (1), nullptr);

    // A slot with nothing to clear still says so, without a step.
    clearHistory();
    // Emptied so that the line checked below must be a new one.
    editor->sayText = {};
    stale (7);
    EXPECT_FALSE (processor->undoManager.canUndo());
    EXPECT_EQ (editor->sayText, "THREAD 5  |  EMPTY  |  UNDO BRINGS IT BACK");

    // A loaded slot is emptied, and undo brings the sound back.
    const auto factory = slot (0);
    editor->threadMenuResult (editor->threadMenuContext (0)) (7);
    EXPECT_EQ (slot (0), nullptr);
    ASSERT_TRUE (processor->undoManager.undo());
    // The pointers are compared, so undo has to return the very same thread object and not a fresh
    // copy.
    EXPECT_EQ (slot (0), factory);
}

TEST_F (EditorThreadAreaTest, RecordFromTheMapAimsAtItsOwnThreadWithRecArmed)
{
    openEditor();
    processor->map.folder = folder;
    // The first empty slot is 1, yet the menu was opened for slot 3. The map must aim at 3, unlike
    // when it is opened by its key.
    ASSERT_EQ (processor->firstEmptyThread(), 1);

    editor->threadMenuResult (editor->threadMenuContext (3)) (4);
    EXPECT_TRUE (editor->mapView.isVisible());
    EXPECT_EQ (editor->mapView.targetThread, 3);
    EXPECT_TRUE (editor->mapView.recArmed);
    // The map already has its folder, so opening it asks for nothing.
    EXPECT_EQ (folderAsks, 0);
}

//==============================================================================
TEST_F (EditorThreadAreaTest, ChooserStartsInTheSoundsFolderOrTheMusicFolder)
{
    openEditor();
    const auto music = juce::File::getSpecialLocation (juce::File::userMusicDirectory);

    // Only the factory thread, which has no file: the music folder.
    editor->showThreadMenu (-1);
    EXPECT_EQ (soundAsks, 1);
    EXPECT_EQ (chooserTitle, "A sound for thread 1");
    EXPECT_EQ (chooserStart, music);

    // Another slot's sound lends its folder to a slot without one.
    const auto inner = folder.getChildFile ("inner");
    // The folder is made before tone() writes a file into it.
    inner.createDirectory();
    const auto file = tone ("inner/Hum.wav");
    ASSERT_TRUE (processor->loadThread (file, 2));

    editor->showThreadMenu (-5);
    EXPECT_EQ (chooserTitle, "A sound for thread 5");
    EXPECT_EQ (chooserStart, inner);
    // Slot 0 has a sound but no file behind it, so its menu borrows the same folder from slot 2.
    EXPECT_EQ (editor->threadMenuContext (0).startFolder, inner.getFullPathName());

    // Held to the five slots.
    editor->showThreadMenu (-40);
    // -40 would be thread 40 and is held to the last one, thread 5.
    EXPECT_EQ (chooserTitle, "A sound for thread 5");

    // FIND AGAIN starts where the missing file was, when that folder exists.
    processor->missingFiles[3] = folder.getChildFile ("Lost.wav").getFullPathName();
    editor->threadMenuResult (editor->threadMenuContext (3)) (2);
    EXPECT_EQ (chooserTitle, "A sound for thread 4");
    EXPECT_EQ (chooserStart, folder);

    processor->missingFiles[3] = "/no/such/folder/Lost.wav";
    editor->threadMenuResult (editor->threadMenuContext (3)) (2);
    // The start is the music folder, although slot 2's sound still lies in an existing folder. A
    // missing file whose folder is gone does not borrow from another slot.
    EXPECT_EQ (chooserStart, music);

    // A deleted folder falls back too.
    inner.deleteRecursively();
    editor->threadMenuResult (editor->threadMenuContext (2)) (1);
    EXPECT_EQ (chooserStart, music);
    // Three calls of showThreadMenu, two of FIND AGAIN and one of LOAD make six. Reading a menu
    // context asks for nothing.
    EXPECT_EQ (soundAsks, 6);
}

TEST_F (EditorThreadAreaTest, ChosenFileLoadsAsOneStepAndSwitchesLiveToSample)
{
    openEditor();
    setPlain (param::source, 1.0f);
    clearHistory();

    // -3 goes straight to the chooser for thread 3, slot 2. The fixture holds on to its answer,
    // which the test then gives as the user would.
    editor->showThreadMenu (-3);
    ASSERT_TRUE (pendingAnswer != nullptr);
    pendingAnswer (tone ("Low Bell.wav"));
    flush();

    ASSERT_NE (slot (2), nullptr);
    EXPECT_EQ (slot (2)->name, "Low Bell");
    EXPECT_EQ (plain (param::source), 0.0f);
    // One label for two changes: the new sound and the switch away from LIVE share a step.
    EXPECT_EQ (undoLabels(), juce::StringArray ("THREAD 3  LOW BELL"));
    EXPECT_EQ (editor->sayText, "THREAD 3  |  LOW BELL  |  UNDO BRINGS BACK WHAT WAS THERE");

    // One undo brings back both the empty slot and LIVE.
    ASSERT_TRUE (processor->undoManager.undo());
    EXPECT_EQ (slot (2), nullptr);
    EXPECT_EQ (plain (param::source), 1.0f);
}

TEST_F (EditorThreadAreaTest, UnreadableOrCancelledFileChangesNothing)
{
    openEditor();
    clearHistory();
    const auto junk = folder.getChildFile ("broken.aiff");
    // The file exists and has a sound file's extension, but its content is plain text, so the
    // failure comes from reading it.
    junk.replaceWithText ("not a sound at all");

    editor->showThreadMenu (-2);
    pendingAnswer (junk);
    EXPECT_EQ (editor->sayText, "THREAD 2  |  COULD NOT READ BROKEN.AIFF");
    EXPECT_EQ (slot (1), nullptr);

    editor->sayText = {};
    // The same answer is called again with an empty File, as on a cancel. The status text was
    // emptied first, so it shows whether anything was said.
    pendingAnswer (juce::File());
    EXPECT_TRUE (editor->sayText.isEmpty());

    // Flushed first, so that a parameter change still waiting could not hide from the check for
    // undo steps.
    flush();
    EXPECT_FALSE (processor->undoManager.canUndo());
}

//==============================================================================
TEST_F (EditorThreadAreaTest, ReadoutTellsThreadOrLiveSizeDensityAndGrid)
{
    openEditor();
    setPlain (param::source, 0.0f);
    setPlain (param::thread, 0.0f);
    setPlain (param::size, 140.0f);
    setPlain (param::density, 14.0f);
    setPlain (param::grid, 0.0f);
    editor->display.seconds = 8.0;
    // The last audio block is placed 5 seconds back, so the readout takes its numbers from the
    // knobs.
    processor->lastBlockMs.store (juce::Time::getMillisecondCounter() - 5000);

    // With the grid at 0 the readout ends after the density and names no grid.
    EXPECT_EQ (editor->dropsReadout(), "THREAD 1  8.0 S     140 MS  14.0 / S");
    EXPECT_EQ (editor->threadView.readout(), editor->dropsReadout());

    setPlain (param::thread, 1.5f);
    // The knob's 1.5 is shown counting from 1, and a position between two threads keeps its
    // fraction.
    EXPECT_TRUE (editor->dropsReadout().startsWith ("THREAD 2.5  8.0 S"));

    setPlain (param::source, 1.0f);
    setPlain (param::grid, 3.0f);
    EXPECT_EQ (editor->dropsReadout(), "LIVE  |  THE LAST 8 S OF THE INPUT     140 MS  14.0 / S  ON 1/16");

    // A block ran just now: its heard values speak instead of the knobs.
    processor->heardValues[param::source].store (0.0f);
    processor->heardValues[param::thread].store (3.0f);
    processor->heardValues[param::size].store (250.4f);
    processor->heardValues[param::density].store (2.26f);
    processor->heardValues[param::grid].store (6.0f);
    processor->lastBlockMs.store (juce::Time::getMillisecondCounter());
    // Thread 3 reads as 4, 250.4 ms is rounded to 250 and a density of 2.26 to 2.3.
    EXPECT_EQ (editor->dropsReadout(), "THREAD 4  8.0 S     250 MS  2.3 / S  ON 1/4");

    // 400 ms without a block: the knobs again.
    processor->lastBlockMs.store (juce::Time::getMillisecondCounter() - 400);
    // The heard values are still stored but now too old to use, and the knob's LIVE shows again.
    EXPECT_TRUE (editor->dropsReadout().startsWith ("LIVE"));
}

TEST_F (EditorThreadAreaTest, ViewsAndStripPostThroughTheStatusLine)
{
    openEditor();

    // Pointers to the callbacks themselves, so each of the three is called in place and must reach
    // the same status line.
    for (auto* sink : { &editor->threadView.onSay, &editor->mapView.onSay, &editor->ondrelStrip.onSay })
    {
        ASSERT_TRUE (*sink != nullptr);
        editor->sayText = {};
        const auto before = juce::Time::getMillisecondCounter();
        (*sink) ("A LINE");
        EXPECT_EQ (editor->sayText, "A LINE");
        // Both sides are measured from the moment before the call, so the line's time must lie
        // between then and now. Comparing differences keeps this right if the millisecond counter
        // wraps.
        EXPECT_LE (editor->sayTime - before, juce::Time::getMillisecondCounter() - before) << "said now";
    }

    // A click on a thread's name opens that thread's menu; a negative one its chooser at once.
    ASSERT_TRUE (editor->threadView.onThreadName != nullptr);
    // Negative numbers mean the same here as for showThreadMenu, so -2 asks for a sound for thread
    // 2.
    editor->threadView.onThreadName (-2);
    EXPECT_EQ (chooserTitle, "A sound for thread 2");
}
}
} // namespace editor_thread_area_test
}
