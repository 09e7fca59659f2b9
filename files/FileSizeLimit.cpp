#include "files/FileSizeLimit.h"

#include <sys/resource.h>

namespace vesk::tolvane
{
bool fitsFileSizeLimit (juce::int64 bytes)
{
    rlimit limit {};

    if (::getrlimit (RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return true;

    // Writing up to the limit itself is allowed; a byte beyond it is not.
    return bytes <= 0 || (rlim_t) bytes <= limit.rlim_cur;
}
}
