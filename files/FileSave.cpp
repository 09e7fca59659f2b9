#include "files/FileSave.h"

#include "files/FileSizeLimit.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace vesk::tolvane
{
namespace
{
juce::String problemOf (int error)
{
    switch (error)
    {
        case ENOSPC:
        case EDQUOT: return "THE DISK IS FULL";
        case EFBIG:  return "THE FILE WOULD BE LARGER THAN ALLOWED";
        case EROFS:  return "THE DISK IS READ-ONLY";
        case EACCES:
        case EPERM:  return "NO PERMISSION TO WRITE THERE";
        case EIO:    return "THE DISK REPORTED AN ERROR";
        default:     return juce::String (std::strerror (error)).toUpperCase();
    }
}

FileSave failed (int error)
{
    return { false, problemOf (error), {} };
}

// The error of syncing the folder, so that the rename itself is on the disk; 0
// when done or when the file system cannot sync a folder at all.
int syncFolder (const juce::File& folder)
{
    const int fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (fd < 0)
        return 0;

    const int error = ::fsync (fd) == 0 || errno == EINVAL || errno == EROFS ? 0 : errno;
    ::close (fd);
    return error;
}

bool writeAll (int fd, const char* bytes, size_t size, int& error)
{
    while (size > 0)
    {
        const auto n = ::write (fd, bytes, size);

        if (n < 0 && errno == EINTR)
            continue;

        if (n <= 0)
        {
            // A write that takes nothing without saying why has met a full disk.
            error = n < 0 ? errno : ENOSPC;
            return false;
        }

        bytes += n;
        size -= (size_t) n;
    }

    return true;
}
}

FileSave saveWholeFile (const juce::File& file, const void* data, size_t size)
{
    // Refused before anything is written: the write that crossed the limit would
    // raise SIGXFSZ, and a process that does not ignore it (a host) would end there.
    if (! fitsFileSizeLimit ((juce::int64) size))
        return failed (EFBIG);

    const auto folder = file.getParentDirectory();

    if (! folder.isDirectory() && ! folder.createDirectory().wasOk())
        return { false, "THE FOLDER COULD NOT BE MADE", {} };

    // Hidden, and unique to this save, so no folder scan and no other save meets it.
    const auto partialName = "." + file.getFileName() + "." + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()) + ".partial";
    const auto partial = folder.getChildFile (partialName);
    const auto partialPath = partial.getFullPathName();

    const int fd = ::open (partialPath.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);

    if (fd < 0)
        return failed (errno);

    int error = 0;
    bool ok = writeAll (fd, static_cast<const char*> (data), size, error);

    if (ok && ::fsync (fd) != 0)
    {
        error = errno;
        ok = false;
    }

    if (::close (fd) != 0 && ok)
    {
        error = errno;
        ok = false;
    }

    if (ok && ::rename (partialPath.toRawUTF8(), file.getFullPathName().toRawUTF8()) != 0)
    {
        error = errno;
        ok = false;
    }

    if (! ok)
    {
        ::unlink (partialPath.toRawUTF8());
        return failed (error);
    }

    if (const int folderError = syncFolder (folder); folderError != 0)
        return failed (folderError);

    return { true, {}, {} };
}
}
