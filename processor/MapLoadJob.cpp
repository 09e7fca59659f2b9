/*
 * Loads one sound on a pool thread and puts it in the map's cache under its stone index. The slow
 * load holds only loadLock, so the stones and the cache stay reachable meanwhile; the generation
 * is therefore checked again before the sound is stored.
 */
#include "processor/MapJobs.h"

#include "engine/sounds/SharedSounds.h"

namespace vesk::tolvane
{
Map::LoadJob::LoadJob (Map& owner, int stoneIndex, const juce::File& stoneFile, int generationMadeUnder)
    : juce::ThreadPoolJob ("load"), map (owner), index (stoneIndex), file (stoneFile), generation (generationMadeUnder)
{
}

juce::ThreadPoolJob::JobStatus Map::LoadJob::runJob()
{
    nameMapThread();

    if (shouldExit() || map.generation.load() != generation)
        return jobHasFinished;

    std::shared_ptr<const Sample> sound;
    {
        const juce::ScopedLock loading (map.loadLock);
        sound = loadSharedSampleFile (file, map.loadFormats,
                                [this] { return shouldExit() || map.generation.load() != generation; });
    }

    // A sound that was replaced, or not kept, is freed after the lock is released.
    std::shared_ptr<const Sample> replaced;
    const juce::ScopedLock sl (map.lock);
    // Done for a failed load too, so that the stone can be queued again.
    map.pending.erase (index);

    if (sound != nullptr && map.generation.load() == generation)
    {
        auto& slot = map.cache[index];
        replaced = std::move (slot);
        slot = std::move (sound);
    }

    return jobHasFinished;
}
}
