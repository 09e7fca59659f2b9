// Where a test puts the files it makes: a folder inside the process's own temporary home. The framework's
// temporary folder is one shared folder on Linux, where suites running side by side would meet.
#pragma once

#include <juce_core/juce_core.h>

namespace vesk::test
{
inline juce::File scratchFolder()
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("scratch");
    folder.createDirectory();
    return folder;
}
}
