#include "editor/EditorSettings.h"

#include "files/ConfigFolder.h"
#include "files/NumberText.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace vesk::tolvane::editor
{
std::unique_ptr<SettingsFile> openSettings()
{
    const auto file = editorSettingsFile();

   #if JUCE_LINUX || JUCE_BSD
    const auto old = earlierEditorSettingsFile();

    if (moveFromEarlierPlace (old, file))
    {
        // The old folder goes too once nothing else is in it.
        const auto oldFolder = old.getParentDirectory();
        if (oldFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories) == 0)
            oldFolder.deleteFile();
    }
   #endif

    // Every change is saved at once by the editor; the delay only catches one that was not.
    return std::make_unique<SettingsFile> (file, editorSettingsOptions().millisecondsBeforeSaving);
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
