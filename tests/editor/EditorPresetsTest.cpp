#include "tests/editor/EditorFixture.h"
#include "tests/editor/MenuRows.h"

#include "engine/presets/FactoryPresets.h"
#include "ui/FittedLine.h"
#include "ui/HistoryPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <vector>

namespace
{
namespace editor_presets_test
{
namespace
{
using namespace vesk::test;
namespace tol = vesk::tolvane;
namespace param = vesk::tolvane::param;

// Parameters store single precision: a few ulps of the larger values.
float near (float value)
{
    return 1.0e-4f * std::max (1.0f, std::abs (value));
}

class EditorPresetsTest : public EditorTest
{
protected:
    EditorPresetsTest()
    {
        folder().deleteRecursively();
        open();
    }

    ~EditorPresetsTest() override { folder().deleteRecursively(); }

    static juce::File folder() { return VeskTolvaneProcessor::getUserPresetFolder(); }

    // A preset file as saving writes it, made from the values the knobs hold now.
    juce::File writeCurrentAs (const juce::String& fileName)
    {
        folder().createDirectory();
        const auto file = folder().getChildFile (fileName);
        EXPECT_TRUE (processor->makeStateTree().createXml()->writeTo (file));
        return file;
    }

    // Answers the save chooser with `answer`, recording the browser flags asked for.
    void saveAnswering (const juce::File& answer)
    {
        editor->showSaveChooser = [this, answer] (juce::FileChooser&, int flags, VeskTolvaneEditor::SaveAnswer done)
        {
            chooserFlags = flags;
            done (answer);
        };
        editor->savePreset();
    }

    juce::String undoLabel() const
    {
        return tol::ui::HistoryPanel::labelOf (processor->undoManager.getUndoDescription());
    }

