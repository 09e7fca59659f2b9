// Every file the program saves (state pieces, presets, templates, takes) goes to
// the disk through here: written whole beside its place under a hidden name, each
// write checked, flushed to the disk with the folder, and only then renamed over
// the old file. A save that fails at any step leaves the old file as it was; one
// larger than the process may write (ulimit -f) is refused before a byte is written.
#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace vesk::tolvane
{
struct FileSave
{
    bool saved = false;
    juce::String problem; // why not, in upper case for a status line; empty when saved
    juce::File keptAside; // where an unreadable file that was in the way now lies, if one was
};

// Replaces `file` with exactly `size` bytes from `data`, creating its folder when missing.
FileSave saveWholeFile (const juce::File& file, const void* data, size_t size);
}
