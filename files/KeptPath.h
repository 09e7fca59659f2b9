// Which paths of sound files and folders the program takes: only those a saved
// session can name again. A path in bytes that are no UTF-8 (names unpacked from
// an archive of a system that writes Latin-1), or with a character no document
// holds (a control character, U+FFFE), would come back from the session as
// another path, or not at all; the framework's strings cannot hold such bytes
// either without reading them differently from one function to the next.
#pragma once

#include <juce_core/juce_core.h>

namespace vesk::tolvane
{
// A saved session names this path again exactly.
bool pathIsKept (const juce::File& file);

// For the status line when a path is not kept: whether the name to change is
// its own or a folder's above it.
juce::String whyPathIsNotKept (const juce::File& file);
}
