#include "tests/editor/EditorFixture.h"
#include "tests/editor/MenuRows.h"
#include "tests/processor/StateBlocks.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
namespace editor_preset_names_test
{
namespace
{
using namespace vesk::test;

class EditorPresetNamesTest : public EditorTest
{
protected:
    EditorPresetNamesTest()
    {
        productFolder().deleteRecursively();
        open();
    }

    ~EditorPresetNamesTest() override { productFolder().deleteRecursively(); }

    static juce::File folder() { return VeskTolvaneProcessor::getUserPresetFolder(); }
    static juce::File productFolder() { return folder().getParentDirectory(); }

    // Answers the save chooser as it answers a typed name: the typed text taken
    // as a path below the folder it shows.
    void saveTyping (const juce::String& typed)
    {
        editor->showSaveChooser = [typed] (juce::FileChooser&, int, VeskTolvaneEditor::SaveAnswer done)
        { done (folder().getChildFile (typed)); };
        editor->savePreset();
    }

    // The MY PRESETS entries as the menu shows them.
    juce::StringArray myPresets (const juce::Array<juce::File>& files) const
    {
        juce::StringArray names;
        const auto menu = editor->buildPresetMenu (files);

        for (const auto& row : rowsOf (menu))
            if (row.text == "MY PRESETS" && row.subMenu != nullptr)
                for (const auto& item : rowsOf (*row.subMenu))
                    names.add (item.text);

        return names;
    }

    // Every file and folder under the product folder, by its path below it.
    static juce::String everythingSaved()
    {
        juce::StringArray paths;

        for (const auto& entry : juce::RangedDirectoryIterator (productFolder(), true, "*", juce::File::findFilesAndDirectories))
            paths.add (entry.getFile().getRelativePathFrom (productFolder()));

        paths.sort (false);
        return paths.joinIntoString (", ");
    }
};

// "Dusk/Dawn" typed in the save chooser is one preset in the preset folder:
// MY PRESETS lists it, loads it and says it by the name typed.
TEST_F (EditorPresetNamesTest, ANameWithASlashIsOnePresetListedAndLoadedByThatName)
{
    saveTyping ("Dusk/Dawn");

    EXPECT_EQ (editor->sayText, "SAVED  |  DUSK/DAWN  |  MY PRESETS");
    EXPECT_EQ (processor->presetName, "Dusk/Dawn");
    EXPECT_EQ (everythingSaved(), "Presets, Presets/Dusk_Dawn.tolvane");

    const auto files = VeskTolvaneEditor::findUserPresets();
    ASSERT_EQ (files.size(), 1);
    const auto xml = juce::XmlDocument::parse (files[0]);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("presetName"), "Dusk/Dawn");
    EXPECT_EQ (myPresets (files), juce::StringArray ({ "Dusk/Dawn" }));

    editor->choosePreset (3, {});
    editor->choosePreset (1000, files);
    EXPECT_EQ (processor->presetName, "Dusk/Dawn");
    EXPECT_EQ (editor->sayText, "PRESET  |  DUSK/DAWN");

