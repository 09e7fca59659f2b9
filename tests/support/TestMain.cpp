// Test entry point: every suite runs with HOME (and the XDG folders) pointed at a
// fresh temporary folder, so no test reads or writes a real user's files.
#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
std::filesystem::path makeTemporaryHome()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vesk-test-home-XXXXXX").string();
    if (mkdtemp (pattern.data()) == nullptr)
        std::abort();
    return pattern;
}
}

int main (int argc, char** argv)
{
    const auto home = makeTemporaryHome();
    setenv ("HOME", home.c_str(), 1);
    setenv ("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    setenv ("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    setenv ("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
    unsetenv ("XDG_MUSIC_DIR");

    ::testing::InitGoogleTest (&argc, argv);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI framework;
        result = RUN_ALL_TESTS();
    }

    std::error_code ignored;
    std::filesystem::remove_all (home, ignored);
    return result;
}
