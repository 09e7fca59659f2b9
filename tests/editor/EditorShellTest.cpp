/*
 * Opens the editor over a live processor and checks what the window shows: its size and scale,
 * skin, status text, undo keys and the order of its children. Stored settings must be on disk
 * before open(), since the editor takes its scale and skin from them as it is built. The current
 * skin is shared beyond one editor, so tests that check it first set the skin they do not expect.
 * The processor outlives an editor that is reset, which lets the tests follow what a closed window
 * clears and what the next one picks up.
 */
#include "tests/editor/EditorFixture.h"

#include "ui/Skin.h"

#include <gtest/gtest.h>

namespace
{
namespace editor_shell_test
{
namespace
{
using vesk::tolvane::Skin;
using namespace vesk::test;

using EditorShellTest = EditorTest;

TEST_F (EditorShellTest, OpensWithoutSettingsAtDesignSizeInNoche)
{
    // Starts from the other skin, so that finding noche below shows that opening set it and not
    // that it was already there.
    vesk::tolvane::currentSkin() = Skin::vesk;
    open();

    EXPECT_EQ (editor->getWidth(), 1000);
    EXPECT_EQ (editor->getHeight(), 864);
    EXPECT_EQ (vesk::tolvane::currentSkin(), Skin::noche);
    EXPECT_EQ (editor->content.getBounds(), juce::Rectangle<int> (0, 0, 1000, 864));
    EXPECT_TRUE (editor->getTransform().isIdentity());

    // Construction writes nothing.
    EXPECT_FALSE (vesk::tolvane::editorSettingsFile().existsAsFile());

    // The canvas and the tooltip window are the editor's own children; the
    // framework's corner resizer is the only other.
    EXPECT_EQ (editor->content.getParentComponent(), editor.get());
    EXPECT_EQ (editor->tooltipWindow.getParentComponent(), editor.get());
    for (auto* child : editor->getChildren())
        EXPECT_TRUE (child == &editor->content || child == &editor->tooltipWindow
                     || dynamic_cast<juce::ResizableCornerComponent*> (child) != nullptr);

    // The editor's look and feel is also the process-wide default, so components without a parent
    // in this window, such as popup menus, can take the same colours.
    EXPECT_EQ (&editor->getLookAndFeel(), &editor->lookAndFeel);
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &editor->lookAndFeel);
    EXPECT_TRUE (editor->isTimerRunning());
    // An interval of 33 ms gives about 30 ticks a second.
    EXPECT_EQ (editor->getTimerInterval(), 33);

