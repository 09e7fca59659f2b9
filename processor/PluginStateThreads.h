// The five thread slots as a saved state holds them: "THREADS" with one "THREAD"
// per slot naming a sound file or the factory thread.
#pragma once

#include "engine/Engine.h"
#include "engine/sounds/Sample.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <memory>

namespace vesk::tolvane::pluginstate
{
// What a restored state asks of one slot.
struct ThreadEntry
{
    enum class Kind
    {
        empty,
        factory,
        file
    };

    Kind kind = Kind::empty;
    juce::String path; // for Kind::file, the text the state gave
};

using Sounds = std::array<std::shared_ptr<const Sample>, Engine::numThreads>;
using SlotTexts = std::array<juce::String, Engine::numThreads>;
using ThreadEntries = std::array<ThreadEntry, Engine::numThreads>;

// "THREADS" with exactly one "THREAD" per slot, in slot order: "factory" for a
// sound without a path, else "file"; an empty slot names the file it failed to
// load, if any.
juce::ValueTree makeThreadsTree (const Sounds& sounds, const SlotTexts& missingFiles);

// The entries of a "THREADS" tree, or, when there is none (an invalid tree), of
// the older single-thread form: slot 0 plays the file of a root-level "THREAD"
// (`single`, possibly invalid) or the factory thread, the rest stay empty.
ThreadEntries readThreadEntries (const juce::ValueTree& threads, const juce::ValueTree& single);
}
