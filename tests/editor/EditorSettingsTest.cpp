// Where the editor's settings file lives, and the move of a file left in the
// home folder by earlier versions.
#include "tests/editor/EditorFixture.h"

#include "ui/Skin.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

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

// Sets XDG_CONFIG_HOME (or unsets it, for no value) and puts it back afterwards.
class ScopedConfigHome
{
public:
    explicit ScopedConfigHome (std::optional<juce::String> value)
    {
        if (const char* old = std::getenv ("XDG_CONFIG_HOME"))
            previous = juce::String (old);

        if (value.has_value())
            setenv ("XDG_CONFIG_HOME", value->toRawUTF8(), 1);
        else
            unsetenv ("XDG_CONFIG_HOME");
    }

    ~ScopedConfigHome()
    {
        if (previous.has_value())
            setenv ("XDG_CONFIG_HOME", previous->toRawUTF8(), 1);
        else
            unsetenv ("XDG_CONFIG_HOME");
    }

    ScopedConfigHome (const ScopedConfigHome&) = delete;
    ScopedConfigHome& operator= (const ScopedConfigHome&) = delete;

private:
    std::optional<juce::String> previous;
};

TEST (EditorSettingsFile, LivesInTheConfigurationFolder)
{
    const auto elsewhere = home().getChildFile ("elsewhere config");

    struct Case
    {
        std::optional<juce::String> configHome;
        juce::File folder;
    };

    const Case cases[] {
        { std::nullopt, home().getChildFile (".config") },
        { juce::String(), home().getChildFile (".config") },
        { elsewhere.getFullPathName(), elsewhere },
        { juce::String ("relative/config"), home().getChildFile (".config") }, // not absolute: ignored
    };

    for (const auto& c : cases)
    {
        const ScopedConfigHome configHome (c.configHome);
        EXPECT_EQ (settings::settingsFile(), c.folder.getChildFile ("Quendral").getChildFile ("VESK TOLVANE.settings"))
            << c.configHome.value_or ("(unset)");
    }

    EXPECT_EQ (settings::oldSettingsFile(), home().getChildFile ("Quendral").getChildFile ("VESK TOLVANE.settings"));
}

class EditorSettingsMove : public EditorTest
{
protected:
    EditorSettingsMove()
    {
        settings::oldSettingsFile().getParentDirectory().deleteRecursively();
    }

    ~EditorSettingsMove() override
    {
        settings::oldSettingsFile().getParentDirectory().deleteRecursively();
    }

    // A settings file as an earlier version wrote it, in the home folder.
    static void leaveOldFile (const juce::StringPairArray& values)
    {
        const auto old = settings::oldSettingsFile();
        ASSERT_TRUE (old.getParentDirectory().createDirectory());
        juce::PropertiesFile file (old, settings::settingsOptions());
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
    EXPECT_TRUE (settings::settingsFile().existsAsFile());
    EXPECT_FALSE (settings::oldSettingsFile().exists());
    EXPECT_FALSE (settings::oldSettingsFile().getParentDirectory().exists());

    // Later changes go to the new file.
    editor->applySkin (Skin::noche);
    EXPECT_EQ (juce::PropertiesFile (settings::settingsFile(), settings::settingsOptions()).getIntValue ("skin", -1), 1);
    EXPECT_FALSE (settings::oldSettingsFile().exists());
}

TEST_F (EditorSettingsMove, TheOldFolderStaysWhenItHoldsMore)
{
    leaveOldFile (oldValues());
    const auto other = settings::oldSettingsFile().getParentDirectory().getChildFile ("VESK TOLVANE");
    ASSERT_TRUE (other.createDirectory());

    auto file = settings::openSettings();

    EXPECT_EQ (file->getValue ("scale"), "0.85");
    EXPECT_FALSE (settings::oldSettingsFile().exists());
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
    EXPECT_TRUE (settings::oldSettingsFile().existsAsFile());
}
}
} // namespace editor_settings_test
}
