#include "files/KeptPath.h"

#include "files/DocumentText.h"

#include <string>

namespace vesk::tolvane
{
bool pathIsKept (const juce::File& file)
{
    return documentCarriesWhole (file.getFullPathName());
}

juce::String whyPathIsNotKept (const juce::File& file)
{
    // Cut at the last separator as bytes: that is where the file system cuts it.
    const std::string path (file.getFullPathName().toRawUTF8());
    const auto above = path.substr (0, path.rfind ('/'));

    if (documentCarriesWhole (juce::String::fromUTF8 (above.data(), (int) above.size())))
        return "A SESSION CANNOT KEEP ITS NAME: RENAME IT";

    return "A SESSION CANNOT KEEP THE NAME OF A FOLDER ABOVE IT: RENAME THAT FOLDER";
}
}
