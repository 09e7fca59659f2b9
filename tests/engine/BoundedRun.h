// Runs a piece of work in a child process, so that a test can see what a crash,
// a hang or a huge allocation would do without taking its own process down.
#pragma once

#include "tests/support/BytesRead.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace vesk::test
{
struct BoundedRunResult
{
    bool exited = false;      // ended by itself, neither killed nor crashed
    int exitCode = -1;        // what `work` returned, when it exited
    double seconds = 0.0;     // until it ended or was killed
    long peakMegabytes = 0;   // its largest resident size
    std::int64_t bytesRead = -1; // what `work` read, when it exited (-1: not known)
};

// `work` runs in a child; the child is killed once `limitSeconds` have passed, a
// limit for a hang only: how much work it did is told by `bytesRead`, which no
// slow machine changes.
// It returns a small number (0 to 155), which the child exits with above this
// base: a child that exits with a code of its own, as a sanitizer does after its
// report, has not ended by itself.
inline constexpr int workExitBase = 100;

inline BoundedRunResult runBounded (const std::function<int()>& work, double limitSeconds)
{
    BoundedRunResult result;
    int report[2] = { -1, -1 };

    if (::pipe (report) != 0)
        return result;

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();

    if (child < 0)
    {
        ::close (report[0]);
        ::close (report[1]);
        return result;
    }

    if (child == 0)
    {
        ::close (report[0]);
        const int code = work();
        // A fresh process counts from nothing: all it has read is the work's.
        const std::int64_t read = bytesReadSoFar();
        const bool told = ::write (report[1], &read, sizeof (read)) == (ssize_t) sizeof (read);
        ::_exit (told ? workExitBase + code : 1);
    }

    ::close (report[1]);

    int status = 0;
    struct rusage usage {};
    bool killed = false;

    for (;;)
    {
        const pid_t done = ::wait4 (child, &status, WNOHANG, &usage);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        result.seconds = elapsed.count();

        if (done == child)
            break;

        if (! killed && result.seconds > limitSeconds)
        {
            ::kill (child, SIGKILL);
            killed = true;
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }

    result.exited = ! killed && WIFEXITED (status) && WEXITSTATUS (status) >= workExitBase;
    result.exitCode = result.exited ? WEXITSTATUS (status) - workExitBase : -1;
    result.peakMegabytes = usage.ru_maxrss / 1024;

    if (std::int64_t read = -1; result.exited && ::read (report[0], &read, sizeof (read)) == (ssize_t) sizeof (read))
        result.bytesRead = read;

    ::close (report[0]);
    return result;
}

// The calling process's resident size now, in megabytes.
inline long residentMegabytes()
{
    long pages = 0, resident = 0;

    if (FILE* statm = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;

        std::fclose (statm);
    }

    return resident * ::sysconf (_SC_PAGESIZE) / (1024 * 1024);
}
}
