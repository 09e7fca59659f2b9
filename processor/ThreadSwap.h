// The undo step of a thread slot: the sound it held and the sound it holds now.
#pragma once

#include "engine/sounds/Sample.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <memory>
#include <utility>

namespace vesk::tolvane
{
class ThreadSwap final : public juce::UndoableAction
{
public:
    using Sound = std::shared_ptr<const Sample>;

    ThreadSwap (std::function<void (Sound)> applyToSlot, Sound oldSound, Sound newSound)
        : apply (std::move (applyToSlot)), before (std::move (oldSound)), after (std::move (newSound))
    {
    }

    bool perform() override
    {
        apply (after);
        return true;
    }

    bool undo() override
    {
        apply (before);
        return true;
    }

    int getSizeInUnits() override { return 1; }

private:
    std::function<void (Sound)> apply;
    Sound before;
    Sound after;
};
}
