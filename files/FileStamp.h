// What tells one version of a file from another: a copy can set back a file's
// modification time (cp -p, rsync -t, tar, touch -d), and the framework reads that
// time in whole seconds, but no copy can set back the time of a file's last change
// (st_ctime), which most file systems keep to the nanosecond, nor keep the file
// that was moved over it. Where it has whole seconds, see tellsLaterVersionsApart.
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

// Whether every later version of the file is sure to get another stamp than
// `stamp`, taken just before a read that began at `readStart` (seconds of the
// clock file times are kept by). Where change times have whole seconds (ext4 with
// small inodes, the FAT family, some network mounts), a file rewritten within the
// second it was last changed in, or another file moved over it that gets its inode
// number, keeps the stamp. So a change time with no fraction that lies within two
// seconds of the read, or after it (another machine's clock), cannot tell.
bool tellsLaterVersionsApart (const FileStamp& stamp, juce::int64 readStart);
}
