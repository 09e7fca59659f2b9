// The largest file this process may write. A write past the soft RLIMIT_FSIZE
// (ulimit -f) raises SIGXFSZ, which ends a process that does not ignore it; a
// plug-in leaves its host's signals alone, so its saves ask first and refuse what
// would not fit before a byte is written.
#pragma once

#include <juce_core/juce_core.h>

namespace vesk::tolvane
{
// True when a file of `bytes` bytes, written from its start, stays within the limit.
bool fitsFileSizeLimit (juce::int64 bytes);
}
