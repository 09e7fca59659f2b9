// Test entry point: every suite runs with HOME (and the XDG folders) pointed at a
// fresh temporary folder, so no test reads or writes a real user's files.
#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <X11/Xlib.h>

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

// A bare virtual display has no window manager, so the atoms a window manager
// would have made do not exist. The framework looks some of them up only if
// they exist and then writes window properties under them, and the server
// ends the process on the resulting bad-atom error the moment a real window
// goes on the desktop. Creating the atoms first fixes that; the connection
// stays open for the whole run, since the server forgets every atom once its
// last client disconnects.
class DisplayAtoms
{
public:
    DisplayAtoms()
    {
        const char* name = std::getenv ("DISPLAY");
        if (name == nullptr || *name == 0)
            return;

        display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return;

        for (const char* atom : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                                  "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                                  "_NET_WM_STATE_HIDDEN" })
            XInternAtom (display, atom, False);

        XSync (display, False);
    }

    ~DisplayAtoms()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    DisplayAtoms (const DisplayAtoms&) = delete;
    DisplayAtoms& operator= (const DisplayAtoms&) = delete;

private:
    Display* display = nullptr;
};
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
        // Before the framework opens its own connection and reads the atoms.
        const DisplayAtoms atoms;
        juce::ScopedJuceInitialiser_GUI framework;
        result = RUN_ALL_TESTS();
    }

    std::error_code ignored;
    std::filesystem::remove_all (home, ignored);
    return result;
}
