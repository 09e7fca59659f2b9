#include "processor/VeskTolvaneProcessor.h"

#include "editor/VeskTolvaneEditor.h"

VeskTolvaneProcessor::VeskTolvaneProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
}

VeskTolvaneProcessor::~VeskTolvaneProcessor() = default;

void VeskTolvaneProcessor::prepareToPlay (double, int) {}

void VeskTolvaneProcessor::releaseResources() {}

bool VeskTolvaneProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto& out = layouts.getMainOutputChannelSet();
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;
    return layouts.getMainInputChannelSet() == out;
}

void VeskTolvaneProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    buffer.clear();
    midi.clear();
}

juce::AudioProcessorEditor* VeskTolvaneProcessor::createEditor()
{
    return new VeskTolvaneEditor (*this);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VeskTolvaneProcessor();
}
