#include "editor/PressStart.h"

namespace vesk::tolvane::editor
{
namespace
{
// The press now held down, as the time it went down; none when no button is down.
std::optional<juce::Time> pressHeld()
{
    for (const auto& source : juce::Desktop::getInstance().getMouseSources())
        if (source.isDragging()) // a button is held down
            return source.getLastMouseDownTime();

    return std::nullopt;
}
}

PressStart::PressStart (const VeskTolvaneProcessor& processorIn) : processor (processorIn)
{
    for (auto* parameter : processor.params)
        parameter->addListener (this);
}

PressStart::~PressStart()
{
    for (auto* parameter : processor.params)
        parameter->removeListener (this);
}

std::optional<ParamValues> PressStart::take (juce::Time downTime)
{
    std::optional<ParamValues> values;

    if (taken.has_value() && takenFor == downTime)
        values = taken;

    taken.reset();
    return values;
}

void PressStart::parameterGestureChanged (int, bool starting)
{
    // Gestures also open on the pad's timer and from hosts; only those that
    // a press opens on the message thread count, and only its first one.
    if (! starting || ! juce::MessageManager::existsAndIsCurrentThread())
        return;

    const auto held = pressHeld();

    if (! held.has_value() || (taken.has_value() && takenFor == *held))
        return;

    taken = current();
    takenFor = *held;
}
}
