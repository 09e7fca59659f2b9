#include "processor/Vst3HostEdits.h"

#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <utility>

namespace vesk::tolvane
{
namespace
{
// The wrapper passes its host's IComponentHandler as the FUnknown it derives from
// alone, so the pointer is that handler's.
Steinberg::Vst::IComponentHandler* asHandler (Steinberg::FUnknown* unknown)
{
    return static_cast<Steinberg::Vst::IComponentHandler*> (unknown);
}

// The id the wrapper gives the parameter in its host: the hash of its id, its top
// bit cleared (the framework's default of JUCE_USE_STUDIO_ONE_COMPATIBLE_PARAMETERS,
// which this build keeps).
Steinberg::Vst::ParamID vst3Id (const juce::AudioProcessorParameterWithID& parameter)
{
    return (Steinberg::Vst::ParamID) parameter.getParameterID().hashCode() & 0x7fffffffu;
}
}

Vst3HostEdits::~Vst3HostEdits()
{
    setHandler (nullptr);
}

void Vst3HostEdits::setHandler (Steinberg::FUnknown* newHandler)
{
    if (newHandler != nullptr)
        newHandler->addRef();

    Steinberg::FUnknown* old = nullptr;

    {
        const juce::ScopedLock hold (lock);
        old = std::exchange (handler, newHandler);
    }

    if (old != nullptr)
        old->release();
}

bool Vst3HostEdits::tell (const juce::AudioProcessorParameterWithID& parameter, float normalisedValue) const
{
    const juce::ScopedLock hold (lock);

    if (handler == nullptr)
        return false;

    asHandler (handler)->performEdit (vst3Id (parameter), (Steinberg::Vst::ParamValue) normalisedValue);
    return true;
}
}
