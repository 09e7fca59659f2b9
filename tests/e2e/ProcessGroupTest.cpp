// A program a test starts is ended with everything it started, a process that
// ignores the request to end among them, and nothing else: not a process that
// runs the very same command line outside its group.
#include "tests/e2e/ProcessGroup.h"

#include <gtest/gtest.h>

#include <csignal>

namespace
{
namespace process_group_test
{
namespace
{
using vesk::test::ProcessGroup;

bool exists (pid_t pid)
{
    return ::kill (pid, 0) == 0;
}
}

TEST (ProcessGroup, EndsWhatItsProgramLeftBehindAndNothingElse)
{
    // The same command line, run apart: a user's program of the same name.
    ProcessGroup apart;
    ASSERT_TRUE (apart.start ({ "sleep", "301" }));

    // A program that starts a process which ignores the request to end, as a JACK
    // client does whose server has gone, and ends before it: the process is left
    // behind, no child of the test's.
    ProcessGroup program;
    ASSERT_TRUE (program.start ({ "sh", "-c", "sh -c 'trap \"\" TERM; exec sleep 301' >/dev/null & echo $!" },
                                ProcessGroup::Output::standardOutput));
    ASSERT_TRUE (program.finish (30000));
    const auto leftBehind = (pid_t) program.output().getIntValue();
    ASSERT_GT (leftBehind, 0) << program.output();
    ASSERT_TRUE (exists (leftBehind));

    program.end();
    EXPECT_FALSE (exists (leftBehind));
    EXPECT_TRUE (apart.isRunning());
}

TEST (ProcessGroup, TellsHowItsProgramEnded)
{
    struct Case
    {
        const char* script;
        int code;
    };
    for (const auto& [script, code] : { Case { "exit 0", 0 }, Case { "exit 3", 3 }, Case { "kill -KILL $$", 128 + SIGKILL } })
    {
        SCOPED_TRACE (script);
        ProcessGroup program;
        ASSERT_TRUE (program.start ({ "sh", "-c", script }));
        ASSERT_TRUE (program.finish (30000));
        EXPECT_EQ (program.exitCode(), code);
    }

    ProcessGroup hung;
    ASSERT_TRUE (hung.start ({ "sleep", "301" }));
    EXPECT_FALSE (hung.finish (100));
    EXPECT_EQ (hung.exitCode(), -1);
    hung.end();
    EXPECT_EQ (hung.exitCode(), 128 + SIGTERM);
}
}
}
