/*
 * Wraps a framework parameter so that incoming values are filtered before they are stored.
 * Identity and attributes are copied into the base class once, at construction, while value, step,
 * text and range queries are forwarded to the inner parameter on every call.
 */
#include "parameters/HostParameter.h"

#include <cmath>

namespace vesk::tolvane
{
namespace
{
// The version hint travels with the id; built from the id alone, the outer parameter would report
// a hint of 0.
juce::ParameterID heldId (const juce::RangedAudioParameter& inner)
{
    return { inner.paramID, inner.getVersionHint() };
}

juce::AudioProcessorParameterWithIDAttributes heldAttributes (const juce::AudioProcessorParameter& inner)
{
    return juce::AudioProcessorParameterWithIDAttributes()
        .withLabel (inner.getLabel())
        .withCategory (inner.getCategory())
        .withMeta (inner.isMetaParameter())
        .withAutomatable (inner.isAutomatable())
        .withInverted (inner.isOrientationInverted());
}
}

// The base class is initialised before the member, so the pointer is still full while its id, name
// and attributes are read. It must not be null.
HostParameter::HostParameter (std::unique_ptr<juce::RangedAudioParameter> parameter)
    : juce::RangedAudioParameter (heldId (*parameter), parameter->name, heldAttributes (*parameter)),
      inner (std::move (parameter))
{
}

float HostParameter::getValue() const { return held().getValue(); }

void HostParameter::setValue (float newValue)
{
    // Runs on the audio thread too (MIDI controllers, host automation): no
    // allocation, no lock.
    if (! std::isfinite (newValue))
        return;

    // 1.5 is stored as 1 and -0.2 as 0. The finite test has to come first, since jlimit would let
    // NaN through and turn an infinity into an end of the range.
    held().setValue (juce::jlimit (0.0f, 1.0f, newValue));
}

float HostParameter::getDefaultValue() const { return held().getDefaultValue(); }

int HostParameter::getNumSteps() const { return held().getNumSteps(); }
bool HostParameter::isDiscrete() const { return held().isDiscrete(); }
bool HostParameter::isBoolean() const { return held().isBoolean(); }

juce::String HostParameter::getText (float normalisedValue, int maximumLength) const
{
    return held().getText (normalisedValue, maximumLength);
}

float HostParameter::getValueForText (const juce::String& text) const { return held().getValueForText (text); }

juce::StringArray HostParameter::getAllValueStrings() const { return held().getAllValueStrings(); }

// Goes to inner directly because held() returns the plainer base type, which has no range.
const juce::NormalisableRange<float>& HostParameter::getNormalisableRange() const { return inner->getNormalisableRange(); }
}
