#include "files/ConfigFolder.h"

#include "files/FileSizeLimit.h"

#include <cstdio>

namespace vesk::tolvane
{
juce::File userConfigFolder()
{
    const auto configHome = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});

    // The XDG base directory rules ignore a relative path here.
    if (juce::File::isAbsolutePath (configHome))
        return juce::File (configHome);

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config");
}

bool moveFromEarlierPlace (const juce::File& earlier, const juce::File& now)
{
    if (earlier == now || ! earlier.existsAsFile() || now.exists() || ! now.getParentDirectory().createDirectory())
        return false;

    // The framework copies a file it cannot rename (onto another disk): a copy past
    // the file-size limit would end the process, so that one is only renamed.
    if (! fitsFileSizeLimit (earlier.getSize()))
        return ::rename (earlier.getFullPathName().toRawUTF8(), now.getFullPathName().toRawUTF8()) == 0;

    return earlier.moveFileTo (now);
}
}
