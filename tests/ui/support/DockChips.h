// The names of the RANDOM dock's chips that are ticked, in the dock's order.
#pragma once

#include "ui/RandomDock.h"

namespace vesk::test
{
inline juce::StringArray ticked (const tolvane::ui::RandomDock& dock)
{
    juce::StringArray names;
    for (const auto& chip : dock.chipButtons)
        if (chip->getToggleState())
            names.add (chip->name);
    return names;
}
}