    EXPECT_TRUE (editor->threadView.isVisible());
    EXPECT_FALSE (editor->mapView.isVisible());
    EXPECT_TRUE (editor->threadsKey.getToggleState());
    EXPECT_FALSE (editor->mapKey.getToggleState());
    // The key does not flip its own state on a click, so the editor's code has to keep both keys
    // in step with the view that is visible.
    EXPECT_FALSE (editor->threadsKey.getClickingTogglesState());
}

TEST_F (EditorShellTest, StoredScaleSetsTheFirstWindowSize)
{
    struct Case
    {
        const char* stored;
        int width, height;
    };

    // Height is 864 times the scale, rounded to the nearest pixel: 0.7 gives 604.8 and so 605,
    // 0.85 gives 734.4 and so 734. The scale is held between 0.7 and 1.75, so 3.0 opens at 1750
    // wide and 0.1 at 700. Text that is no number, and "nan", end at the smallest size and not at
    // the design size.
    for (const auto& c : { Case { "0.7", 700, 605 }, Case { "0.85", 850, 734 }, Case { "1.15", 1150, 994 },
                           Case { "1.3", 1300, 1123 }, Case { "1.5", 1500, 1296 }, Case { "1.75", 1750, 1512 },
                           Case { "3.0", 1750, 1512 }, Case { "0.1", 700, 605 }, Case { "big", 700, 605 },
                           Case { "nan", 700, 605 } })
    {
        juce::StringPairArray values;
        values.set ("scale", c.stored);
        storeSettings (values);
        open();

        EXPECT_EQ (editor->getWidth(), c.width) << c.stored;
        EXPECT_EQ (editor->getHeight(), c.height) << c.stored;

        // The canvas keeps its design size under one uniform scale.
        const float s = (float) c.width / 1000.0f;
        EXPECT_EQ (editor->content.getBounds(), juce::Rectangle<int> (0, 0, 1000, 864));
        // The scale has to follow the width, which is exact. Taken from the rounded height, the
        // smallest window would give 605 / 864, about 0.7002, and the two axes would no longer
        // match 0.7. The zero terms mean no shear and no offset, so the canvas starts in the
        // window's corner.
        const auto t = editor->content.getTransform();
        EXPECT_FLOAT_EQ (t.mat00, s) << c.stored;
        EXPECT_FLOAT_EQ (t.mat11, s) << c.stored;
        EXPECT_EQ (t.mat01, 0.0f);
        EXPECT_EQ (t.mat02, 0.0f);
        EXPECT_EQ (t.mat12, 0.0f);
    }
}

TEST_F (EditorShellTest, StoredSkinZeroIsVeskAnythingElseNoche)
{
    for (const auto& [stored, expected] : { std::pair { "0", Skin::vesk }, std::pair { "1", Skin::noche },
                                            std::pair { "2", Skin::noche }, std::pair { "-1", Skin::noche } })
    {
        // Set to the opposite of the expected skin, so each case has to change it to pass.
        vesk::tolvane::currentSkin() = expected == Skin::vesk ? Skin::noche : Skin::vesk;
        juce::StringPairArray values;
        values.set ("skin", stored);
        storeSettings (values);
        open();

        EXPECT_EQ (vesk::tolvane::currentSkin(), expected) << stored;
        // The framework's colours follow the stored skin.
        EXPECT_EQ (editor->lookAndFeel.findColour (juce::ResizableWindow::backgroundColourId),
                   vesk::tolvane::getPalette (expected).background)
            << stored;

        // Reading the skin rewrites nothing.
        juce::PropertiesFile settings (vesk::tolvane::editorSettingsFile(), vesk::tolvane::editorSettingsOptions());
        // An out-of-range "2" opens in noche yet is still "2" in the file; it is not corrected to
        // "1" on reading.
        EXPECT_EQ (settings.getValue ("skin"), juce::String (stored));
    }
}

TEST_F (EditorShellTest, AnUnreadableSettingsFileIsSetAsideAndTheEditorOpensWithDefaults)
{
    // A shape the framework's own parser never leaves.
    const auto file = vesk::tolvane::editorSettingsFile();
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    // The literal is split between the question marks because, where trigraphs are enabled, two of
    // them followed by > would turn into a closing brace.
    ASSERT_TRUE (file.replaceWithText ("<PROPERTIES><VALUE name=\"scale\" val=\"1.5\"/><D>mn<?" "?>m"));

    open();

    // The damaged text holds a readable scale of 1.5, which would give 1500. A width of 1000 shows
    // that nothing is taken from a file that fails as a whole.
    EXPECT_EQ (editor->getWidth(), 1000);
    EXPECT_FALSE (file.existsAsFile());
    const auto aside = file.getSiblingFile (file.getFileName() + ".unreadable");
    EXPECT_TRUE (aside.loadFileAsString().endsWith ("<D>mn<?" "?>m"));
    aside.deleteFile();
}

TEST_F (EditorShellTest, WideWindowScalesTheWholeCanvas)
{
    open();
    editor->setSize (1750, 1512);

    EXPECT_FLOAT_EQ (editor->content.getTransform().mat00, 1.75f);
    EXPECT_EQ (editor->content.getWidth(), 1000);
    EXPECT_EQ (editor->content.getHeight(), 864);
    // Bounds are in canvas units, so the knob keeps its 42 by 42 design size here although it
    // covers 73.5 pixels a side in the window.
    EXPECT_EQ (editor->position.getBounds(), juce::Rectangle<int> (191, 372, 42, 42));

    // Where the scaled canvas leaves no gap, the editor's own fill never shows;
    // a point on the canvas maps to 1.75 times its position in the window.
    const auto onWindow = editor->getLocalPoint (&editor->content, juce::Point<int> (400, 400));
    EXPECT_EQ (onWindow, juce::Point<int> (700, 700));

    const auto limits = editor->getConstrainer();
    ASSERT_NE (limits, nullptr);
    EXPECT_EQ (limits->getMinimumWidth(), 700);
    // The lower limit is 604.8 cut to 604, while a stored scale of 0.7 opens at 605, so the
    // smallest opening size stays inside the limits.
    EXPECT_EQ (limits->getMinimumHeight(), 604);
    EXPECT_EQ (limits->getMaximumWidth(), 1750);
    EXPECT_EQ (limits->getMaximumHeight(), 1512);
    EXPECT_DOUBLE_EQ (limits->getFixedAspectRatio(), 1000.0 / 864.0);
}

TEST_F (EditorShellTest, StatusLinesFromProcessorAndViewsReachTheEditorUntilItCloses)
{
    open();
    ASSERT_TRUE (processor->onSay != nullptr);

    // Read before and compared again after the calls, so the stamp in sayTime is bracketed without
    // knowing its exact value.
    const auto before = juce::Time::getMillisecondCounter();
    processor->onSay ("FIRST");
    editor->threadView.onSay ("SECOND");
    // A new line replaces the one before it; nothing is queued.
    EXPECT_EQ (editor->sayText, "SECOND");
    EXPECT_GE (editor->sayTime, before);
    EXPECT_LE (editor->sayTime, juce::Time::getMillisecondCounter());

    for (auto* sink : { &editor->mapView.onSay, &editor->ondrelStrip.onSay })
    {
        ASSERT_TRUE (*sink != nullptr);
        (*sink) ("FROM A VIEW");
        EXPECT_EQ (editor->sayText, "FROM A VIEW");
    }

    editor.reset();
    // The processor lives on after the window, so a callback left in place would reach into a
    // deleted editor the next time the processor had something to say.
    EXPECT_TRUE (processor->onSay == nullptr);
    EXPECT_NE (&juce::LookAndFeel::getDefaultLookAndFeel(), nullptr);
}

TEST_F (EditorShellTest, AStatusLineTheProcessorSaidBeforeTheWindowOpenedIsShownWhenItOpens)
{
    // Opening and closing once leaves a processor with no editor attached, so what it says next
    // has no window to go to.
    open();
    editor.reset();

    // A host restores a session whose state is damaged; the window opens later.
    const char damaged[] = "VC2!\x05\0\0\0<A>\0";
    // The data contains zero bytes, so its length comes from sizeof and not from a string
    // function; the 1 taken off is the terminator the compiler adds.
    processor->setStateInformation (damaged, (int) sizeof (damaged) - 1);
    const auto before = juce::Time::getMillisecondCounter();
    // The editor is made from this same processor because the waiting line is held there. The time
    // was read after the damaged state was given, so the check on sayTime shows that the line is
    // stamped when the window opens and not when it was said.
    editor.reset (dynamic_cast<VeskTolvaneEditor*> (processor->createEditor()));
    ASSERT_NE (editor, nullptr);

    EXPECT_EQ (editor->sayText, "STATE  |  DAMAGED, NOT LOADED");
    EXPECT_GE (editor->sayTime, before);

    // Shown once: the next window has nothing new to say.
    editor.reset();
    editor.reset (dynamic_cast<VeskTolvaneEditor*> (processor->createEditor()));
    EXPECT_TRUE (editor->sayText.isEmpty());
}

TEST_F (EditorShellTest, ReopensOverTheSameProcessor)
{
    open();
    editor->say ("ONE");
    // A host deletes one editor before it asks for the next.
    editor.reset();
    // The reset above has to come first: the argument here is evaluated before the old pointer is
    // released, so without it two editors would exist at once over one processor.
    editor.reset (dynamic_cast<VeskTolvaneEditor*> (processor->createEditor()));
    ASSERT_NE (editor, nullptr);

    // The text said to the first window belonged to that editor and went with it.
    EXPECT_TRUE (editor->sayText.isEmpty());
    EXPECT_TRUE (processor->onSay != nullptr);
    EXPECT_EQ (editor->getWidth(), 1000);
}

TEST_F (EditorShellTest, UndoAndRedoKeysWorkOnTheProcessorsHistory)
{
    open();
    editor->undoKey.onClick(); // nothing to undo: nothing happens

    // setValues takes a value for every row, so the array is filled with the current ones first
    // and mix is the one row that differs.
    vesk::tolvane::ParamValues values {};
    for (int row = 0; row < vesk::tolvane::kNumParams; ++row)
        values[(size_t) row] = plain (row);
    values[vesk::tolvane::param::mix] = 0.25f;
    processor->setValues (values, "step");
    ASSERT_NEAR (plain (vesk::tolvane::param::mix), 0.25f, 1.0e-4f);

    editor->undoKey.onClick();
    // Undo brings back whatever mix held before, so the check is that 0.25 is gone and names no
    // starting value.
    EXPECT_NE (plain (vesk::tolvane::param::mix), 0.25f);

    editor->redoKey.onClick();
    EXPECT_NEAR (plain (vesk::tolvane::param::mix), 0.25f, 1.0e-4f);
}

TEST_F (EditorShellTest, TitleSpotOpensTheCreditsPageOverTheCanvas)
{
    open();
    // Checked first because calling an empty std::function throws.
    ASSERT_TRUE (editor->nameSpot.onClick != nullptr);
    editor->nameSpot.onClick();

    EXPECT_EQ (editor->thanksPage.getParentComponent(), &editor->content);
    EXPECT_TRUE (editor->thanksPage.isVisible());
    // The page is a child of the canvas and fills it in canvas units, so it scales with the window
    // like the rest.
    EXPECT_EQ (editor->thanksPage.getBounds(), editor->content.getLocalBounds());
}
}

namespace
{
using EditorShellOrderTest = vesk::test::EditorTest;

// Child order is also stacking order: a later child is drawn over an earlier one and gets the
// mouse first where they overlap. Adding a widget in the middle of the list shifts those after it.
TEST_F (EditorShellOrderTest, ChildrenJoinTheCanvasInTheirFixedOrder)
{
    open();
    auto& e = *editor;
    const std::vector<juce::Component*> first { &e.nameSpot,   &e.previousKey, &e.nextKey,    &e.presetButton,
                                                &e.saveKey,    &e.midiKey,     &e.randomKey,  &e.undoKey,
                                                &e.redoKey,    &e.historyKey,  &e.resetKey,   &e.padKey,
                                                &e.skinButton, &e.threadView,  &e.mapView,    &e.threadsKey,
                                                &e.mapKey,     &e.source,      &e.loadKey,    &e.position,
                                                &e.scan,       &e.spray,       &e.size,       &e.density,
                                                &e.thread,     &e.chaos,       &e.grid,       &e.freeze };

    const auto& kids = e.content.getChildren();
    // Strictly more, since the LFO blocks and others follow this list; it also keeps the indexing
    // below in range.
    ASSERT_GT (kids.size(), (int) first.size());
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ (kids[(int) i], first[i]) << i;

    // Each LFO block ends in its scope; the layout has since brought the
    // widgets over the shores strip to the very front.
    EXPECT_EQ (kids.indexOf (&e.lfoOn[0]) + 5, kids.indexOf (&e.lfoScopes[0]));
    // Five places apart means four other widgets sit between a block's lfoOn and its scope.
    EXPECT_EQ (kids.indexOf (&e.lfoOn[2]) + 5, kids.indexOf (&e.lfoScopes[2]));
    EXPECT_EQ (kids.getLast(), &e.ondrelTideShape);

    // The credits page joins only once it is shown.
    EXPECT_EQ (e.thanksPage.getParentComponent(), nullptr);

    // By the framework's rules the application name and suffix join into VESK TOLVANE.settings
    // inside folderName. The library subfolder matters on macOS alone, and commonToAllUsers being
    // false keeps the settings per user.
    const auto options = vesk::tolvane::editorSettingsOptions();
    EXPECT_EQ (options.applicationName, "VESK TOLVANE");
    EXPECT_EQ (options.folderName, "Quendral");
    EXPECT_EQ (options.filenameSuffix, "settings");
    EXPECT_EQ (options.osxLibrarySubFolder, "Application Support");
    EXPECT_FALSE (options.commonToAllUsers);
}
}
} // namespace editor_shell_test
}
