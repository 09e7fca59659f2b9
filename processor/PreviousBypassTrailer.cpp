#include "processor/PreviousBypassTrailer.h"

#include <array>
#include <cstdint>
#include <cstring>

#include <sys/uio.h>
#include <unistd.h>

namespace vesk::tolvane
{
namespace
{
// The state's closing zero, then the trailer as the wrapper wrote it with its
// bypass on; off, only the value's marker differs (the framework's binary form of
// a value tree: the type, the number of properties, each name and value, the
// number of children).
constexpr unsigned char trailerWithBypassOn[] {
    0,                                                               // the state's text ends
    0, 0, 0, 0, 0, 0, 0, 0,                                          // the wrapper's 8 zero bytes
    'J', 'U', 'C', 'E', 'P', 'r', 'i', 'v', 'a', 't', 'e', 'D', 'a', 't', 'a', 0,
    1, 1,                                                            // one property
    'B', 'y', 'p', 'a', 's', 's', 0,
    1, 1,                                                            // a value of one byte:
    2,                                                               // true (3 for false)
    0,                                                               // no children
    29, 0, 0, 0, 0, 0, 0, 0,                                         // the tree's size
    'J', 'U', 'C', 'E', 'P', 'r', 'i', 'v', 'a', 't', 'e', 'D', 'a', 't', 'a'
};

constexpr size_t valueAt = 1 + 8 + 16 + 2 + 7 + 2;
constexpr unsigned char valueOn = 2, valueOff = 3;

// Copies `bytes` bytes at `from` into `to`, or says they cannot be read. The
// system does the copying: a read of memory that is not there ends in false
// rather than in a fault.
bool copyIfReadable (void* to, std::uintptr_t from, size_t bytes)
{
    iovec local { to, bytes };
    iovec remote { reinterpret_cast<void*> (from), bytes };
    return ::process_vm_readv (::getpid(), &local, 1, &remote, 1, 0) == (ssize_t) bytes;
}
}

std::optional<bool> bypassInPreviousTrailer (const void* state, size_t stateBytes)
{
    if (state == nullptr || stateBytes == 0)
        return std::nullopt;

    std::array<unsigned char, sizeof (trailerWithBypassOn)> found {};

    if (! copyIfReadable (found.data(), reinterpret_cast<std::uintptr_t> (state) + stateBytes - 1, found.size()))
        return std::nullopt;

    const auto value = found[valueAt];

    if (value != valueOn && value != valueOff)
        return std::nullopt;

    found[valueAt] = valueOn;

    if (std::memcmp (found.data(), trailerWithBypassOn, found.size()) != 0)
        return std::nullopt;

    return value == valueOn;
}
}
