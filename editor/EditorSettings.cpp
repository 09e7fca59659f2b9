#include "editor/EditorSettings.h"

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

float storedScale (const juce::PropertiesFile& settings)
{
    const auto scale = (float) settings.getDoubleValue ("scale", 1.0);

    // A mangled file must not give the window a size that makes no sense.
    if (std::isnan (scale))
        return minScale;

    return juce::jlimit (minScale, maxScale, scale);
}

Skin storedSkin (const juce::PropertiesFile& settings)
{
    return settings.getIntValue ("skin", 1) != 0 ? Skin::noche : Skin::vesk;
}

juce::Point<int> windowSizeFor (float scale)
{
    return { juce::roundToInt (1000.0f * scale), juce::roundToInt (864.0f * scale) };
}
}
