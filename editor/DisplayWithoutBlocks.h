// What the views are shown of the threads while no audio block comes: no audio
// device runs, or the host runs none. The engine's snapshot is published by
// blocks alone, so it would go on saying what it said before the first one, as
// if no thread were loaded ("NO THREAD YET", a thread of 0.0 S). Its threads'
// part is taken from the message side instead: the sounds in the slots, the
// current thread among them and its length, and where the knobs stand.
#pragma once

#include "engine/Engine.h"
#include "engine/sounds/Sample.h"

#include <array>
#include <memory>

class VeskTolvaneProcessor;

namespace vesk::tolvane::editor
{
using ThreadSounds = std::array<std::shared_ptr<const Sample>, Engine::numThreads>;

// Writes into `display` what the engine would publish of the threads for the
// processor's values and these sounds: LIVE or not, which slots are loaded,
// whether there is a sound to take drops from, its length, THREAD, POSITION and
// SIZE. The drops, the levels and the frost stay as the snapshot left them.
void showThreadsWithoutBlocks (Engine::Display& display, const ThreadSounds& sounds,
                               const VeskTolvaneProcessor& processor);
}
