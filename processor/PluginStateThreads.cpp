/*
 * Converts the thread slots to and from a value tree, each slot being empty, the factory thread or
 * a file. Reading only reports what the state asks for as entries; it loads no sound.
 */
#include "processor/PluginStateThreads.h"

#include "processor/PluginStateNumbers.h"

namespace vesk::tolvane::pluginstate
{
namespace
{
const juce::Identifier threadsTag { "THREADS" };
const juce::Identifier threadTag { "THREAD" };
const juce::Identifier slotKey { "slot" };
const juce::Identifier fileKey { "file" };
const juce::Identifier factoryThreadKey { "factory" };
}

juce::ValueTree makeThreadsTree (const Sounds& sounds, const SlotTexts& missingFiles)
{
    juce::ValueTree threads (threadsTag);

    for (int slot = 0; slot < Engine::numThreads; ++slot)
    {
        const auto& sound = sounds[(size_t) slot];
        juce::ValueTree element (threadTag);
        element.setProperty (slotKey, slot, nullptr);

        if (sound != nullptr && sound->path.isEmpty())
            element.setProperty (factoryThreadKey, true, nullptr);
        else if (sound != nullptr)
            element.setProperty (fileKey, sound->path, nullptr);
        else if (missingFiles[(size_t) slot].isNotEmpty())
            element.setProperty (fileKey, missingFiles[(size_t) slot], nullptr); // still named, so a later load can find it

        // Added even when the slot is empty: an element with only its slot number reads back as an
        // empty entry.
        threads.appendChild (element, nullptr);
    }

    return threads;
}

ThreadEntries readThreadEntries (const juce::ValueTree& threads, const juce::ValueTree& single)
{
    ThreadEntries entries;

    // Only an invalid tree selects the older form. A valid one without children leaves each slot
    // empty, slot 0 included.
    if (! threads.isValid())
    {
        const auto file = single.isValid() ? single[fileKey].toString() : juce::String();
        entries[0] = file.isNotEmpty() ? ThreadEntry { ThreadEntry::Kind::file, file }
                                       : ThreadEntry { ThreadEntry::Kind::factory, {} };
        return entries;
    }

    for (const auto& element : threads)
    {
        // The fallback is -1 rather than 0, so an element without a slot number is skipped instead
        // of replacing slot 0.
        const int slot = readWhole (element[slotKey], -1);

        if (slot < 0 || slot >= Engine::numThreads)
            continue;

        auto& entry = entries[(size_t) slot];

        // A file property outranks the factory mark, and an empty one clears the entry. An element
        // with neither property changes nothing, so it does not undo an earlier element for the
        // same slot.
        if (element.hasProperty (fileKey))
        {
            const auto file = element[fileKey].toString();
            entry = file.isNotEmpty() ? ThreadEntry { ThreadEntry::Kind::file, file } : ThreadEntry {};
        }
        else if ((bool) element.getProperty (factoryThreadKey, false))
        {
            entry = { ThreadEntry::Kind::factory, {} };
        }
    }

    return entries;
}
}