    // Saving it again as the chooser offers it keeps the name and its one file.
    editor->askToReplace = [] (const juce::File&, std::function<void (bool)> answer) { answer (true); };
    saveTyping ("Dusk_Dawn.tolvane");
    EXPECT_EQ (processor->presetName, "Dusk/Dawn");
    EXPECT_EQ (everythingSaved(), "Presets, Presets/Dusk_Dawn.tolvane");
}

// Saving again under the current preset's name, as the chooser offers it or
// typed without the extension or as the name itself: each way the program's
// own question is asked, by the preset's name, and the chooser asks nothing.
TEST_F (EditorPresetNamesTest, EveryWayOfTypingAPresetsNameAsksTheOneQuestionByThatName)
{
    saveTyping ("Night/Day");
    const auto file = folder().getChildFile ("Night_Day.tolvane");
    ASSERT_TRUE (file.existsAsFile());

    juce::Array<juce::File> asked;
    editor->askToReplace = [&] (const juce::File& existing, std::function<void (bool)> answer)
    {
        asked.add (existing);
        answer (true);
    };

    for (const auto& typed : { juce::String ("Night_Day.tolvane"), juce::String ("Night_Day"), juce::String ("Night/Day") })
    {
        SCOPED_TRACE (typed);
        asked.clear();
        int flags = -1;
        editor->sayText = {};
        editor->showSaveChooser = [&flags, typed] (juce::FileChooser&, int browserFlags, VeskTolvaneEditor::SaveAnswer done)
        {
            flags = browserFlags;
            done (folder().getChildFile (typed));
        };
        editor->savePreset();

        EXPECT_EQ (flags & juce::FileBrowserComponent::warnAboutOverwriting, 0) << "the chooser asks nothing";
        EXPECT_EQ (asked, juce::Array<juce::File> { file });
        EXPECT_EQ (editor->sayText, "SAVED  |  NIGHT/DAY  |  MY PRESETS");
        EXPECT_EQ (processor->presetName, "Night/Day");
    }

    EXPECT_EQ (VeskTolvaneEditor::replaceQuestion (file), "NIGHT/DAY IS ALREADY ONE OF MY PRESETS. REPLACE IT?");
    EXPECT_EQ (everythingSaved(), "Presets, Presets/Night_Day.tolvane");
}

// A name with nothing visible in it is no preset's: nothing is written, the
// preset keeps its name, and the status line says why.
TEST_F (EditorPresetNamesTest, ANameThatShowsNothingIsRefusedWithTheReason)
{
    for (const auto& typed : { juce::String ("   "), juce::String ("\t"), juce::String ("\a\x1b\x7f"),
                               juce::String (juce::CharPointer_UTF8 (" \xe2\x80\x8b\xc2\xa0.tolvane")) })
    {
        SCOPED_TRACE (typed.quoted());
        editor->sayText = {};
        saveTyping (typed);

        EXPECT_EQ (editor->sayText, "NOT SAVED  |  THE NAME SHOWS NOTHING  |  TYPE ONE WITH A LETTER OR A FIGURE IN IT");
        EXPECT_EQ (processor->presetName, "INIT");
        EXPECT_EQ (everythingSaved(), "Presets");
    }

    // Blanks and characters that draw nothing around a name are no reason to
    // refuse it: they are cleaned from its ends.
    for (const auto& typed : { juce::String ("  Low Tide"), juce::String (juce::CharPointer_UTF8 ("Low Tide\xe2\x80\x8b")),
                               juce::String (juce::CharPointer_UTF8 ("\xef\xbb\xbf\tLow Tide \xc2\xa0")) })
    {
        SCOPED_TRACE (typed.quoted());
        saveTyping (typed);
        EXPECT_EQ (editor->sayText, "SAVED  |  LOW TIDE  |  MY PRESETS");
        EXPECT_EQ (processor->presetName, "Low Tide");
        EXPECT_EQ (everythingSaved(), "Presets, Presets/Low Tide.tolvane");
        editor->askToReplace = [] (const juce::File&, std::function<void (bool)> answer) { answer (true); };
    }
}

// A name that shows the same as a preset of MY PRESETS (blanks around it,
// another case, a character inside that draws nothing) is that preset: the one
// question is asked, by its name, and a yes replaces it, under its name, in
// its file; MY PRESETS never gets a second row that reads the same.
TEST_F (EditorPresetNamesTest, ANameThatShowsTheSameAsAPresetIsThatPreset)
{
    saveTyping ("Night Ride");
    const auto file = folder().getChildFile ("Night Ride.tolvane");
    ASSERT_TRUE (file.existsAsFile());

    juce::Array<juce::File> asked;
    bool replace = false;
    editor->askToReplace = [&] (const juce::File& existing, std::function<void (bool)> answer)
    {
        asked.add (existing);
        answer (replace);
    };

    for (const auto& typed : { juce::String (" Night Ride "), juce::String ("night ride"), juce::String ("NIGHT RIDE"),
                               juce::String (juce::CharPointer_UTF8 ("Night \xe2\x80\x8bRide")),
                               juce::String (juce::CharPointer_UTF8 ("\xe2\x80\x8dnIGHT rIDE\xe2\x80\x8b")),
                               juce::String (juce::CharPointer_UTF8 ("Night\xc2\xa0Ride")) })
    {
        SCOPED_TRACE (typed.quoted());
        processor->presetName = "Elsewhere";

        for (const bool yes : { false, true })
        {
            replace = yes;
            asked.clear();
            file.replaceWithText ("kept");
            editor->sayText = {};
            saveTyping (typed);

            EXPECT_EQ (asked, juce::Array<juce::File> { file });
            EXPECT_EQ (everythingSaved(), "Presets, Presets/Night Ride.tolvane");

            if (! yes)
            {
                EXPECT_EQ (file.loadFileAsString(), "kept");
                EXPECT_EQ (processor->presetName, "Elsewhere");
                EXPECT_TRUE (editor->sayText.isEmpty());
                continue;
            }

            const auto xml = juce::XmlDocument::parse (file);
            ASSERT_NE (xml, nullptr);
            EXPECT_EQ (xml->getStringAttribute ("presetName"), "Night Ride");
            EXPECT_EQ (processor->presetName, "Night Ride");
            EXPECT_EQ (editor->sayText, "SAVED  |  NIGHT RIDE  |  MY PRESETS");
        }
    }

    EXPECT_EQ (VeskTolvaneEditor::replaceQuestion (file), "NIGHT RIDE IS ALREADY ONE OF MY PRESETS. REPLACE IT?");

    // A name that shows otherwise is a preset of its own, asked about nothing.
    asked.clear();
    for (const auto& typed : { juce::String ("Night Rider"), juce::String ("NightRide"), juce::String ("Night-Ride") })
        saveTyping (typed);

    EXPECT_TRUE (asked.isEmpty());
    auto listed = myPresets (VeskTolvaneEditor::findUserPresets());
    listed.sort (false);
    EXPECT_EQ (listed, juce::StringArray ({ "Night Ride", "Night Rider", "Night-Ride", "NightRide" }));
}

// A name pasted from a terminal, with a bell, a colour code and U+FFFE in it:
// the preset is saved without them, so it reads back, is listed and loads, and
// the session that names it reopens.
TEST_F (EditorPresetNamesTest, ANamePastedFromATerminalIsKeptWithoutItsControlCharacters)
{
    saveTyping (juce::CharPointer_UTF8 ("\x1b[1mRain\aDrop\xef\xbf\xbe\x1b[0m"));

    const juce::String name ("[1mRainDrop[0m");
    EXPECT_EQ (editor->sayText, "SAVED  |  [1MRAINDROP[0M  |  MY PRESETS");
    EXPECT_EQ (processor->presetName, name);
    EXPECT_EQ (everythingSaved(), "Presets, Presets/[1mRainDrop[0m.tolvane");

    const auto files = VeskTolvaneEditor::findUserPresets();
    ASSERT_EQ (files.size(), 1);
    EXPECT_TRUE (processor->filePresetValues (files[0]).has_value());
    EXPECT_EQ (myPresets (files), juce::StringArray ({ name }));

    editor->choosePreset (3, {});
    editor->choosePreset (1000, files);
    EXPECT_EQ (processor->presetName, name);

    VeskTolvaneProcessor reopened;
    vesk::test::restore (reopened, vesk::test::save (*processor));
    EXPECT_EQ (reopened.presetName, name);
}

// Names that would leave the folder, hide the file or name a folder stay one
// visible file in the preset folder.
TEST_F (EditorPresetNamesTest, NoTypedNameMakesOrLeavesAFolder)
{
    // A whole path typed, outside the product folder (inside the test's home).
    const auto elsewhere = scratchFolder().getChildFile ("Absolute");

    for (const auto& typed : { juce::String ("../Outside"), juce::String (".."), juce::String (".hidden"),
                               juce::String ("a/b/c"), elsewhere.getFullPathName() })
    {
        saveTyping (typed);
        EXPECT_TRUE (editor->sayText.startsWith ("SAVED  |  ")) << typed;
    }

    juce::StringArray expected { "Presets", "Presets/_hidden.tolvane", "Presets/a_b_c.tolvane", "Presets/Absolute.tolvane",
                                 "Presets/Outside.tolvane", "Presets/VESK TOLVANE.tolvane" };
    expected.sort (false);
    EXPECT_EQ (everythingSaved(), expected.joinIntoString (", "));
    EXPECT_FALSE (elsewhere.withFileExtension (".tolvane").exists());
}

// Two names that share a file: the second save asks before replacing the
// first, and the question names the preset that is there.
TEST_F (EditorPresetNamesTest, TwoNamesSharingAFileAreAskedAboutFirst)
{
    saveTyping ("Dusk/Dawn");
    const auto file = folder().getChildFile ("Dusk_Dawn.tolvane");
    const auto first = file.loadFileAsString();
    editor->choosePreset (3, {});

    juce::Array<juce::File> asked;
    std::function<void (bool)> pending;
    editor->askToReplace = [&] (const juce::File& existing, std::function<void (bool)> answer)
    {
        asked.add (existing);
        pending = std::move (answer);
    };

    saveTyping ("Dusk_Dawn");
    ASSERT_EQ (asked, juce::Array<juce::File> { file });
    pending (false);
    EXPECT_EQ (file.loadFileAsString(), first);

    saveTyping ("Dusk\\Dawn");
    ASSERT_EQ (asked.size(), 2);
    pending (true);
    EXPECT_EQ (juce::XmlDocument::parse (file)->getStringAttribute ("presetName"), "Dusk\\Dawn");
    EXPECT_EQ (editor->sayText, "SAVED  |  DUSK\\DAWN  |  MY PRESETS");
}
}
} // namespace editor_preset_names_test
}
