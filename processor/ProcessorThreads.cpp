// The five thread slots and the audition as the message thread sees them: every
// sound installed is kept in `retired` until nothing else refers to it, so the
// audio thread only ever drops copies and never frees a sound.
#include "processor/VeskTolvaneProcessor.h"

#include "engine/sounds/SharedSounds.h"
#include "files/KeptPath.h"
#include "files/UpperCase.h"
#include "processor/FfmpegAudioFormat.h"
#include "processor/StepName.h"
#include "processor/ThreadSwap.h"

#include <algorithm>
#include <atomic>

using namespace vesk::tolvane;

namespace
{
int clampSlot (int slot)
{
    return juce::jlimit (0, Engine::numThreads - 1, slot);
}
}

void VeskTolvaneProcessor::keepAlive (const std::shared_ptr<const Sample>& sound)
{
    if (sound != nullptr && std::find (retired.begin(), retired.end(), sound) == retired.end())
        retired.push_back (sound);
}

void VeskTolvaneProcessor::putThread (int slot, std::shared_ptr<const Sample> sound)
{
    keepAlive (sound);

    {
        const juce::SpinLock::ScopedLockType lock (engine.threadLock);
        std::swap (engine.threads[(size_t) clampSlot (slot)], sound);
    }

    // `sound` now holds the previous one, which `retired` keeps alive: dropping it frees nothing.
    sound.reset();
    tidyThreads();
}

void VeskTolvaneProcessor::tidyThreads()
{
    std::array<std::shared_ptr<const Sample>, Engine::numThreads + 1> inUse;

    for (int slot = 0; slot < Engine::numThreads; ++slot)
        inUse[(size_t) slot] = engine.threadSound (slot);

    {
        const juce::SpinLock::ScopedLockType lock (engine.threadLock);
        inUse.back() = engine.audition;
    }

    // An audition put straight into the engine is kept alive from here on too.
    keepAlive (inUse.back());

    const auto isFree = [&inUse] (const std::shared_ptr<const Sample>& sound)
    {
        if (std::find (inUse.begin(), inUse.end(), sound) != inUse.end() || sound.use_count() != 1)
            return false;

        // Pairs with the release of the last other owner, so its reads are done before the free.
        std::atomic_thread_fence (std::memory_order_acquire);
        return true;
    };

    retired.erase (std::remove_if (retired.begin(), retired.end(), isFree), retired.end());
}

void VeskTolvaneProcessor::swapThread (int slot, std::shared_ptr<const Sample> sound, const juce::String& label)
{
    slot = clampSlot (slot);
    missingFiles[(size_t) slot] = {};
    undoManager.beginNewTransaction (stepName (label));

    auto old = engine.threadSound (slot);

    undoManager.perform (new ThreadSwap ([this, slot] (std::shared_ptr<const Sample> s) { putThread (slot, std::move (s)); },
                                         std::move (old), std::move (sound)));
}

bool VeskTolvaneProcessor::loadThread (const juce::File& file, int slot)
{
    // A sound is only put on a thread when the session can name it again.
    if (! pathIsKept (file))
        return false;

    auto sound = loadSharedSampleFile (file, formats());

    if (sound == nullptr)
        return false;

    slot = clampSlot (slot);
    const auto label = "THREAD " + juce::String (slot + 1) + "  " + upperCase (sound->name);
    swapThread (slot, std::move (sound), label);
    return true;
}

int VeskTolvaneProcessor::firstEmptyThread() const
{
    for (int slot = 0; slot < Engine::numThreads; ++slot)
        if (engine.threadSound (slot) == nullptr)
            return slot;

    return -1;
}

juce::AudioFormatManager& VeskTolvaneProcessor::formats()
{
    static juce::AudioFormatManager manager;

    if (manager.getNumKnownFormats() == 0)
        registerSoundFileFormats (manager);

    return manager;
}

void VeskTolvaneProcessor::putAudition (std::shared_ptr<const Sample> sound)
{
    keepAlive (sound);

    {
        const juce::SpinLock::ScopedLockType lock (engine.threadLock);
        std::swap (engine.audition, sound);
        engine.auditionChanged = true;
    }

    // The sound replaced is in `retired` (or in the map's cache), so dropping it here frees nothing.
}

void VeskTolvaneProcessor::audition (int stone)
{
    if (stone >= 0 && stone == auditionStone)
        return;

    auditionStone = stone;

    if (stone < 0)
    {
        putAudition ({});
        pendingAudition = -1;
        return;
    }

    std::shared_ptr<const Sample> sound;
    {
        const juce::ScopedLock lock (map.lock);
        const auto cached = map.cache.find (stone);

        if (cached != map.cache.end())
            sound = cached->second;
    }

    if (sound != nullptr)
    {
        putAudition (std::move (sound));
        pendingAudition = -1;
        return;
    }

    map.preload ({ stone });
    pendingAudition = stone;
}
