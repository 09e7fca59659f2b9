// The processor's shores: the stored set, its undoable changes, and the crossing
// step of the audio block.
#include "processor/VeskTolvaneProcessor.h"

#include "engine/params/ParamTable.h"
#include "processor/StepName.h"

#include <algorithm>
#include <cmath>

using namespace vesk::tolvane;

namespace
{
// Swaps the whole set of stored shores as one undoable action.
class ShoresSwap : public juce::UndoableAction
{
public:
    ShoresSwap (VeskTolvaneProcessor& ownerIn, const VeskTolvaneProcessor::ShoreSet& beforeIn, const VeskTolvaneProcessor::ShoreSet& afterIn)
        : owner (&ownerIn), before (beforeIn), after (afterIn)
    {
    }

    bool perform() override
    {
        owner->putShores (after);
        return true;
    }

    bool undo() override
    {
        owner->putShores (before);
        return true;
    }

private:
    VeskTolvaneProcessor* owner;
    VeskTolvaneProcessor::ShoreSet before;
    VeskTolvaneProcessor::ShoreSet after;
};
}

void VeskTolvaneProcessor::crossShores (int numSamples, double bpm, bool useHost, double hostPpq) noexcept
{
    if (! isToggleOn (values[param::ondrelOn]))
    {
        ferry.mirror (values);
        return;
    }

    for (size_t row = 0; row < home.size(); ++row)
        home[row] = params[row]->convertTo0to1 (values[row]);

    // The engine's rate, like every other duration of the block.
    vesk::ondrel::Ferry::Clock clock;
    clock.numSamples = numSamples;
    clock.sampleRate = engine.sampleRate;
    clock.bpm = bpm;
    clock.useHost = useHost;
    clock.hostPosition = hostPpq;
    ferry.cross (values, home, crossed, clock);

    // Kept rows are never written, so they stay the knobs' own values bit for bit.
    for (size_t row = 0; row < crossed.size(); ++row)
        if (ferry.kinds[row] != vesk::ondrel::Ferry::keep)
            values[row] = params[row]->convertFrom0to1 (crossed[row]);
}

void VeskTolvaneProcessor::putShores (const ShoreSet& set)
{
    shores = set;
    shores[0].reset();

    // Shores come from files and presets: nothing that is not a number may reach
    // the ferry, nor be stored again.
    for (auto& shore : shores)
        if (shore.has_value())
            for (size_t row = 0; row < shore->values.size(); ++row)
                if (! std::isfinite (shore->values[row]))
                    shore->values[row] = getParamSpec ((int) row).defaultValue;

    for (size_t slot = 1; slot < shores.size(); ++slot)
    {
        if (! shores[slot].has_value())
        {
            ferry.publish ((int) slot, nullptr);
            continue;
        }

        vesk::ondrel::Ferry::Normalised normalised {};
        for (size_t row = 0; row < normalised.size(); ++row)
            normalised[row] = params[row]->convertTo0to1 (shores[slot]->values[row]);

        ferry.publish ((int) slot, normalised.data());
    }
}

void VeskTolvaneProcessor::changeShores (const ShoreSet& set, const juce::String& label)
{

    undoManager.beginNewTransaction (stepName (label));
    undoManager.perform (new ShoresSwap (*this, shores, set));
}

juce::StringArray VeskTolvaneProcessor::applyReset (const juce::StringArray& parts)
{

    auto next = currentValues();
    for (size_t row = 0; row < next.size(); ++row)
        if (parts.contains (partOf ((int) row)))
            next[row] = getParamSpec ((int) row).defaultValue;

    const bool anyShore = std::any_of (shores.begin(), shores.end(), [] (const auto& shore) { return shore.has_value(); });
    const bool emptyShores = anyShore && parts.contains ("SHORES");

    juce::StringArray done;
    for (const auto& part : parts)
        if (part != "SHORES" || emptyShores)
            done.add (part);

    if (done.isEmpty())
        return done;

    setValues (next, stepName ("RESET  " + done.joinIntoString (" ")));

    if (emptyShores)
        undoManager.perform (new ShoresSwap (*this, shores, ShoreSet {}));

    return done;
}
