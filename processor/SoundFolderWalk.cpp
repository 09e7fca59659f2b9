#include "processor/SoundFolderWalk.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>
#include <set>
#include <utility>

namespace vesk::tolvane
{
namespace
{
using DirectoryId = std::pair<dev_t, ino_t>;

struct DirectoryCloser
{
    void operator() (DIR* directory) const { closedir (directory); }
};
}

std::optional<std::vector<juce::File>> collectSoundFiles (const juce::File& folder,
                                                         const juce::String& extensions,
                                                         int limit,
                                                         const std::function<bool()>& shouldStop)
{
    std::vector<juce::File> found;
    std::set<DirectoryId> entered;
    std::vector<juce::String> toVisit;

    struct stat info {};

    if (::stat (folder.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISDIR (info.st_mode))
        return found;

    entered.insert ({ info.st_dev, info.st_ino });
    toVisit.push_back (folder.getFullPathName());

    while (! toVisit.empty() && (int) found.size() < limit)
    {
        const auto path = toVisit.back();
        toVisit.pop_back();

        const std::unique_ptr<DIR, DirectoryCloser> directory (opendir (path.toRawUTF8()));

        if (directory == nullptr)
            continue;

        std::vector<juce::String> inside;

        while (const auto* entry = readdir (directory.get()))
        {
            if (shouldStop())
                return std::nullopt;

            const juce::String name (juce::CharPointer_UTF8 (entry->d_name));

            if (name == "." || name == "..")
                continue;

            const auto childPath = path.endsWithChar ('/') ? path + name : path + "/" + name;

            if (::stat (childPath.toRawUTF8(), &info) != 0)
                continue; // a dangling link, or gone since the listing

            if (S_ISDIR (info.st_mode))
            {
                if (entered.insert ({ info.st_dev, info.st_ino }).second)
                    inside.push_back (childPath);
            }
            else if (S_ISREG (info.st_mode))
            {
                const juce::File file (childPath);

                if (file.hasFileExtension (extensions))
                {
                    found.push_back (file);

                    if ((int) found.size() >= limit)
                        break;
                }
            }
        }

        // Depth first, sub-folders in the order they were listed.
        toVisit.insert (toVisit.end(), inside.rbegin(), inside.rend());
    }

    return found;
}
}
