// The user's configuration folder, which the editor's and the standalone's
// settings files both live in.
#include "files/ConfigFolder.h"
#include "tests/support/ScopedConfigHome.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
namespace config_folder_test
{
namespace
{
using vesk::test::ScopedConfigHome;

TEST (ConfigFolder, IsTheAbsoluteXdgConfigHomeOrDotConfig)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    // Nothing creates this folder, so the answer must not depend on its being there; the space in
    // its name has to come through unchanged.
    const auto elsewhere = home.getChildFile ("elsewhere config");

    struct Case
    {
        // No value is the unset case, an empty string the set but empty one; both expect .config.
        std::optional<juce::String> configHome;
        juce::File folder;
    };

    const Case cases[] {
        { std::nullopt, home.getChildFile (".config") },
        { juce::String(), home.getChildFile (".config") },
        { elsewhere.getFullPathName(), elsewhere },
        { juce::String ("relative/config"), home.getChildFile (".config") }, // not absolute: ignored
    };

    for (const auto& c : cases)
    {
        // Lives for one pass of the loop, so each case is in place before the folder is asked for.
        const ScopedConfigHome configHome (c.configHome);
        EXPECT_EQ (vesk::tolvane::userConfigFolder(), c.folder) << c.configHome.value_or ("(unset)");
    }
}
}
}
}
