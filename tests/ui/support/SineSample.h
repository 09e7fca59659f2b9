#pragma once
// A short named sine sound with its overview made, for the views to draw.
#include "engine/sounds/Sample.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <memory>

namespace vesk::test
{
inline std::shared_ptr<const vesk::tolvane::Sample> makeSineSample (const juce::String& name, float loudness)
{
    auto sound = std::make_shared<vesk::tolvane::Sample>();
    sound->audio.setSize (1, 4800);
    for (int i = 0; i < 4800; ++i)
        sound->audio.setSample (0, i, loudness * std::sin (0.05f * (float) i));
    sound->name = name;
    sound->computeOverview();
    return sound;
}
}
