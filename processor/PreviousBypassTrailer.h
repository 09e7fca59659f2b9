// The bypass a VST3 session of an earlier build keeps after the plug-in's state.
// Until the processor had a bypass of its own, the framework's VST3 wrapper made
// one and kept it in a trailer it appended to every state it saved: 8 zero bytes,
// a value tree holding "Bypass", the tree's size in 8 bytes, "JUCEPrivateData".
// Now the wrapper cuts that trailer off unread (HostBypass.h) and hands the
// processor the state alone: the trailer lies just past the bytes it is given.
#pragma once

#include <cstddef>
#include <optional>

namespace vesk::tolvane
{
// The bypass held by the trailer right after the `stateBytes` bytes of a wrapped
// state at `state`, whose last byte is its text's zero: none unless the bytes there
// are exactly the trailer the wrapper wrote, the zero included. Those bytes are not
// the processor's own: where the wrapper found no trailer to cut off they may be
// no readable memory at all, so they are never read directly (see the source).
std::optional<bool> bypassInPreviousTrailer (const void* state, size_t stateBytes);
}
