// "Save current state..." of the standalone app's Options menu: the processor's
// state written to the file the user chose, through saveWholeFile, so that a full
// disk or a file-size limit leaves the file that was there whole, and the words
// that tell the user why when it could not be saved.
#pragma once

#include "files/FileSave.h"

#include <juce_core/juce_core.h>

namespace vesk::tolvane::standalone
{
struct StateFileSave
{
    FileSave save;
    juce::String message; // for the user when not saved: why, and what became of the file; else empty
};

StateFileSave saveStateFile (const juce::MemoryBlock& state, const juce::File& file);
}
