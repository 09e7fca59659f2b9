// The sample-folder map: every sound file of a chosen folder, measured in the
// background and laid out by the brightness and the punch of its opening.
#pragma once

#include "engine/sounds/Sample.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace vesk::tolvane
{
// Where the map's folder is remembered between runs ("Map Folder.txt").
juce::File settingsFile();

// The path that file holds, trimmed; empty when there is none, or when it is no
// UTF-8 (the framework would read it as Windows-1252, naming another folder).
juce::String rememberedMapFolder();

class Map
{
public:
    struct Stone
    {
        juce::File file;
        float brightness = 0.0f; // first-difference energy over energy of the opening
        float punch = 0.0f;      // crest factor, weighted by the first 30 ms
        float seconds = 0.0f;    // the whole file
        float x = 0.0f;          // rank of brightness, 0..1
        float y = 0.0f;          // rank of punch, 0..1
    };

    class ListenJob;
    class LoadJob;

    static constexpr int maxFiles = 3000;
    static constexpr int publishEvery = 40;
    static constexpr int cacheLimit = 48;
    static constexpr const char* threadName = "VESK TOLVANE map";
    static constexpr const char* extensions = "wav;aif;aiff;flac;ogg;mp3;m4a;caf";

    Map();
    ~Map();

    // Points the map at a folder (an empty path for none) and starts its scan.
    // The same folder, in any case, is not scanned again while it has stones.
    // A folder that is not there is still taken: it may be on a disk not mounted
    // yet, and the user's choice must outlive that.
    void setFolder (const juce::File& f);

    // The folder is set but no folder is there (deleted, renamed, or on a disk
    // not mounted), as last found by setFolder. Message thread only.
    bool folderMissing() const noexcept { return missing; }

    // Indices of the n stones nearest to (x, y), nearest first; ties go to the
    // lower index.
    std::vector<int> nearestN (float x, float y, int n) const;

    // Queues loads for the given stones that are neither cached nor loading, then
    // trims the cache to cacheLimit, never dropping a stone just asked for.
    void preload (const std::vector<int>& indices);

    // Sets every stone's x and y to its rank of brightness and of punch.
    static void spread (std::vector<Stone>& stones);

    juce::File folder; // written by setFolder only, on the message thread
    juce::AudioFormatManager listenFormats;
    juce::AudioFormatManager loadFormats;
    juce::CriticalSection loadLock; // one load at a time
    juce::CriticalSection lock;     // guards stones, cache and pending
    std::vector<Stone> stones;
    std::map<int, std::shared_ptr<const Sample>> cache;
    std::set<int> pending;
    std::atomic<int> scanned { 0 };
    std::atomic<int> total { 0 };
    std::atomic<int> passedOver { 0 }; // sound files of the current scan whose path a session could not keep
    std::atomic<bool> ready { true };
    std::atomic<int> generation { 0 };

    // Declared last so that it is destroyed first: its threads have ended before
    // any container its jobs write to goes away.
    juce::ThreadPool pool { 2 };

private:
    bool missing = false;

    JUCE_DECLARE_NON_COPYABLE (Map)
};
}
