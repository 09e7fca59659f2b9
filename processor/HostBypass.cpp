#include "processor/HostBypass.h"

#include "parameters/HostParameter.h"

namespace vesk::tolvane
{
std::unique_ptr<juce::AudioProcessorParameter> makeHostBypass (juce::AudioProcessor::WrapperType wrapper)
{
    if (wrapper != juce::AudioProcessor::wrapperType_VST3)
        return {};

    // As every parameter a host sets: a value that is no number leaves it as it was.
    return std::make_unique<HostParameter> (
        std::make_unique<juce::AudioParameterBool> (juce::ParameterID { hostBypassId, 1 }, "Bypass", false));
}
}
