/*
 * Collects the files with the wanted extensions under a folder and its sub-folders, up to a limit.
 * The walk keeps its own stack of paths instead of recursing, and a set of the folders already met
 * keeps linked folders from being walked twice. A root that is no folder gives an empty result,
 * while a stop gives no result at all, so the caller can tell the two apart.
 */
#include "processor/SoundFolderWalk.h"

#include "files/DocumentText.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>
#include <set>
#include <string>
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

juce::String textOf (const std::string& path)
{
    return juce::String::fromUTF8 (path.data(), (int) path.size());
}
}

std::optional<FoundSounds> collectSoundFiles (const juce::File& folder,
                                              const juce::String& extensions,
                                              int limit,
                                              const std::function<bool()>& shouldStop)
{
    FoundSounds found;
    std::set<DirectoryId> entered;

    // Paths are joined as bytes: the framework's strings would read bytes that
    // are no UTF-8 as other characters and name files that are not there.
    std::vector<std::string> toVisit;

    struct stat info {};
    const std::string root (folder.getFullPathName().toRawUTF8());

    if (::stat (root.c_str(), &info) != 0 || ! S_ISDIR (info.st_mode))
        return found;

    entered.insert ({ info.st_dev, info.st_ino });
    toVisit.push_back (root);

    while (! toVisit.empty() && (int) found.files.size() < limit)
    {
        const auto path = toVisit.back();
        toVisit.pop_back();

        const std::unique_ptr<DIR, DirectoryCloser> directory (opendir (path.c_str()));

        // A folder that cannot be opened is skipped and the walk goes on.
        if (directory == nullptr)
            continue;

        std::vector<std::string> inside;

        while (const auto* entry = readdir (directory.get()))
        {
            // Asked at each entry, so a huge folder can be left midway; what was found so far is
            // dropped.
            if (shouldStop())
                return std::nullopt;

            const std::string name (entry->d_name);

            if (name == "." || name == "..")
                continue;

            const auto childPath = (! path.empty() && path.back() == '/') ? path + name : path + "/" + name;

            // stat follows links, so a link counts as the file or folder it points to.
            if (::stat (childPath.c_str(), &info) != 0)
                continue; // a dangling link, or gone since the listing

            if (S_ISDIR (info.st_mode))
            {
                // Marked when listed, not when visited, so a folder reached by two links is queued
                // once and a link back to a parent ends here.
                if (entered.insert ({ info.st_dev, info.st_ino }).second)
                    inside.push_back (childPath);

                continue;
            }

            if (! S_ISREG (info.st_mode))
                continue;

            const auto text = textOf (childPath);

            if (! documentCarriesWhole (text))
            {
                // Only files with a wanted extension are counted, and they do not use up the
                // limit.
                if (juce::File (readableText (text)).hasFileExtension (extensions))
                    ++found.passedOver;

                continue;
            }

            const juce::File file (text);

            if (file.hasFileExtension (extensions))
            {
                found.files.push_back (file);

                // Leaves this folder's listing; the outer loop then ends on the same test.
                if ((int) found.files.size() >= limit)
                    break;
            }
        }

        // Depth first, sub-folders in the order they were listed.
        toVisit.insert (toVisit.end(), inside.rbegin(), inside.rend());
    }

    return found;
}
}
