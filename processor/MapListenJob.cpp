/*
 * Turns a folder into stones on a pool thread. The job collects and sorts the sound files, reads
 * up to two seconds of each, measures them, and publishes a growing list, so the map fills while
 * the scan still runs. It carries the generation it was made under and compares it with the map's
 * between files, while reading and again before the swap; on a mismatch it stops. Stones gather in
 * the job's own list, and publish takes the map's lock only to exchange containers.
 */
#include "processor/MapJobs.h"

#include "files/SoundFileOpen.h"
#include "processor/OpeningMeasures.h"
#include "processor/SoundFolderWalk.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vesk::tolvane
{
namespace
{
constexpr double kOpeningSeconds = 2.0;
}

Map::ListenJob::ListenJob (Map& owner, const juce::File& folderToScan, int generationMadeUnder)
    : juce::ThreadPoolJob ("listen"), map (owner), folder (folderToScan), generation (generationMadeUnder)
{
}

bool Map::ListenJob::isStale() const
{
    return shouldExit() || map.generation.load() != generation;
}

std::optional<Map::Stone> Map::ListenJob::listen (const juce::File& file, juce::AudioFormatManager& formats,
                                                 const std::function<bool()>& shouldStop)
{
    // Opened and checked exactly as the loader does: regular files only, without
    // blocking, the header walked before the decoder sees it.
    auto opened = openSoundFile (file, formats, kOpeningSeconds, shouldStop);

    if (! opened)
        return std::nullopt;

    const double rate = opened.reader->sampleRate;
    const auto opening = (int) opened.frames;
    juce::AudioBuffer<float> first (1, opening);
    first.clear();
    opened.allowFrames (opening); // the whole opening at once: two seconds at most

    if (! opened.reader->read (&first, 0, opening, 0, true, false) || opened.wasCut())
        return std::nullopt;

    auto* samples = first.getWritePointer (0);

    // measureOpening needs finite samples: one NaN or infinity would spoil the sums for the whole
    // file, so such samples count as zero.
    for (int i = 0; i < opening; ++i)
        if (! std::isfinite (samples[i]))
            samples[i] = 0.0f;

    const auto measures = measureOpening (samples, opening, rate);

    if (! measures)
        return std::nullopt;

    Stone stone;
    stone.file = file;
    stone.brightness = measures->brightness;
    stone.punch = measures->punch;
    // The length comes from the whole file, not the opening: 441000 frames at 44100 Hz give 10
    // seconds.
    stone.seconds = (float) ((double) opened.wholeFrames / rate);
    return stone;
}

juce::ThreadPoolJob::JobStatus Map::ListenJob::runJob()
{
    nameMapThread();

    auto collected = collectSoundFiles (folder, Map::extensions, Map::maxFiles, [this] { return isStale(); });

    if (! collected)
        return jobHasFinished;

    auto& files = collected->files;
    // A stable sort, so paths that differ only in case keep the order in which they were
    // collected.
    std::stable_sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
                      { return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0; });

    map.passedOver = collected->passedOver;
    map.total = (int) files.size();
    std::vector<Stone> found;

    for (const auto& file : files)
    {
        if (isStale())
            return jobHasFinished;

        if (auto stone = listen (file, map.listenFormats, [this] { return isStale(); }))
            found.push_back (std::move (*stone));

        if (isStale())
            return jobHasFinished;

        if (++map.scanned % Map::publishEvery == 0)
        {
            // Ranks change as more files arrive, so a copy is spread and given away while found
            // keeps growing.
            auto copy = found;
            Map::spread (copy);

            if (! publish (std::move (copy)))
                return jobHasFinished;
        }
    }

    Map::spread (found);

    if (publish (std::move (found)))
        map.ready = true;

    return jobHasFinished;
}

bool Map::ListenJob::publish (std::vector<Stone> list)
{
    // The replaced stones and sounds are freed after the lock is released.
    std::map<int, std::shared_ptr<const Sample>> oldCache;
    const juce::ScopedLock sl (map.lock);

    if (map.generation.load() != generation)
        return false;

    // The keys of cache and pending are indices into stones. Another folder's list has other files
    // at the same indices, so the old entries must go in the same locked step.
    map.stones.swap (list);
    oldCache.swap (map.cache);
    map.pending.clear();
    return true;
}
}
