// Whole sets of values, the preset identity and the freeze as named undo steps,
// and the user's preset files.
#include "processor/VeskTolvaneProcessor.h"

#include "engine/params/ParamTable.h"
#include "engine/presets/FactoryPresets.h"
#include "files/NumberText.h"
#include "files/StrictXml.h"
#include "parameters/OneGesture.h"
#include "processor/StepName.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

using namespace vesk::tolvane;

namespace
{
constexpr float changeThreshold = 0.000001f;

// The preset identity as an undo step. The caller has already set the new
// identity, so the undo manager's first perform only arms the step.
class HeldSwap : public juce::UndoableAction
{
public:
    HeldSwap (VeskTolvaneProcessor& ownerIn, const VeskTolvaneProcessor::Held& oldIn, const VeskTolvaneProcessor::Held& newIn)
        : owner (&ownerIn), oldName (oldIn.presetName), oldFactory (oldIn.factory),
          newName (newIn.presetName), newFactory (newIn.factory)
    {
    }

    bool perform() override
    {
        if (first)
        {
            first = false;
            return true;
        }

        owner->presetName = newName;
        owner->factory = newFactory;
        return true;
    }

    bool undo() override
    {
        owner->presetName = oldName;
        owner->factory = oldFactory;
        return true;
    }

private:
    VeskTolvaneProcessor* owner;
    juce::String oldName;
    int oldFactory;
    juce::String newName;
    int newFactory;
    bool first = true;
};

}

ParamValues VeskTolvaneProcessor::currentValues() const
{
    ParamValues current {};
    for (size_t row = 0; row < current.size(); ++row)
        current[row] = params[row]->convertFrom0to1 (params[row]->getValue());
    return current;
}

void VeskTolvaneProcessor::setValues (const ParamValues& newValues, const juce::String& name)
{
    undoManager.beginNewTransaction (name);

    for (size_t row = 0; row < newValues.size(); ++row)
    {
        auto& parameter = *params[row];
        const float current = parameter.convertFrom0to1 (parameter.getValue());

        if (std::abs (newValues[row] - current) > changeThreshold)
            setAsOneGesture (parameter, newValues[row]);
    }

    // The state writes parameter values into its tree, and so into the open
    // transaction, only when it flushes; its own timer would do that later, after
    // the caller's next steps. Copying the state flushes now, so the values join
    // this step rather than a later one (which would leave an immediate undo
    // reverting only what followed them and wipe the redo list).
    state.copyState();
}

void VeskTolvaneProcessor::addHeldStep (const Held& old)
{
    undoManager.perform (new HeldSwap (*this, old, Held { presetName, factory }));
}

void VeskTolvaneProcessor::loadFactoryPreset (int index)
{
    const auto& presets = getFactoryPresets();

    if (index < 0 || (size_t) index >= presets.size())
        return;

    const auto& preset = presets[(size_t) index];
    const Held old { presetName, factory };

    auto next = preset.values;
    const auto keep = [this, &next] (int row) { next[(size_t) row] = raw[(size_t) row]->load(); };

    keep (param::tempo);
    keep (param::mixLock);

    if (isToggleOn (raw[param::mixLock]->load()))
        for (int row = param::mix; row <= param::output; ++row)
            keep (row);

    // "INIT" is the one preset that also resets the freeze, the threads and the crossing.
    if (preset.name != "INIT")
    {
        keep (param::freeze);

        for (int row = param::thread; row <= param::weave; ++row)
            keep (row);

        for (int row = param::ondrelOn; row <= param::ondrelPadY; ++row)
            keep (row);
    }

    setValues (next, stepName ("PRESET  " + preset.name));
    presetName = preset.name;
    factory = index;
    addHeldStep (old);

    original.reset();
    atOriginal = false;
}

void VeskTolvaneProcessor::toggleFreeze()
{
    const bool turnOn = ! isToggleOn (raw[param::freeze]->load());
    undoManager.beginNewTransaction (stepName (turnOn ? "ESCARCHA  ON" : "ESCARCHA  OFF"));
    setAsOneGesture (*params[param::freeze], turnOn ? 1.0f : 0.0f);

    // As in setValues: the change joins its own step now, not whichever is open
    // when the state's timer next writes the tree.
    state.copyState();
}

juce::File VeskTolvaneProcessor::getUserPresetFolder()
{
    return juce::File::getSpecialLocation (juce::File::userMusicDirectory)
        .getChildFile ("Quendral")
        .getChildFile ("VESK TOLVANE")
        .getChildFile ("Presets");
}

std::optional<ParamValues> VeskTolvaneProcessor::filePresetValues (const juce::File& file) const
{
    if (auto read = readPresetFile (file))
        return read->values;

    return {};
}

std::optional<VeskTolvaneProcessor::PresetFileValues> VeskTolvaneProcessor::readPresetFile (const juce::File& file) const
{
    return presetValues (readStrictXmlFile (file).root.get());
}

std::optional<VeskTolvaneProcessor::PresetFileValues> VeskTolvaneProcessor::presetValues (const juce::XmlElement* xml) const
{
    if (xml == nullptr)
        return {};

    const auto tree = juce::ValueTree::fromXml (*xml);

    if (! tree.isValid() || tree.getType() != state.state.getType())
        return {};

    PresetFileValues result;

    for (size_t row = 0; row < result.values.size(); ++row)
        result.values[row] = getParamSpec ((int) row).defaultValue;

    static const juce::Identifier idKey ("id"), valueKey ("value");
    std::array<bool, kNumParams> read {}; // a good value was found for the row

    for (const auto& child : tree)
    {
        if (! child.hasProperty (idKey) || ! child.hasProperty (valueKey))
            continue;

        const int row = findParamIndex (child[idKey].toString());

        if (row < 0)
            continue;

        // A file is outside input: nothing that is not a number may reach the
        // engine, and a number in another form ("0,35" read from its start is 0)
        // is no value the user saved.
        const auto text = child[valueKey].toString();
        const auto value = isNumberAsWritten (text) ? (float) numberFromText (text) : std::numeric_limits<float>::quiet_NaN();

        auto& damaged = result.damagedRows;
        const auto listed = std::find (damaged.begin(), damaged.end(), row);

        if (std::isfinite (value))
        {
            result.values[(size_t) row] = value;
            read[(size_t) row] = true;

            if (listed != damaged.end())
                damaged.erase (listed);
        }
        else if (! read[(size_t) row] && listed == damaged.end())
        {
            damaged.push_back (row); // skipped: the row keeps what it had
        }
    }

    return result;
}
