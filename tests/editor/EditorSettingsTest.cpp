// Where the editor's settings file lives, the move of a file left in the home
// folder by earlier versions, and what a failed save or a damaged file leaves.
#include "files/ConfigFolder.h"
#include "tests/editor/EditorFixture.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ScopedConfigHome.h"

#include "ui/Skin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
namespace editor_settings_test
{
namespace
{
using vesk::tolvane::Skin;
using namespace vesk::test;
namespace settings = vesk::tolvane::editor;

juce::File home()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

// Compared as plain bytes: the framework's own comparison of an empty block passes a null pointer to memcmp.
std::vector<char> bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    const auto* begin = static_cast<const char*> (bytes.getData());
    return std::vector<char> (begin, begin + bytes.getSize());
}

juce::StringPairArray everyKey()
{
    juce::StringPairArray values;
    values.set ("skin", "0");
    values.set ("scale", "0.85");
    values.set ("random", "40|DROPS COLOR");
    values.set ("reset", "70|THREAD SHORES");
    return values;
}

TEST (EditorSettingsFile, LivesInTheConfigurationFolder)
{
    const ScopedConfigHome configHome { home().getChildFile ("elsewhere config").getFullPathName() };
    EXPECT_EQ (vesk::tolvane::editorSettingsFile(),
               vesk::tolvane::userConfigFolder().getChildFile ("Quendral").getChildFile ("VESK TOLVANE.settings"));
    EXPECT_EQ (vesk::tolvane::earlierEditorSettingsFile(), home().getChildFile ("Quendral").getChildFile ("VESK TOLVANE.settings"));
}

class EditorSettingsMove : public EditorTest
{
protected:
    EditorSettingsMove()
    {
        vesk::tolvane::earlierEditorSettingsFile().getParentDirectory().deleteRecursively();
    }

    ~EditorSettingsMove() override
    {
        vesk::tolvane::earlierEditorSettingsFile().getParentDirectory().deleteRecursively();
    }

    // A settings file as an earlier version wrote it, in the home folder.
    static void leaveOldFile (const juce::StringPairArray& values)
    {
        const auto old = vesk::tolvane::earlierEditorSettingsFile();
        ASSERT_TRUE (old.getParentDirectory().createDirectory());
        juce::PropertiesFile file (old, vesk::tolvane::editorSettingsOptions());
        for (const auto& key : values.getAllKeys())
            file.setValue (key, values[key]);
        ASSERT_TRUE (file.save());
    }

