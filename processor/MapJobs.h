// The map's two kinds of background work: scanning a folder and loading one stone.
#pragma once

#include "processor/Map.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

namespace vesk::tolvane
{
// Walks the folder, measures the opening of every sound file and publishes the
// stones, forty files at a time and at the end, unless a newer folder was set.
class Map::ListenJob final : public juce::ThreadPoolJob
{
public:
    ListenJob (Map& owner, const juce::File& folderToScan, int generationMadeUnder);

    JobStatus runJob() override;

    // The stone for one file, or nothing when the file is unreadable, too short
    // or silent, or when `shouldStop` ends the reading. Only regular files are opened.
    static std::optional<Stone> listen (const juce::File& file, juce::AudioFormatManager& formats,
                                        const std::function<bool()>& shouldStop = {});

private:
    bool isStale() const;
    bool publish (std::vector<Stone> list);

    Map& map;
    const juce::File folder;
    const int generation;
};

// Loads one stone's sound into the cache, unless a newer folder was set.
class Map::LoadJob final : public juce::ThreadPoolJob
{
public:
    LoadJob (Map& owner, int stoneIndex, const juce::File& stoneFile, int generationMadeUnder);

    JobStatus runJob() override;

private:
    Map& map;
    const int index;
    const juce::File file;
    const int generation;
};

// Gives the calling pool thread the map's name where the system shows it.
void nameMapThread();
}
