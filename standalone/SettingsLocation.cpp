/*
 * Builds the current and the earlier path of the settings file from the app's name, and opens the
 * current one once any earlier file has been moved.
 */
#include "standalone/SettingsLocation.h"

#include "files/ConfigFolder.h"

namespace vesk::tolvane::standalone
{
juce::File standaloneLocation (const juce::String& applicationName)
{
    return userConfigFolder().getChildFile (applicationName + ".settings");
}

juce::File earlierStandaloneLocation (const juce::String& applicationName)
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory)
        .getChildFile (".config")
        .getChildFile (applicationName + ".settings");
}

std::unique_ptr<SettingsFile> openStandaloneSettings (const juce::String& applicationName, int millisecondsBeforeSaving)
{
    const auto file = standaloneLocation (applicationName);

    // ~/.config itself stays, whatever else is in it.
    moveFromEarlierPlace (earlierStandaloneLocation (applicationName), file);

    // The constructor reads the file at once, so a move made after it would leave the app with
    // defaults.
    return std::make_unique<SettingsFile> (file, millisecondsBeforeSaving);
}
}
