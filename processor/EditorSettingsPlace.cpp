/*
 * Gives the name, format and paths of the editor's settings file. The two path functions take
 * their names from editorSettingsOptions, so changing the folder or suffix there moves the current
 * and the earlier path together.
 */
#include "processor/EditorSettingsPlace.h"

#include "files/ConfigFolder.h"

namespace vesk::tolvane
{
juce::PropertiesFile::Options editorSettingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "VESK TOLVANE";
    options.folderName = "Quendral";
    options.filenameSuffix = "settings";
    options.osxLibrarySubFolder = "Application Support";
    return options;
}

juce::File editorSettingsFile()
{
   #if JUCE_LINUX || JUCE_BSD
    const auto options = editorSettingsOptions();
    // The suffix is stored without its dot, so the dot is added here.
    const auto fileName = options.applicationName + "." + options.filenameSuffix;
    return userConfigFolder().getChildFile (options.folderName).getChildFile (fileName);
   #else
    return editorSettingsOptions().getDefaultFile();
   #endif
}

juce::File earlierEditorSettingsFile()
{
    const auto options = editorSettingsOptions();
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory)
        .getChildFile (options.folderName)
        .getChildFile (options.applicationName + "." + options.filenameSuffix);
}
}
