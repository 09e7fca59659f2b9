/*
 * Keeps the map of sounds: it scans a folder into stones, finds those nearest a point and loads
 * their samples. Scanning and loading run as pool jobs, each given the generation it was queued
 * under, and setFolder() raises that number before it drops the old results. `lock` guards the
 * stones, the cache and the pending set.
 */
#include "processor/Map.h"

#include "files/StrictUtf8.h"
#include "processor/FfmpegAudioFormat.h"
#include "processor/MapJobs.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace vesk::tolvane
{
juce::File settingsFile()
{
    return juce::File::getSpecialLocation (juce::File::userMusicDirectory)
        .getChildFile ("Quendral")
        .getChildFile ("VESK TOLVANE")
        .getChildFile ("Map Folder.txt");
}

juce::String rememberedMapFolder()
{
    juce::MemoryBlock bytes;

    // A missing or unreadable file, or one that is not strict UTF-8, counts as no remembered
    // folder.
    if (! settingsFile().loadFileAsData (bytes)
        || ! isStrictUtf8 (static_cast<const unsigned char*> (bytes.getData()), bytes.getSize()))
        return {};

    return juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize()).trim();
}

void nameMapThread()
{
    // Linux keeps at most 15 characters of a thread's name and refuses longer ones.
    juce::Thread::setCurrentThreadName (juce::String (Map::threadName).substring (0, 15));
}

Map::Map()
{
    registerSoundFileFormats (listenFormats);
    registerSoundFileFormats (loadFormats);
}

Map::~Map()
{
    ++generation;

    // Every job ends within a fraction of a second of being asked (its reads are
    // cut short), so the wait has no time-out: the pool then stops idle threads
    // and never has to kill one that is still inside a job.
    pool.removeAllJobs (true, -1);
}

void Map::setFolder (const juce::File& f)
{
    // Choosing the same folder again does nothing once it has stones; while it has none, it is
    // scanned anew.
    if (f.getFullPathName().equalsIgnoreCase (folder.getFullPathName()))
    {
        const juce::ScopedLock sl (lock);

        if (! stones.empty())
            return;
    }

    // fetch_add returns the old number, so the new scan is given `previous + 1`, the current one.
    const int previous = generation.fetch_add (1);
    pool.removeAllJobs (true, 4000);
    folder = f;

    // What the old scan left is released after the lock, never under it.
    std::vector<Stone> oldStones;
    std::map<int, std::shared_ptr<const Sample>> oldCache;
    {
        const juce::ScopedLock sl (lock);
        oldStones.swap (stones);
        oldCache.swap (cache);
        pending.clear();
    }

    scanned = 0;
    total = 0;
    passedOver = 0;

    missing = folder.getFullPathName().isNotEmpty() && ! folder.isDirectory();

    if (folder.getFullPathName().isEmpty() || missing)
    {
        // With no folder to scan, the map is finished at once, and empty.
        ready = true;
        return;
    }

    ready = false;
    pool.addJob (new ListenJob (*this, folder, previous + 1), true);
}

std::vector<int> Map::nearestN (float x, float y, int n) const
{
    std::vector<std::pair<float, int>> byDistance;
    {
        const juce::ScopedLock sl (lock);
        byDistance.reserve (stones.size());

        for (size_t i = 0; i < stones.size(); ++i)
        {
            const float dx = stones[i].x - x;
            const float dy = stones[i].y - y;
            // The squared distance sorts the same as the distance, without a root. Ties go to the
            // lower index.
            byDistance.emplace_back (dx * dx + dy * dy, (int) i);
        }
    }

    // A negative `n` gives an empty list, and one above the number of stones gives them all.
    const auto count = (size_t) std::clamp<long long> (n, 0, (long long) byDistance.size());
    std::partial_sort (byDistance.begin(), byDistance.begin() + (std::ptrdiff_t) count, byDistance.end());

    std::vector<int> nearest;
    nearest.reserve (count);

    for (size_t i = 0; i < count; ++i)
        nearest.push_back (byDistance[i].second);

    return nearest;
}

void Map::preload (const std::vector<int>& indices)
{
    const int current = generation.load();
    std::vector<std::shared_ptr<const Sample>> trimmed;
    const juce::ScopedLock sl (lock);

    for (const int index : indices)
    {
        // Skips indices out of range, already loaded or already queued, so a repeated request adds
        // no second job.
        if (index < 0 || index >= (int) stones.size() || cache.count (index) > 0 || pending.count (index) > 0)
            continue;

        pending.insert (index);
        pool.addJob (new LoadJob (*this, index, stones[(size_t) index].file, current), true);
    }

    if ((int) cache.size() <= cacheLimit)
        return;

    const std::set<int> asked (indices.begin(), indices.end());

    // Trims in index order, not by age, and spares what was just asked for; the cache may
    // therefore stay above its limit.
    for (auto entry = cache.begin(); entry != cache.end() && (int) cache.size() > cacheLimit;)
    {
        if (asked.count (entry->first) > 0)
        {
            ++entry;
            continue;
        }

        trimmed.push_back (std::move (entry->second));
        entry = cache.erase (entry);
    }

    // `trimmed` is declared before the lock, so the sounds are freed after it is released.
}

void Map::spread (std::vector<Stone>& list)
{
    const auto n = list.size();

    if (n == 0)
        return;

    // A single stone goes to the middle, as n - 1 would divide by 0.
    if (n == 1)
    {
        list[0].x = list[0].y = 0.5f;
        return;
    }

    std::vector<size_t> order (n);
    const auto rank = [&] (auto measure, auto assign)
    {
        std::iota (order.begin(), order.end(), size_t { 0 });
        std::sort (order.begin(), order.end(), [&] (size_t a, size_t b) { return measure (list[a]) < measure (list[b]); });

        for (size_t r = 0; r < n; ++r)
            assign (list[order[r]], (float) r / (float) (n - 1));
    };

    rank ([] (const Stone& s) { return s.brightness; }, [] (Stone& s, float v) { s.x = v; });
    rank ([] (const Stone& s) { return s.punch; }, [] (Stone& s, float v) { s.y = v; });
}
}
