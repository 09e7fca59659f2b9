// Where the standalone app's settings file lives, and the move of a file left in
// ~/.config by earlier versions.
#include "files/ConfigFolder.h"
#include "standalone/SettingsLocation.h"
#include "tests/support/ScopedConfigHome.h"

#include <gtest/gtest.h>


namespace
{
namespace settings_location_test
{
using namespace vesk::tolvane::standalone;
using vesk::test::ScopedConfigHome;

namespace
{
const juce::String appName { "VESK TOLVANE" };

juce::File home()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

// A configuration folder other than ~/.config, and the files of both places removed before and after.
class StandaloneSettingsMove : public ::testing::Test
{
protected:
    // The fields are set up before this body runs and taken down after the destructor's body, so
    // both calls to removeAll happen while XDG_CONFIG_HOME names the fixture's folder.
    StandaloneSettingsMove() { removeAll(); }
    ~StandaloneSettingsMove() override { removeAll(); }

    void removeAll()
    {
        earlierStandaloneLocation (appName).deleteFile();
        // Takes the folder itself away too, so a test begins without one and whatever writes there
        // first has to make it.
        elsewhere.deleteRecursively();
    }

    static void leaveFile (const juce::File& file, const juce::String& state)
    {
        vesk::tolvane::SettingsFile settings (file, -1);
        settings.setValue ("filterState", state);
        settings.setValue ("windowX", 120);
        // A failed ASSERT ends leaveFile alone: the test that called it is marked as failed but
        // runs on.
        ASSERT_TRUE (settings.save().saved);
    }

    // Has to stand before configHome, whose initialiser reads its path: fields are built in the
    // order they are declared.
    const juce::File elsewhere = home().getChildFile ("elsewhere config");
    const ScopedConfigHome configHome { elsewhere.getFullPathName() };
};

TEST (StandaloneSettingsLocation, LivesInTheConfigurationFolder)
{
    // A plain TEST has no fixture, so it sets the variable itself.
    const ScopedConfigHome configHome { home().getChildFile ("elsewhere config").getFullPathName() };
    EXPECT_EQ (standaloneLocation (appName), vesk::tolvane::userConfigFolder().getChildFile ("VESK TOLVANE.settings"));
    EXPECT_EQ (earlierStandaloneLocation (appName), home().getChildFile (".config/VESK TOLVANE.settings"));
}

TEST_F (StandaloneSettingsMove, AFileInTheEarlierPlaceIsMovedOnceIntoANewFolder)
{
    leaveFile (earlierStandaloneLocation (appName), "earlier session");

    const auto settings = openStandaloneSettings (appName, -1);

    EXPECT_EQ (settings->getFile(), elsewhere.getChildFile ("VESK TOLVANE.settings"));
    EXPECT_EQ (settings->getValue ("filterState"), "earlier session");
    EXPECT_EQ (settings->getIntValue ("windowX"), 120);
    EXPECT_TRUE (settings->getFile().existsAsFile());
    EXPECT_FALSE (earlierStandaloneLocation (appName).exists());
    EXPECT_TRUE (home().getChildFile (".config").isDirectory()); // other programs' folder stays

    // Later saves go to the new place alone.
    settings->setValue ("windowX", 300);
    ASSERT_TRUE (settings->save().saved);
    // A second SettingsFile on the same path shows what reached the disk, where the open one could
    // simply give back the 300 it was just handed.
    EXPECT_EQ (vesk::tolvane::SettingsFile (standaloneLocation (appName), -1).getIntValue ("windowX"), 300);
    EXPECT_FALSE (earlierStandaloneLocation (appName).exists());
}

TEST_F (StandaloneSettingsMove, AFileInTheNewPlaceWinsAndTheEarlierOneIsLeftAlone)
{
    leaveFile (earlierStandaloneLocation (appName), "earlier session");
    leaveFile (standaloneLocation (appName), "current session");

    const auto settings = openStandaloneSettings (appName, -1);

    EXPECT_EQ (settings->getValue ("filterState"), "current session");
    // With a file in each place, the earlier one is neither moved nor overwritten.
    EXPECT_EQ (vesk::tolvane::SettingsFile (earlierStandaloneLocation (appName), -1).getValue ("filterState"), "earlier session");
}

TEST_F (StandaloneSettingsMove, WhereBothPlacesAreOneTheFileStaysAsItIs)
{
    // Lies over the fixture's own setting and ends before it, giving the variable back its value.
    // With it unset both locations come out as ~/.config/VESK TOLVANE.settings, so a move would
    // have one file as both source and target.
    const ScopedConfigHome unset (std::nullopt);
    leaveFile (earlierStandaloneLocation (appName), "earlier session");

    const auto settings = openStandaloneSettings (appName, -1);

    EXPECT_EQ (settings->getFile(), earlierStandaloneLocation (appName));
    EXPECT_EQ (settings->getValue ("filterState"), "earlier session");
    EXPECT_FALSE (elsewhere.exists());
}
}
} // namespace settings_location_test
}
