#include "files/GuardedFileStream.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace vesk::tolvane
{
namespace
{
// Until a caller sets its own limits, the budget the header checks and the
// decoders' opening need: far more than any header, far less than a hang.
constexpr double kOpeningSeconds = 10.0;

juce::uint32 millisecondsFromNow (double seconds)
{
    const auto span = (juce::uint32) std::clamp (seconds * 1000.0, 0.0, (double) std::numeric_limits<juce::int32>::max());
    return juce::Time::getMillisecondCounter() + span;
}
}

std::unique_ptr<GuardedFileStream> GuardedFileStream::open (const juce::File& file)
{
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);

    if (fd < 0)
        return {};

    struct stat info {};

    if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode))
    {
        ::close (fd);
        return {};
    }

    return std::unique_ptr<GuardedFileStream> (new GuardedFileStream (fd, (juce::int64) info.st_size));
}

GuardedFileStream::GuardedFileStream (int fd, juce::int64 size)
    : descriptor (fd), length (size), byteBudget (2 * size + (4 << 20)), deadlineMs (millisecondsFromNow (kOpeningSeconds))
{
}

GuardedFileStream::~GuardedFileStream()
{
    ::close (descriptor);
}

void GuardedFileStream::limit (juce::int64 totalBytes, double secondsFromNow, std::function<bool()> shouldStop)
{
    byteBudget = totalBytes;
    deadlineMs = millisecondsFromNow (secondsFromNow);
    stopRequested = std::move (shouldStop);
}

void GuardedFileStream::hide (juce::int64 offset, const char* fourBytes)
{
    std::array<char, 4> bytes {};
    std::copy_n (fourBytes, 4, bytes.begin());
    hidden.emplace_back (offset, bytes);
}

bool GuardedFileStream::mayRead()
{
    if (cut)
        return false;

    // The counter wraps every 49 days; the difference is compared as a signed span.
    const auto overdue = (juce::int32) (juce::Time::getMillisecondCounter() - deadlineMs) > 0;
    cut = readSoFar >= byteBudget || overdue || (stopRequested && stopRequested());
    return ! cut;
}

bool GuardedFileStream::isExhausted()
{
    return position >= length || cut;
}

bool GuardedFileStream::setPosition (juce::int64 newPosition)
{
    position = std::max<juce::int64> (0, newPosition);
    return true;
}

int GuardedFileStream::read (void* destination, int maxBytesToRead)
{
    if (maxBytesToRead <= 0 || position >= length)
        return 0;

    // A read a limit has ended is an error, not the end of the file: a C decoder
    // behind the framework's callbacks (libvorbisfile) tells the two apart only by
    // errno, and taking a cut read for the end makes its search for the last page
    // start over from the top for ever.
    if (! mayRead())
    {
        errno = ECANCELED;
        return 0;
    }

    const auto wanted = (int) std::min<juce::int64> ({ (juce::int64) maxBytesToRead, length - position, byteBudget - readSoFar });
    auto* bytes = static_cast<char*> (destination);
    int total = 0;

    while (total < wanted)
    {
        const auto got = ::pread (descriptor, bytes + total, (size_t) (wanted - total), (off_t) position);

        if (got < 0 && errno == EINTR)
            continue;

        if (got <= 0)
            break;

        total += (int) got;
        position += got;
    }

    readSoFar += total;
    const auto first = position - total;

    for (const auto& [offset, replacement] : hidden)
        for (juce::int64 i = 0; i < 4; ++i)
            if (offset + i >= first && offset + i < position)
                bytes[offset + i - first] = replacement[(size_t) i];

    return total;
}
}
