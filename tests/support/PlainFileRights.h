// File permissions as an ordinary user meets them, even for root: a test of a
// refused write must not pass over it because CI happens to run as root.
#pragma once

#include <functional>
#include <thread>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vesk::test
{
// Runs `work` on a thread of its own whose powers to pass over file permissions
// (root's, or any granted) are dropped; capabilities belong to one thread, so the
// rest of the process keeps its own. False, with `work` not run, when they could
// not be dropped.
inline bool withPlainFileRights (const std::function<void()>& work)
{
    bool dropped = false;

    std::thread plain ([&]
    {
        __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
        __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] {};

        if (::syscall (SYS_capget, &header, data) != 0)
            return;

        for (const int power : { CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER })
            data[CAP_TO_INDEX (power)].effective &= ~CAP_TO_MASK (power);

        if (::syscall (SYS_capset, &header, data) != 0)
            return;

        dropped = true;
        work();
    });

    plain.join();
    return dropped;
}
}
