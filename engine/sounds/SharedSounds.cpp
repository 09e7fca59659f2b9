#include "engine/sounds/SharedSounds.h"

#include "engine/sounds/SampleLoader.h"
#include "files/FileStamp.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace vesk::tolvane
{
namespace
{
// What tells one file's sound from another's: its path, and the stamp of what lies
// there now. A file rewritten, copied over or moved over since gets another stamp,
// even with the old length and modification time, and is decoded anew.
struct FileIdentity
{
    juce::String path;
    FileStamp stamp;

    bool operator== (const FileIdentity& other) const
    {
        return stamp == other.stamp && path == other.path;
    }
};

std::optional<FileIdentity> identityOf (const juce::File& file)
{
    if (const auto stamp = stampOf (file))
        return FileIdentity { file.getFullPathName(), *stamp };

    return std::nullopt;
}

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
    const auto before = identityOf (file);
    const auto readStart = juce::Time::currentTimeMillis() / 1000;

    // What cannot be told apart from a later file is read for this caller alone.
    if (! before.has_value())
        return loadSampleFile (file, formats, shouldStop);

    if (auto known = registry().find (*before))
        return ownedBy (std::move (known));

    auto sound = loadSampleFile (file, formats, shouldStop);

    if (sound == nullptr)
        return {};

    // A file that changed while it was read is not what `before` names, and one
    // whose stamp a later version could have too may be followed by one: either is
    // handed out, not shared.
    if (identityOf (file) != before || ! tellsLaterVersionsApart (before->stamp, readStart))
        return sound;

    return ownedBy (registry().publish (*before, std::move (sound)));
}
}
