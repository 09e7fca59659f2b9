// A factory preset's place in the list, found by its name; -1 when there is none.
#pragma once

#include "engine/presets/FactoryPresets.h"

namespace vesk::test
{
inline int factoryPresetIndex (const juce::String& name)
{
    const auto& presets = vesk::tolvane::getFactoryPresets();
    for (size_t i = 0; i < presets.size(); ++i)
        if (presets[i].name == name)
            return (int) i;
    return -1;
}
}
