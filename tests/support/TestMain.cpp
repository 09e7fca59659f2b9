// Test entry point: every suite runs with HOME (and the XDG folders) pointed at a
// fresh temporary folder, so no test reads or writes a real user's files.
#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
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
// they exist, once, when it connects, and then writes window properties under
// them, and the server ends the process on the resulting bad-atom error the
// moment a real window goes on the desktop. Creating the atoms first fixes
// that; the connection stays open for the whole run, since the server forgets
// every atom once its last client disconnects. That connection must succeed:
// when it fails (a server that resets as other test processes leave can drop
// a connection it is still accepting), the framework would connect a moment
// later to a server without the atoms, so the run stops there instead. The test
// command starts its server with -noreset, so it never resets under a run.
class DisplayAtoms
{
public:
    DisplayAtoms()
    {
        const char* name = std::getenv ("DISPLAY");
        wanted = name != nullptr && *name != 0;
        if (! wanted)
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

    // A display was named but could not be reached.
    bool failed() const noexcept { return wanted && display == nullptr; }

private:
    bool wanted = false;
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
        if (atoms.failed())
        {
            std::cerr << "cannot open the display " << std::getenv ("DISPLAY") << "\n";
            result = 1;
        }
        else
        {
            juce::ScopedJuceInitialiser_GUI framework;
            result = RUN_ALL_TESTS();
        }
    }

    std::error_code ignored;
    std::filesystem::remove_all (home, ignored);
    return result;
}
