#include "engine/SharedSounds.h"

#include "engine/SampleLoader.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace vesk::tolvane
{
namespace
{
// What tells one file's sound from another's: a file rewritten in place changes
// its size or its modification time, and is decoded anew.
struct FileIdentity
{
    juce::String path;
    juce::int64 size = -1;
    juce::int64 modified = 0;

    static FileIdentity of (const juce::File& file)
    {
        return { file.getFullPathName(), file.getSize(), file.getLastModificationTime().toMilliseconds() };
    }

    bool operator== (const FileIdentity& other) const
    {
        return size == other.size && modified == other.modified && path == other.path;
    }
};

// The sounds loaded so far, held weakly: the registry never keeps a sound alive.
class Registry
{
public:
    std::shared_ptr<const Sample> find (const FileIdentity& identity)
    {
        const std::scoped_lock lock (mutex);

        for (const auto& [known, sound] : entries)
            if (known == identity)
                return sound.lock();

        return {};
    }

    // The sound that stands for `identity` from now on: one that another load put
    // there meanwhile wins, so that every holder shares the same copy.
    std::shared_ptr<const Sample> publish (const FileIdentity& identity, std::shared_ptr<const Sample> sound)
    {
        const std::scoped_lock lock (mutex);

        entries.erase (std::remove_if (entries.begin(), entries.end(), [] (const auto& entry) { return entry.second.expired(); }),
                       entries.end());

        for (const auto& [known, held] : entries)
            if (known == identity)
                if (auto existing = held.lock())
                    return existing;

        entries.emplace_back (identity, sound);
        return sound;
    }

private:
    std::mutex mutex;
    std::vector<std::pair<FileIdentity, std::weak_ptr<const Sample>>> entries;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

// An owner count of the caller's own over `shared`: the audio is freed when the
// last of all these counts ends.
std::shared_ptr<const Sample> ownedBy (std::shared_ptr<const Sample> shared)
{
    auto keeper = std::make_shared<std::shared_ptr<const Sample>> (std::move (shared));
    const auto* sound = keeper->get();
    return { std::move (keeper), sound };
}
}

std::shared_ptr<const Sample> loadSharedSampleFile (const juce::File& file, juce::AudioFormatManager& formats,
                                                    const std::function<bool()>& shouldStop)
{
    const auto before = FileIdentity::of (file);

    if (auto known = registry().find (before))
        return ownedBy (std::move (known));

    auto sound = loadSampleFile (file, formats, shouldStop);

    if (sound == nullptr)
        return {};

    // A file that changed while it was read is not what `before` names: it is
    // handed out, not shared.
    if (! (FileIdentity::of (file) == before))
        return sound;

    return ownedBy (registry().publish (before, std::move (sound)));
}
}
