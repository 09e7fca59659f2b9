// What tells one version of a file from another: a copy can set back a file's
// modification time (cp -p, rsync -t, tar, touch -d), and the framework reads that
// time in whole seconds, but no copy can set back the time of a file's last change
// (st_ctime), which the system keeps to the nanosecond, nor keep the file that was
// moved over it.
#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace vesk::tolvane
{
struct FileStamp
{
    juce::uint64 device = 0;
    juce::uint64 inode = 0;
    juce::int64 size = 0;
    juce::int64 changedSeconds = 0;
    juce::int64 changedNanoseconds = 0;

    bool operator== (const FileStamp&) const = default;
};

// The stamp of the file `file` names (through any links); none when it cannot be read.
std::optional<FileStamp> stampOf (const juce::File& file);
}
