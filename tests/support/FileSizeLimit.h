// Stands in for a full disk or a quota: while one lives, this process may not
// write past `bytes` into any file. A write that would cross the limit is cut short
// or fails with EFBIG (SIGXFSZ, which would end the process, is ignored meanwhile).
#pragma once

#include <csignal>
#include <sys/resource.h>

namespace vesk::test
{
class FileSizeLimit
{
public:
    explicit FileSizeLimit (rlim_t bytes)
    {
        ::getrlimit (RLIMIT_FSIZE, &before);
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);

        auto limited = before;
        limited.rlim_cur = bytes;
        ::setrlimit (RLIMIT_FSIZE, &limited);
    }

    ~FileSizeLimit()
    {
        ::setrlimit (RLIMIT_FSIZE, &before);
        std::signal (SIGXFSZ, previousHandler);
    }

    FileSizeLimit (const FileSizeLimit&) = delete;
    FileSizeLimit& operator= (const FileSizeLimit&) = delete;

private:
    rlimit before {};
    void (*previousHandler) (int) = SIG_DFL;
};
}
