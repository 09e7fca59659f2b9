#include "processor/UserPresetFiles.h"
#include "processor/VeskTolvaneProcessor.h"
#include "tests/support/NameClasses.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

namespace
{
namespace user_preset_files_test
{
namespace
{
using namespace vesk::tolvane;

juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }

// Whatever is typed, the file is one file directly in the preset folder, and
// the name typed comes back from it.
TEST (UserPresetFiles, AnyTypedNameIsOneFileInTheFolderAndComesBackWhole)
{
    const auto folder = vesk::test::scratchFolder().getNonexistentChildFile ("Presets", {}, false);
    ASSERT_TRUE (folder.createDirectory());

    const struct
    {
        juce::String name;
        juce::String stem;
        juce::String back;
    } cases[] = {
        { "Rain v1.2", "Rain v1.2", "Rain v1.2" },
        { "Dusk/Dawn", "Dusk_Dawn", "Dusk/Dawn" },
        { "a\\b", "a_b", "a\\b" },
        { "..", "__", ".." },
        { ".", "_", "." },
        { "../../escape", "___.._escape", "../../escape" },
        { ".hidden", "_hidden", ".hidden" },
        { "~root", "_root", "~root" },
        // A line break is no part of a name: one kept by an earlier build is listed without it.
        { "tab\there\nand line", "tab_here_and line", "tab\thereand line" },
        { "", "_", "_" },
        { utf8 ("Lluvia \xc3\xb1" "and\xc3\xba"), utf8 ("Lluvia \xc3\xb1" "and\xc3\xba"), utf8 ("Lluvia \xc3\xb1" "and\xc3\xba") },
    };

    VeskTolvaneProcessor processor;

    for (const auto& c : cases)
    {
        const auto file = userPresetFile (folder, c.name);
        EXPECT_EQ (file.getParentDirectory(), folder) << c.name;
        EXPECT_EQ (file.getFileName(), c.stem + ".tolvane") << c.name;

        // Saved with the name in it, as the editor's save writes it.
        processor.presetName = c.name;
        ASSERT_TRUE (processor.makeStateTree().createXml()->writeTo (file)) << c.name;
        EXPECT_EQ (userPresetName (file), c.back) << c.name;
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1) << c.name;
        file.deleteFile();
    }

