// A host parameter that takes from outside only what it can hold: a value is
// kept to the normalised range, and one that is no number at all (NaN, an
// infinity) leaves the parameter as it was. The framework's parameter classes
// store what they are given (a switch keeps 2 or NaN, a float keeps NaN and
// reports it back to the host), and their setters are private, so the framework's
// parameter is held inside and reached through its public base; everything else
// (range, steps, texts, defaults, label) is the inner parameter's own.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace vesk::tolvane
{
class HostParameter final : public juce::RangedAudioParameter
{
public:
    // Takes over `inner`, which no processor may own already; the id, name and
    // attributes are the inner parameter's.
    explicit HostParameter (std::unique_ptr<juce::RangedAudioParameter> inner);

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;

    int getNumSteps() const override;
    bool isDiscrete() const override;
    bool isBoolean() const override;

    juce::String getText (float normalisedValue, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;
    juce::StringArray getAllValueStrings() const override;

    const juce::NormalisableRange<float>& getNormalisableRange() const override;

private:
    const juce::AudioProcessorParameter& held() const noexcept { return *inner; }
    juce::AudioProcessorParameter& held() noexcept { return *inner; }

    const std::unique_ptr<juce::RangedAudioParameter> inner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostParameter)
};
}
