// The standalone app under a file-size limit (ulimit -f): it ignores SIGXFSZ
// from its start, so that a save past the limit is told, never the end of it.
#include "tests/e2e/ProcessGroup.h"
#include "tests/e2e/WindowCloser.h"
#include "tests/support/WaitUntil.h"

#include <juce_core/juce_core.h>
#include <gtest/gtest.h>

#include <csignal>

namespace
{
namespace standalone_file_size_test
{
namespace
{
const juce::String appPath { VESK_STANDALONE_PATH };

// Whether the process ignores the signal, as the kernel tells it (SigIgn in its status).
bool ignores (int pid, int signal)
{
    const auto status = juce::File ("/proc/" + juce::String (pid) + "/status").loadFileAsString();
    const auto mask = status.fromFirstOccurrenceOf ("SigIgn:", false, false).upToFirstOccurrenceOf ("\n", false, false).trim();
    return mask.isNotEmpty() && (mask.getHexValue64() & ((juce::int64) 1 << (signal - 1))) != 0;
}

// The app, through a shell that tells how it ended: "exit 0", or 128 and the
// signal's number when a signal ended it. Both are ended with the shell's process
// group should the test stop first.
struct RunningApp
{
    RunningApp() { shell.start ({ "sh", "-c", "\"$0\" 2>&1; echo \"exit $?\"", appPath }, vesk::test::ProcessGroup::Output::standardOutput); }

    // The app's process: the one the shell started.
    int appProcess() const
    {
        const auto children = shell.children();
        return children.size() == 1 ? (int) children.getFirst() : 0;
    }

    vesk::test::ProcessGroup shell;
};
}

TEST (StandaloneFileSize, IgnoresTheSignalAndQuitsWithItsSettingsUnsavedWhenTheyWouldPassTheLimit)
{
    const auto config = juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {}));
    ASSERT_TRUE (juce::File::isAbsolutePath (config.getFullPathName()));

    RunningApp app;
    ASSERT_TRUE (vesk::test::waitUntil ("the app's window", [&] { return vesk::test::windowIsOpen ("VESK TOLVANE") || ! app.shell.isRunning(); },
                                        120, vesk::test::gentleMs));
    if (! app.shell.isRunning())
    {
        app.shell.finish (1000);
        FAIL() << "the app ended before its window opened:\n" << app.shell.output();
    }

    const int pid = app.appProcess();
    ASSERT_GT (pid, 0);
    EXPECT_TRUE (ignores (pid, SIGXFSZ));

    // From here on it may write no file past 1 KiB, less than its settings with a
    // state in them (set on the running app, so that its start meets no limit in
    // files other programs share, as JACK's).
    vesk::test::ProcessGroup limit;
    ASSERT_TRUE (limit.start ({ "prlimit", "--pid", juce::String (pid), "--fsize=1024:" }, vesk::test::ProcessGroup::Output::standardOutputAndError));
    ASSERT_TRUE (limit.finish (60000)) << "prlimit did not finish within 60 s";
    ASSERT_EQ (limit.exitCode(), 0) << limit.output();

    // Closing the window stores the state in the settings, whose save is refused.
    ASSERT_TRUE (vesk::test::askWindowToClose ("VESK TOLVANE"));
    ASSERT_TRUE (app.shell.finish (120000)) << "the app did not quit within 120 s of its window being closed";
    const auto output = app.shell.output();
    EXPECT_TRUE (output.trim().endsWith ("exit 0")) << output;
    EXPECT_TRUE (output.contains ("the file would be larger than allowed")) << output;

    for (const auto& entry : juce::RangedDirectoryIterator (config, true, "*.partial", juce::File::findFiles))
        ADD_FAILURE() << "left behind: " << entry.getFile().getFullPathName();
}
} // namespace standalone_file_size_test
}