    folder.deleteRecursively();
}

// A name too long for a file name is cut, at a character's edge, and still
// comes back whole; two names cut alike share the file (the save asks first).
TEST (UserPresetFiles, ALongNameIsCutForItsFileOnlyAndKeptWhole)
{
    const auto folder = vesk::test::scratchFolder().getNonexistentChildFile ("Presets", {}, false);
    ASSERT_TRUE (folder.createDirectory());

    const auto longName = juce::String::repeatedString (utf8 ("\xc3\xb1"), 150) + " long";
    const auto file = userPresetFile (folder, longName);
    EXPECT_EQ (file.getFileNameWithoutExtension().getNumBytesAsUTF8(), (size_t) kLongestPresetFileStem);
    EXPECT_EQ (userPresetFile (folder, longName + " other"), file);

    VeskTolvaneProcessor processor;
    processor.presetName = longName;
    ASSERT_TRUE (processor.makeStateTree().createXml()->writeTo (file));
    EXPECT_EQ (userPresetName (file), longName);

    folder.deleteRecursively();
}

// A file renamed by hand, or one whose kept name is not the one its file name
// comes from, is listed under its file name, as it always was.
TEST (UserPresetFiles, AFileNotSavedUnderItsKeptNameIsListedByItsFileName)
{
    const auto folder = vesk::test::scratchFolder().getNonexistentChildFile ("Presets", {}, false);
    ASSERT_TRUE (folder.createDirectory());
    VeskTolvaneProcessor processor;

    processor.presetName = "Rain";
    const auto renamed = folder.getChildFile ("rain_old.tolvane");
    ASSERT_TRUE (processor.makeStateTree().createXml()->writeTo (renamed));
    EXPECT_EQ (userPresetName (renamed), "rain_old");

    const auto damaged = folder.getChildFile ("half_written.tolvane");
    ASSERT_TRUE (damaged.replaceWithText ("<VESK_TOLVANE presetName=\"half/written\""));
    EXPECT_EQ (userPresetName (damaged), "half_written");

    EXPECT_EQ (userPresetName (folder.getChildFile ("Plain.tolvane")), "Plain");

    // One from a system that names files in Latin-1: its name as a file manager shows it.
    const juce::File latin (vesk::test::bytes ((folder.getFullPathName() + "/Caf").toStdString().append ("\xe9 Noir.tolvane").c_str()));
    ASSERT_TRUE (latin.replaceWithText ("<VESK_TOLVANE/>"));
    EXPECT_EQ (userPresetName (latin), utf8 ("Caf\xef\xbf\xbd Noir"));
    folder.deleteRecursively();
}

// What the save chooser hands back for a typed name: a separator made folders
// of it, ".." left the preset folder; the name is read back either way, without
// what draws nothing at its ends.
TEST (UserPresetFiles, TheTypedNameIsReadBackFromTheChoosersAnswer)
{
    const auto folder = juce::File ("/music/Quendral/VESK TOLVANE/Presets");

    const struct
    {
        juce::File chosen;
        juce::String current, expected;
    } cases[] = {
        { folder.getChildFile ("Dusk").getChildFile ("Dawn"), "INIT", "Dusk/Dawn" },
        { folder.getChildFile ("Dusk").getChildFile ("Dawn.tolvane"), "INIT", "Dusk/Dawn" },
        { folder.getChildFile ("Bare.TOLVANE"), "INIT", "Bare" },
        { folder.getChildFile ("Rain v1.2"), "INIT", "Rain v1.2" },
        { folder.getParentDirectory().getChildFile ("Outside"), "INIT", "Outside" },
        { juce::File ("/elsewhere/Desk.tolvane"), "INIT", "Desk" },
        // The chooser's offer for the current preset, taken as it was, keeps its name.
        { folder.getChildFile ("Dusk_Dawn.tolvane"), "Dusk/Dawn", "Dusk/Dawn" },
        { folder.getChildFile ("Dusk_Dawn.tolvane"), "INIT", "Dusk_Dawn" },
        // What draws nothing at either end, around the extension too, is cleaned away.
        { folder.getChildFile (" Night Ride .tolvane "), "INIT", "Night Ride" },
        { folder.getChildFile (juce::CharPointer_UTF8 ("Night Ride\xe2\x80\x8b")), "INIT", "Night Ride" },
        { folder.getChildFile (juce::CharPointer_UTF8 ("Night\xe2\x80\x8b Ride")), "INIT",
          juce::CharPointer_UTF8 ("Night\xe2\x80\x8b Ride") },
    };

    for (const auto& c : cases)
        EXPECT_EQ (typedPresetName (folder, c.chosen, c.current), c.expected) << c.chosen.getFullPathName();

    // Pasted from a terminal, or picked among files of another system: the name
    // is kept without what no label shows and no document holds.
    for (const auto& c : vesk::test::nameClasses())
    {
        const auto chosen = juce::File (vesk::test::bytes ((folder.getFullPathName() + "/").toStdString().append (c.name.toRawUTF8()).c_str()));
        EXPECT_EQ (typedPresetName (folder, chosen, "INIT"), c.typed) << c.kind;
    }

    // A preset called up, saved again under the offer made for it, keeps its name without them too.
    EXPECT_EQ (typedPresetName (folder, folder.getChildFile ("Rain_Drop.tolvane"), "Rain\aDrop"), "RainDrop");
}

// A name has to show something to be a preset's: blanks and characters that
// draw nothing, alone or together, do not; one visible character among them does.
TEST (UserPresetFiles, ANameShowsNothingWhenNoCharacterOfItDraws)
{
    const struct
    {
        const char* what;
        juce::String name;
        bool showsNothing;
    } cases[] = {
        { "empty", "", true },
        { "three spaces", "   ", true },
        { "a tab, a line break", "\t\r\n", true },
        { "no-break and ideographic spaces", utf8 ("\xc2\xa0\xe3\x80\x80"), true },
        { "zero-width space, joiner and byte-order mark", utf8 ("\xe2\x80\x8b\xe2\x80\x8d\xef\xbb\xbf"), true },
        { "marks of direction and a soft hyphen", utf8 ("\xe2\x80\x8f\xe2\x81\xa6\xc2\xad"), true },
        { "a Hangul filler and a braille blank", utf8 ("\xe3\x85\xa4\xe2\xa0\x80"), true },
        { "a variation selector alone", utf8 ("\xef\xb8\x8f"), true },
        { "a letter among spaces", "  a  ", false },
        { "a dot", ".", false },
        { "an underscore", "_", false },
        { "a cup", utf8 ("\xe2\x98\x95"), false },
        { "rain in Japanese", utf8 ("\xe9\x9b\xa8"), false },
        { "a letter after a zero-width space", utf8 ("\xe2\x80\x8b" "x"), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (presetNameShowsNothing (c.name), c.showsNothing) << c.what;
}
}
} // namespace user_preset_files_test
}
