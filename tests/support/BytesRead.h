// Work measured as bytes read: what a load or a scan did, whatever the machine's pace.
// A guard that counts what was read fails on a reader that runs on, yet never on a
// machine that is merely slow or busy, as a guard on the time it took would.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace vesk::test
{
// Bytes this process has read through the system's read calls so far, by every
// thread it has had, from files and pipes alike (the kernel's own count); -1 where
// the system keeps no such count.
inline std::int64_t bytesReadSoFar()
{
    std::FILE* io = std::fopen ("/proc/self/io", "r");

    if (io == nullptr)
        return -1;

    std::int64_t bytes = -1;
    char line[128];

    while (std::fgets (line, sizeof (line), io) != nullptr)
        if (std::strncmp (line, "rchar:", 6) == 0)
            bytes = std::strtoll (line + 6, nullptr, 10);

    std::fclose (io);
    return bytes;
}

// What `work` read, as the count before it and after it tell; -1 where either
// count could not be taken, which a test asserts against before it trusts the
// difference.
inline std::int64_t bytesReadBy (const std::function<void()>& work)
{
    const auto before = bytesReadSoFar();
    work();
    const auto after = bytesReadSoFar();
    return before < 0 || after < 0 ? -1 : after - before;
}
}