    int chooserFlags = 0;
};

TEST_F (EditorPresetsTest, MenuListsEveryFactoryPresetUnderItsCategoryAndTicksTheCurrentOne)
{
    const auto menu = editor->buildPresetMenu ({});
    const auto entries = rowsOf (menu);
    const auto& presets = tol::getFactoryPresets();
    ASSERT_EQ (presets.size(), 101u);

    juce::StringArray headers;
    std::vector<MenuRow> items;
    for (const auto& entry : entries)
    {
        if (entry.header)
            headers.add (entry.text);
        else
            items.push_back (entry);
    }

    EXPECT_EQ (headers.joinIntoString (","),
               "INIT,CLOUDS,MISTS,RAINS,GLITCHS,CHOIRS,BACKWARDS,PLACES,SWARMS,PULSES,DARKS,LIVES");
    EXPECT_TRUE (entries.front().header);

    // No preset folder: no MY PRESETS.
    ASSERT_EQ (items.size(), presets.size());
    for (size_t i = 0; i < presets.size(); ++i)
    {
        EXPECT_EQ (items[i].id, (int) i + 1);
        EXPECT_EQ (items[i].text, presets[i].name);
        EXPECT_TRUE (items[i].enabled);
        EXPECT_EQ (items[i].subMenu, nullptr);
    }

    EXPECT_EQ (tickedIds (rowsOf (menu)), std::vector<int> { 1 });

    editor->choosePreset (43, {});
    EXPECT_EQ (tickedIds (rowsOf (editor->buildPresetMenu ({}))), std::vector<int> { 43 });

    // A user preset sets the index to 0 but keeps its own name: nothing is ticked...
    editor->loadUserPreset (writeCurrentAs ("Dew.tolvane"));
    EXPECT_TRUE (tickedIds (rowsOf (editor->buildPresetMenu ({}))).empty());

    // ...unless the file is named INIT.
    editor->loadUserPreset (writeCurrentAs ("INIT.tolvane"));
    EXPECT_EQ (tickedIds (rowsOf (editor->buildPresetMenu ({}))), std::vector<int> { 1 });
}

TEST_F (EditorPresetsTest, MyPresetsListsOnlyTolvaneFilesDirectlyInTheFolder)
{
    folder().getChildFile ("inner").createDirectory();
    folder().getChildFile ("inner").getChildFile ("Deep.tolvane").replaceWithText ("x");
    folder().getChildFile ("notes.txt").replaceWithText ("x");

    EXPECT_TRUE (VeskTolvaneEditor::findUserPresets().isEmpty());
    EXPECT_EQ (rowsOf (editor->buildPresetMenu (VeskTolvaneEditor::findUserPresets())).back().subMenu, nullptr);

    folder().getChildFile ("My Rain.tolvane").replaceWithText ("x");
    folder().getChildFile ("dusk.tolvane").replaceWithText ("x");

    const auto files = VeskTolvaneEditor::findUserPresets();
    ASSERT_EQ (files.size(), 2);

    const auto menu = editor->buildPresetMenu (files);
    const auto last = rowsOf (menu).back();
    EXPECT_EQ (last.text, "MY PRESETS");
    ASSERT_NE (last.subMenu, nullptr);

    const auto mine = rowsOf (*last.subMenu);
    ASSERT_EQ (mine.size(), 2u);
    for (int k = 0; k < 2; ++k)
    {
        EXPECT_EQ (mine[(size_t) k].id, 1000 + k);
        EXPECT_EQ (mine[(size_t) k].text, files[k].getFileNameWithoutExtension());
        EXPECT_FALSE (mine[(size_t) k].ticked);
    }

    // By name, as a reader looks for one: case aside, "2" before "10".
    folder().getChildFile ("Rain 10.tolvane").replaceWithText ("x");
    folder().getChildFile ("rain 2.tolvane").replaceWithText ("x");
    const auto sorted = editor->buildPresetMenu (VeskTolvaneEditor::findUserPresets());
    const auto sortedLast = rowsOf (sorted).back();
    ASSERT_NE (sortedLast.subMenu, nullptr);
    juce::StringArray listed;
    for (const auto& row : rowsOf (*sortedLast.subMenu))
        listed.add (row.text);
    EXPECT_EQ (listed, juce::StringArray ({ "dusk", "My Rain", "rain 2", "Rain 10" }));
}

TEST_F (EditorPresetsTest, ChoosingAFactoryPresetIsOneUndoStepWithItsStatusLine)
{
    const auto& presets = tol::getFactoryPresets();

    editor->choosePreset (0, {});
    editor->choosePreset (-1, {});
    editor->choosePreset (102, {});
    EXPECT_FALSE (processor->undoManager.canUndo());
    EXPECT_TRUE (editor->sayText.isEmpty());

    processor->original = tol::ParamValues {};
    processor->atOriginal = true;

    editor->choosePreset (6, {});
    EXPECT_EQ (processor->presetName, presets[5].name);
    EXPECT_EQ (processor->factory, 5);
    EXPECT_FALSE (processor->original.has_value());
    EXPECT_FALSE (processor->atOriginal);
    EXPECT_EQ (editor->sayText, "PRESET  |  " + presets[5].name.toUpperCase() + "  |  UNDO BRINGS BACK WHAT YOU HAD");
    EXPECT_EQ (undoLabel(), "PRESET  " + presets[5].name);

    ASSERT_TRUE (processor->undoManager.undo());
    EXPECT_EQ (processor->presetName, "INIT");
    EXPECT_EQ (processor->factory, 0);
}

TEST_F (EditorPresetsTest, SteppingWrapsAroundTheFactoryList)
{
    struct Step
    {
        int delta;
        int expected;
    };

    // From INIT back to the last, on past the end to INIT, and from a user preset
    // (index 0) to either neighbour of INIT.
    for (const auto& step : { Step { -1, 100 }, Step { +1, 0 }, Step { +1, 1 }, Step { -1, 0 } })
    {
        editor->stepPreset (step.delta);
        EXPECT_EQ (processor->factory, step.expected) << step.delta;
        EXPECT_EQ (processor->presetName, tol::getFactoryPresets()[(size_t) step.expected].name);
    }

    editor->loadUserPreset (writeCurrentAs ("Mine.tolvane"));
    editor->nextKey.onClick();
    EXPECT_EQ (processor->factory, 1);

    editor->loadUserPreset (writeCurrentAs ("Mine.tolvane"));
    editor->stepPreset (-1);
    EXPECT_EQ (processor->factory, 100);
    EXPECT_EQ (editor->sayText,
               "PRESET  |  " + tol::getFactoryPresets()[100].name.toUpperCase() + "  |  UNDO BRINGS BACK WHAT YOU HAD");
}

TEST_F (EditorPresetsTest, UserPresetMovesTheSoundButKeepsThreadsFreezeTempoCrossingAndALockedMixer)
{
    // The rows a preset file never changes, and the mixer that follows MIX LOCK.
    std::vector<int> kept { param::freeze, param::tempo, param::mixLock };
    for (int row = param::thread; row <= param::weave; ++row)
        kept.push_back (row);
    for (int row = param::ondrelOn; row <= param::ondrelPadY; ++row)
        kept.push_back (row);

    for (const bool locked : { false, true })
    {
        open();

        // The file: a sound of its own in every row.
        for (int row = 0; row < tol::kNumParams; ++row)
            setPlain (row, processor->params[(size_t) row]->convertFrom0to1 (0.8f));
        setPlain (param::mixLock, locked ? 0.0f : 1.0f);
        const auto file = writeCurrentAs ("My Rain.tolvane");

        // The knobs now: something else everywhere.
        for (int row = 0; row < tol::kNumParams; ++row)
            setPlain (row, processor->params[(size_t) row]->convertFrom0to1 (0.2f));
        setPlain (param::mixLock, locked ? 1.0f : 0.0f);
        processor->state.copyState(); // as the state's own timer would, before the user chooses

        std::array<float, tol::kNumParams> before {};
        for (int row = 0; row < tol::kNumParams; ++row)
            before[(size_t) row] = plain (row);

        processor->original = tol::ParamValues {};
        processor->atOriginal = true;
        processor->factory = 7;
        processor->presetName = "Before";

        ASSERT_TRUE (editor->loadUserPreset (file)) << locked;

        auto stays = kept;
        if (locked)
            for (int row = param::mix; row <= param::output; ++row)
                stays.push_back (row);

        for (int row = 0; row < tol::kNumParams; ++row)
        {
            const bool keeps = std::find (stays.begin(), stays.end(), row) != stays.end();
            const float fromFile = processor->params[(size_t) row]->convertFrom0to1 (0.8f);
            const float expected = keeps ? before[(size_t) row] : fromFile;
            EXPECT_NEAR (plain (row), expected, near (expected)) << row << " locked " << locked;
        }

        EXPECT_EQ (processor->presetName, "My Rain");
        EXPECT_EQ (processor->factory, 0);
        EXPECT_FALSE (processor->original.has_value());
        EXPECT_FALSE (processor->atOriginal);
        EXPECT_EQ (editor->sayText, "PRESET  |  MY RAIN");
        EXPECT_EQ (undoLabel(), "PRESET  My Rain");

        // One step: undo brings back the name and index with the values.
        ASSERT_TRUE (processor->undoManager.undo());
        EXPECT_EQ (processor->presetName, "Before");
        EXPECT_EQ (processor->factory, 7);
        for (int row = 0; row < tol::kNumParams; ++row)
            EXPECT_NEAR (plain (row), before[(size_t) row], near (before[(size_t) row])) << row;
    }
}

// A name with accents is shown in capitals letter by letter, in the plain C
// locale a host usually runs in too.
TEST_F (EditorPresetsTest, NamesWithAccentsComeWhollyInCapitals)
{
    std::setlocale (LC_ALL, "C");
    const auto utf8 = [] (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); };

