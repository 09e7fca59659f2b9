#include "files/ConfigFolder.h"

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

    return earlier.moveFileTo (now);
}
}