    static juce::StringPairArray oldValues()
    {
        juce::StringPairArray values;
        values.set ("skin", "0");
        values.set ("scale", "0.85");
        values.set ("random", "40|DROPS COLOR");
        return values;
    }
};

using EditorSettingsSave = EditorTest;

// A full disk or a quota while the skin changes: the file that was there stays
// byte for byte (the skin, size and dock states it holds load at the next start),
// and the change stays unsaved until there is room again. Under a limit the
// framework's file stream sees one short write and no error.
TEST_F (EditorSettingsSave, AWriteCutShortLeavesTheOldFileByteForByte)
{
    for (const rlim_t limit : { rlim_t { 0 }, rlim_t { 64 }, rlim_t { 200 } })
    {
        SCOPED_TRACE (testing::Message() << "limit " << limit);
        storeSettings (everyKey());
        const auto file = vesk::tolvane::editorSettingsFile();
        const auto before = bytesOf (file);
        ASSERT_GT (before.size(), (size_t) limit);

        open();
        ASSERT_NE (editor->settings, nullptr);
        {
            const FileSizeLimit full (limit);
            editor->applySkin (Skin::noche);
        }

        EXPECT_EQ (bytesOf (file), before);
        EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
        EXPECT_TRUE (editor->settings->needsSaving());

        // With room again the next save writes the change, and the rest, whole.
        editor->settings->saveIfNeeded();
        juce::PropertiesFile written (file, vesk::tolvane::editorSettingsOptions());
        EXPECT_EQ (written.getIntValue ("skin", -1), 1);
        EXPECT_EQ (written.getValue ("scale"), "0.85");
        EXPECT_EQ (written.getValue ("random"), "40|DROPS COLOR");
        EXPECT_EQ (written.getValue ("reset"), "70|THREAD SHORES");
        editor.reset();
    }
}

// A file cut by an earlier full disk, emptied, or not a settings file at all: it
// goes aside as it is, the editor opens with its defaults, and the next change
// writes a fresh file beside the one kept.
TEST_F (EditorSettingsSave, ADamagedFileIsKeptAsideAndTheDefaultsLoad)
{
    storeSettings (everyKey());
    const auto file = vesk::tolvane::editorSettingsFile();
    const auto whole = bytesOf (file);
    const auto aside = file.getSiblingFile (file.getFileName() + ".unreadable");

    const std::string garbage ("\x00\x01PROP\xff", 7);
    const std::vector<char> damagedFiles[] = { std::vector<char> (whole.begin(), whole.begin() + (long) whole.size() / 2),
                                               std::vector<char>(),
                                               std::vector<char> (garbage.begin(), garbage.end()) };

    for (const auto& damaged : damagedFiles)
    {
        SCOPED_TRACE (testing::Message() << damaged.size() << " bytes");
        // Made by hand when empty: the framework's replaceWithData deletes the file for no bytes.
        ASSERT_TRUE (file.deleteFile() && file.create().wasOk());
        if (! damaged.empty())
        {
            ASSERT_TRUE (file.replaceWithData (damaged.data(), damaged.size()));
        }
        vesk::tolvane::currentSkin() = Skin::vesk;

        open();

        EXPECT_EQ (editor->getWidth(), 1000);
        EXPECT_EQ (vesk::tolvane::currentSkin(), Skin::noche);
        ASSERT_TRUE (aside.existsAsFile());
        EXPECT_EQ (bytesOf (aside), damaged);
        EXPECT_FALSE (file.exists());
        ASSERT_NE (editor->settings, nullptr);
        EXPECT_EQ (editor->settings->getValue ("random"), juce::String());

        editor->applySkin (Skin::vesk);
        EXPECT_EQ (juce::PropertiesFile (file, vesk::tolvane::editorSettingsOptions()).getIntValue ("skin", -1), 0);
        EXPECT_EQ (bytesOf (aside), damaged);

        editor.reset();
        aside.deleteFile();
    }
}

TEST_F (EditorSettingsMove, AnOldFileIsReadOnceAndMoved)
{
    leaveOldFile (oldValues());
    vesk::tolvane::currentSkin() = Skin::noche;

    open();

    // The editor opens with what the old file held ...
    EXPECT_EQ (editor->getWidth(), 850);
    EXPECT_EQ (editor->getHeight(), 734);
    EXPECT_EQ (vesk::tolvane::currentSkin(), Skin::vesk);
    ASSERT_NE (editor->settings, nullptr);
    EXPECT_EQ (editor->settings->getValue ("random"), "40|DROPS COLOR");

    // ... which now lives in the configuration folder alone; the emptied old folder is gone.
    EXPECT_TRUE (vesk::tolvane::editorSettingsFile().existsAsFile());
    EXPECT_FALSE (vesk::tolvane::earlierEditorSettingsFile().exists());
    EXPECT_FALSE (vesk::tolvane::earlierEditorSettingsFile().getParentDirectory().exists());

    // Later changes go to the new file.
    editor->applySkin (Skin::noche);
    EXPECT_EQ (juce::PropertiesFile (vesk::tolvane::editorSettingsFile(), vesk::tolvane::editorSettingsOptions()).getIntValue ("skin", -1), 1);
    EXPECT_FALSE (vesk::tolvane::earlierEditorSettingsFile().exists());
}

TEST_F (EditorSettingsMove, TheOldFolderStaysWhenItHoldsMore)
{
    leaveOldFile (oldValues());
    const auto other = vesk::tolvane::earlierEditorSettingsFile().getParentDirectory().getChildFile ("VESK TOLVANE");
    ASSERT_TRUE (other.createDirectory());

    auto file = settings::openSettings();

    EXPECT_EQ (file->getValue ("scale"), "0.85");
    EXPECT_FALSE (vesk::tolvane::earlierEditorSettingsFile().exists());
    EXPECT_TRUE (other.isDirectory());
}

TEST_F (EditorSettingsMove, AFileInTheNewPlaceWinsAndTheOldOneIsLeftAlone)
{
    leaveOldFile (oldValues());
    juce::StringPairArray current;
    current.set ("scale", "1.3");
    storeSettings (current);

    auto file = settings::openSettings();

    EXPECT_EQ (file->getValue ("scale"), "1.3");
    EXPECT_FALSE (file->containsKey ("random"));
    EXPECT_TRUE (vesk::tolvane::earlierEditorSettingsFile().existsAsFile());
}
}
} // namespace editor_settings_test
}
