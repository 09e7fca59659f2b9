#include "standalone/StateFileSave.h"

namespace vesk::tolvane::standalone
{
StateFileSave saveStateFile (const juce::MemoryBlock& state, const juce::File& file)
{
    const bool existed = file.existsAsFile();
    auto save = saveWholeFile (file, state.getData(), state.getSize());

    if (save.saved)
        return { std::move (save), {} };

    // The problem is worded for a status line, in capitals; here it ends a sentence.
    auto message = "Couldn't save the state to \"" + file.getFileName() + "\": " + save.problem.toLowerCase() + ".\n"
                 + (existed ? "The file that was there is unchanged." : "No file was made.");

    return { std::move (save), std::move (message) };
}
}