    ASSERT_TRUE (editor->loadUserPreset (writeCurrentAs (utf8 ("Lluvia \xc3\xb1" "and\xc3\xba.tolvane"))));
    EXPECT_EQ (editor->sayText, utf8 ("PRESET  |  LLUVIA \xc3\x91" "AND\xc3\x9a"));

    saveAnswering (folder().getChildFile (utf8 ("Ni\xc3\xb1" "a")));
    EXPECT_EQ (editor->sayText, utf8 ("SAVED  |  NI\xc3\x91" "A  |  MY PRESETS"));
}

TEST_F (EditorPresetsTest, AFileThatIsNoPresetChangesNothingAndOnlyADamagedOneIsSaid)
{
    folder().createDirectory();
    const auto garbage = folder().getChildFile ("Garbage.tolvane");
    garbage.replaceWithText ("not xml at all <");
    const auto otherRoot = folder().getChildFile ("Other.tolvane");
    otherRoot.replaceWithText ("<?xml version=\"1.0\"?><SOMETHING_ELSE><PARAM id=\"size\" value=\"0.9\"/></SOMETHING_ELSE>");
    const auto gone = writeCurrentAs ("Gone.tolvane");

    const juce::Array<juce::File> files { garbage, otherRoot, gone };
    gone.deleteFile();

    const float size = plain (param::size);
    for (int k = 0; k < files.size(); ++k)
        editor->choosePreset (1000 + k, files);

    // An id past the list the menu was built with is no file at all.
    editor->choosePreset (1000 + files.size(), files);

    EXPECT_FALSE (processor->undoManager.canUndo());
    EXPECT_EQ (processor->presetName, "INIT");
    EXPECT_EQ (plain (param::size), size);
    EXPECT_EQ (editor->sayText, "PRESET  |  GARBAGE  |  DAMAGED, NOT LOADED") << "a foreign or vanished file says nothing";
}

// A preset rewritten with decimal commas: the values spelled so are named and
// left at their defaults, the rest of the preset loads.
TEST_F (EditorPresetsTest, ValuesWithADecimalCommaAreNamedInTheStatusLine)
{
    folder().createDirectory();
    const auto file = folder().getChildFile ("Commas.tolvane");
    ASSERT_TRUE (file.replaceWithText ("<VESK_TOLVANE presetName=\"Commas\"><PARAM id=\"size\" value=\"300,5\"/>"
                                       "<PARAM id=\"pitch\" value=\"-7.0\"/><PARAM id=\"spray\" value=\"0,35\"/></VESK_TOLVANE>"));

    editor->choosePreset (1000, { file });
    EXPECT_EQ (editor->sayText, "PRESET  |  COMMAS  |  NOT A NUMBER, LEFT AT DEFAULT: SIZE, SPRAY");
    EXPECT_EQ (processor->presetName, "Commas");
    EXPECT_NEAR (plain (param::pitch), -7.0f, near (7.0f));
    EXPECT_NEAR (plain (param::size), tol::getParamSpec (param::size).defaultValue, near (140.0f));
}

TEST_F (EditorPresetsTest, SaveWritesTheSettingsUnderTheChosenNameWithTheTolvaneExtension)
{
    editor->choosePreset (12, {});
    const float size = processor->params[param::size]->convertFrom0to1 (0.3f);
    setPlain (param::size, size);
    processor->state.copyState();
    processor->undoManager.clearUndoHistory();

    // The chooser is answered with the name as typed; it asks nothing itself.
    saveAnswering (folder().getChildFile ("My Rain"));

    EXPECT_EQ (chooserFlags, juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles);
    ASSERT_NE (editor->fileChooser, nullptr);

    const auto file = folder().getChildFile ("My Rain.tolvane");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_FALSE (folder().getChildFile ("My Rain").exists());

    // The standard declaration and CR LF line ends.
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_TRUE (text.contains ("\r\n"));

    const auto xml = juce::XmlDocument::parse (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "VESK_TOLVANE");
    EXPECT_EQ (xml->getStringAttribute ("presetName"), "My Rain");
    EXPECT_EQ (xml->getIntAttribute ("factory"), 11);

    // The name is the saved one; the index and the undo history stay.
    EXPECT_EQ (processor->presetName, "My Rain");
    EXPECT_EQ (processor->factory, 11);
    EXPECT_FALSE (processor->undoManager.canUndo());
    EXPECT_EQ (editor->sayText, "SAVED  |  MY RAIN  |  MY PRESETS");

    // What was saved comes back through the menu.
    const auto values = processor->filePresetValues (file);
    ASSERT_TRUE (values.has_value());
    EXPECT_NEAR ((*values)[param::size], size, near (size));

    // A name already ending in the extension keeps it, in any case, and gets no second one.
    saveAnswering (folder().getChildFile ("Bare.TOLVANE"));
    EXPECT_TRUE (folder().getChildFile ("Bare.tolvane").existsAsFile());
    EXPECT_EQ (VeskTolvaneEditor::findUserPresets().size(), 2);
}

// A name longer than the status line: the line still says what was saved and
// where, as far as it goes, and ends in an ellipsis where it is cut.
TEST_F (EditorPresetsTest, ALongNameIsSaidAsFarAsTheStatusLineGoes)
{
    const juce::String ellipsis (juce::CharPointer_UTF8 ("\xe2\x80\xa6"));
    juce::String words;
    while (words.length() < 200)
        words << "Dusk Over The Long Lake ";

    for (const auto& name : { words.substring (0, 200).trimEnd(), juce::String::repeatedString ("Q", 200) })
    {
        SCOPED_TRACE (name.length());
        saveAnswering (folder().getChildFile (name));
        ASSERT_EQ (editor->sayText, "SAVED  |  " + name.toUpperCase() + "  |  MY PRESETS");

        const auto lines = editor->canvasLines();
        const auto status = std::find_if (lines.begin(), lines.end(),
                                          [this] (const auto& line) { return line.forms[0] == editor->sayText; });
        ASSERT_NE (status, lines.end());

        const auto shown = vesk::legible::set (*status);
        EXPECT_TRUE (shown.text.startsWith ("SAVED  |  " + name.toUpperCase().substring (0, 12))) << shown.text;
        EXPECT_TRUE (shown.text.endsWith (ellipsis)) << shown.text;
        EXPECT_LE (vesk::legible::widthOf (shown.font, shown.text), status->box.getWidth());
        // It fills the line: no more than a word's room is left over.
        EXPECT_GT (vesk::legible::widthOf (shown.font, shown.text), status->box.getWidth() * 0.8f);
    }
}

TEST_F (EditorPresetsTest, ADottedNameIsKeptWholeAndAnExistingPresetIsReplacedOnlyWhenTheUserSaysSo)
{
    const auto older = writeCurrentAs ("Rain v1.tolvane");
    const auto olderText = older.loadFileAsString();
    setPlain (param::size, processor->params[param::size]->convertFrom0to1 (0.7f));
    processor->state.copyState();

    juce::Array<juce::File> asked;
    std::function<void (bool)> pending;
    editor->askToReplace = [&] (const juce::File& existing, std::function<void (bool)> answer)
    {
        asked.add (existing);
        pending = std::move (answer);
    };

    // Everything after the dot is part of the name: a new preset, nothing asked, nothing replaced.
    saveAnswering (folder().getChildFile ("Rain v1.2"));
    const auto dotted = folder().getChildFile ("Rain v1.2.tolvane");
    ASSERT_TRUE (dotted.existsAsFile());
    EXPECT_EQ (older.loadFileAsString(), olderText);
    EXPECT_TRUE (asked.isEmpty());
    EXPECT_EQ (processor->presetName, "Rain v1.2");
    EXPECT_EQ (editor->sayText, "SAVED  |  RAIN V1.2  |  MY PRESETS");

    // The same name again: the file that gets written exists, so the user is asked first.
    dotted.replaceWithText ("kept");
    editor->sayText = {};
    saveAnswering (folder().getChildFile ("Rain v1.2"));
    ASSERT_EQ (asked, juce::Array<juce::File> { dotted });
    ASSERT_TRUE (pending != nullptr);

    pending (false);
    EXPECT_EQ (dotted.loadFileAsString(), "kept");
    EXPECT_TRUE (editor->sayText.isEmpty());

    saveAnswering (folder().getChildFile ("Rain v1.2"));
    pending (true);
    EXPECT_NE (dotted.loadFileAsString(), "kept");
    EXPECT_EQ (editor->sayText, "SAVED  |  RAIN V1.2  |  MY PRESETS");

    // A name given with its extension is asked about the same way.
    dotted.replaceWithText ("kept");
    saveAnswering (dotted);
    EXPECT_EQ (asked.size(), 3);
    EXPECT_EQ (dotted.loadFileAsString(), "kept");
    pending (true);
    EXPECT_NE (dotted.loadFileAsString(), "kept");

    // An answer that comes after the editor is gone writes nothing.
    dotted.replaceWithText ("kept");
    saveAnswering (folder().getChildFile ("Rain v1.2"));
    editor.reset();
    pending (true);
    EXPECT_EQ (dotted.loadFileAsString(), "kept");
}

TEST_F (EditorPresetsTest, SaveMakesTheFolderAndACancelOrAFailedWriteChangesNothing)
{
    ASSERT_FALSE (folder().exists());

    // Cancelled: the folder exists for the chooser, nothing else happens.
    saveAnswering (juce::File());
    EXPECT_TRUE (folder().isDirectory());
    EXPECT_TRUE (VeskTolvaneEditor::findUserPresets().isEmpty());
    EXPECT_EQ (processor->presetName, "INIT");
    EXPECT_TRUE (editor->sayText.isEmpty());

    // A preset folder that became a file: nothing written, the button keeps its name, and the line says why.
    editor->showSaveChooser = [this] (juce::FileChooser&, int, VeskTolvaneEditor::SaveAnswer done)
    {
        folder().deleteRecursively();
        folder().replaceWithText ("x");
        done (folder().getChildFile ("Lost.tolvane"));
    };
    editor->savePreset();
    EXPECT_EQ (processor->presetName, "INIT");
    EXPECT_EQ (processor->factory, 0);
    EXPECT_EQ (editor->sayText, "NOT SAVED  |  LOST  |  THE FOLDER COULD NOT BE MADE");

    // The key opens the same chooser, starting at the preset's name in the folder.
    editor->showSaveChooser = [this] (juce::FileChooser&, int flags, VeskTolvaneEditor::SaveAnswer) { chooserFlags = flags; };
    editor->saveKey.onClick();
    EXPECT_NE (chooserFlags & juce::FileBrowserComponent::saveMode, 0);
}

TEST_F (EditorPresetsTest, AnAnswerAfterTheEditorIsGoneDoesNothing)
{
    VeskTolvaneEditor::SaveAnswer kept;
    editor->showSaveChooser = [&kept] (juce::FileChooser&, int, VeskTolvaneEditor::SaveAnswer done) { kept = std::move (done); };
    editor->savePreset();
    ASSERT_TRUE (kept != nullptr);

    editor.reset();
    kept (folder().getChildFile ("Late.tolvane"));
    EXPECT_FALSE (folder().getChildFile ("Late.tolvane").exists());
    EXPECT_EQ (processor->presetName, "INIT");
}
}
} // namespace editor_presets_test
}
