// The LV2 bundle for Ardour: its URI, and making Ardour find it.
#pragma once

#include <juce_core/juce_core.h>

namespace vesk::test
{
// The URI hosts know the plug-in by.
inline const juce::String lv2PluginUri { "https://quendral.example/plugins/vesk-tolvane" };

// Points LV2_PATH at the build's bundle, keeping the system folder where the LV2
// classes are described.
void pointLv2PathAtTheBuild();
}
