/*
 * Reads a file's identity, size and change time in one stat call, and judges whether that stamp
 * can be relied on to expose a later version.
 */
#include "files/FileStamp.h"

#include <sys/stat.h>

namespace vesk::tolvane
{
std::optional<FileStamp> stampOf (const juce::File& file)
{
    struct stat info {};

    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return std::nullopt;

    return FileStamp { (juce::uint64) info.st_dev,
                       (juce::uint64) info.st_ino,
                       (juce::int64) info.st_size,
                       (juce::int64) info.st_ctim.tv_sec,
                       (juce::int64) info.st_ctim.tv_nsec };
}

bool tellsLaterVersionsApart (const FileStamp& stamp, juce::int64 readStart)
{
    constexpr juce::int64 wholeSecondsMargin = 2;
    // Without nanoseconds and with a read at second 100, a change at 97 passes and one at 98 does
    // not.
    return stamp.changedNanoseconds != 0 || stamp.changedSeconds < readStart - wholeSecondsMargin;
}
}
