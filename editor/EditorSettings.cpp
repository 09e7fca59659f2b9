#include "editor/EditorSettings.h"

#include "files/ConfigFolder.h"
#include "files/NumberText.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace vesk::tolvane::editor
{
juce::PropertiesFile::Options settingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "VESK TOLVANE";
    options.folderName = "Quendral";
    options.filenameSuffix = "settings";
    options.osxLibrarySubFolder = "Application Support";
    return options;
}

juce::File settingsFile()
{
   #if JUCE_LINUX || JUCE_BSD
    const auto options = settingsOptions();
    const auto fileName = options.applicationName + "." + options.filenameSuffix;
    return userConfigFolder().getChildFile (options.folderName).getChildFile (fileName);
   #else
    return settingsOptions().getDefaultFile();
   #endif
}

juce::File oldSettingsFile()
{
    const auto options = settingsOptions();
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory)
        .getChildFile (options.folderName)
        .getChildFile (options.applicationName + "." + options.filenameSuffix);
}

std::unique_ptr<SettingsFile> openSettings()
{
    const auto file = settingsFile();

   #if JUCE_LINUX || JUCE_BSD
    const auto old = oldSettingsFile();

    if (moveFromEarlierPlace (old, file))
    {
        // The old folder goes too once nothing else is in it.
        const auto oldFolder = old.getParentDirectory();
        if (oldFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories) == 0)
            oldFolder.deleteFile();
    }
   #endif

    // Every change is saved at once by the editor; the delay only catches one that was not.
    return std::make_unique<SettingsFile> (file, settingsOptions().millisecondsBeforeSaving);
}

float storedScale (const juce::PropertySet& settings)
{
    const auto scale = (float) vesk::tolvane::numberFromText (settings.getValue ("scale", "1"));

    // A mangled file must not give the window a size that makes no sense.
    if (std::isnan (scale))
        return minScale;

    return juce::jlimit (minScale, maxScale, scale);
}

Skin storedSkin (const juce::PropertySet& settings)
{
    return settings.getIntValue ("skin", 1) != 0 ? Skin::noche : Skin::vesk;
}

juce::Point<int> windowSizeFor (float scale)
{
    return { juce::roundToInt (1000.0f * scale), juce::roundToInt (864.0f * scale) };
}
}
