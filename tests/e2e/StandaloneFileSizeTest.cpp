// The standalone app under a file-size limit (ulimit -f): it ignores SIGXFSZ
// from its start, so that a save past the limit is told, never the end of it.
#include "tests/e2e/EditorOnScreen.h"
#include "tests/e2e/WindowCloser.h"

#include <juce_core/juce_core.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <signal.h>
#include <string>

namespace
{
namespace standalone_file_size_test
{
namespace
{
const juce::String appPath { VESK_STANDALONE_PATH };

// The process whose program is the app (its first argument), 0 when there is none.
int appProcess()
{
    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
    {
        const auto pid = entry.getFile().getFileName().getIntValue();
        if (pid <= 0)
            continue;

        // The first argument, up to its terminating zero (the kernel gives /proc's files no size).
        std::ifstream commandLine (entry.getFile().getChildFile ("cmdline").getFullPathName().toStdString());
        std::string program;
        if (std::getline (commandLine, program, '\0') && juce::String::fromUTF8 (program.c_str()) == appPath)
            return pid;
    }

    return 0;
}

// Whether the process ignores the signal, as the kernel tells it (SigIgn in its status).
bool ignores (int pid, int signal)
{
    const auto status = juce::File ("/proc/" + juce::String (pid) + "/status").loadFileAsString();
    const auto mask = status.fromFirstOccurrenceOf ("SigIgn:", false, false).upToFirstOccurrenceOf ("\n", false, false).trim();
    return mask.isNotEmpty() && (mask.getHexValue64() & ((juce::int64) 1 << (signal - 1))) != 0;
}

// The app, through a shell that tells how it ended: "exit 0", or 128 and the
// signal's number when a signal ended it. The app is ended should the test stop first.
struct RunningApp
{
    RunningApp() { shell.start (juce::StringArray { "sh", "-c", "\"$0\" 2>&1; echo \"exit $?\"", appPath }); }

    ~RunningApp()
    {
        if (shell.isRunning())
        {
            if (const int pid = appProcess(); pid > 0)
                ::kill (pid, SIGKILL);
            shell.kill();
        }
    }

    juce::ChildProcess shell;
};
}

TEST (StandaloneFileSize, IgnoresTheSignalAndQuitsWithItsSettingsUnsavedWhenTheyWouldPassTheLimit)
{
    const auto config = juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {}));
    ASSERT_TRUE (juce::File::isAbsolutePath (config.getFullPathName()));

    RunningApp app;
    ASSERT_TRUE (vesk::test::waitFor ([&] { return vesk::test::windowIsOpen ("VESK TOLVANE") || ! app.shell.isRunning(); }, 120000));
    ASSERT_TRUE (app.shell.isRunning()) << app.shell.readAllProcessOutput();

    const int pid = appProcess();
    ASSERT_GT (pid, 0);
    EXPECT_TRUE (ignores (pid, SIGXFSZ));

    // From here on it may write no file past 1 KiB, less than its settings with a
    // state in them (set on the running app, so that its start meets no limit in
    // files other programs share, as JACK's).
    juce::ChildProcess limit;
    ASSERT_TRUE (limit.start (juce::StringArray { "prlimit", "--pid", juce::String (pid), "--fsize=1024:" }));
    ASSERT_TRUE (limit.waitForProcessToFinish (60000));
    ASSERT_EQ (limit.getExitCode(), 0u) << limit.readAllProcessOutput();

    // Closing the window stores the state in the settings, whose save is refused.
    ASSERT_TRUE (vesk::test::askWindowToClose ("VESK TOLVANE"));
    ASSERT_TRUE (app.shell.waitForProcessToFinish (120000)) << "the app did not quit on request";
    const auto output = app.shell.readAllProcessOutput();
    EXPECT_TRUE (output.trim().endsWith ("exit 0")) << output;
    EXPECT_TRUE (output.contains ("the file would be larger than allowed")) << output;

    for (const auto& entry : juce::RangedDirectoryIterator (config, true, "*.partial", juce::File::findFiles))
        ADD_FAILURE() << "left behind: " << entry.getFile().getFullPathName();
}
} // namespace standalone_file_size_test
}
