// What an LV2 host is told of values nobody changed: under the LV2 wrapper, every
// parameter's value as the processor is made, restored or given a factory preset,
// told without an undo step or a change to the state; under any other wrapper,
// where a told value counts as the user's edit, nothing.
#include "processor/VeskTolvaneProcessor.h"

#include "engine/params/ParamIndex.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace
{
namespace host_values_test
{
namespace
{
struct Ear : juce::AudioProcessorListener
{
    std::map<int, float> values;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { values[index] = value; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
};

std::unique_ptr<VeskTolvaneProcessor> makeUnder (juce::AudioProcessor::WrapperType type)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (type);
    auto processor = std::make_unique<VeskTolvaneProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return processor;
}

void expectEveryValueTold (VeskTolvaneProcessor& processor, const Ear& ear)
{
    const auto& parameters = processor.getParameters();
    EXPECT_EQ ((int) ear.values.size(), parameters.size());
    for (auto* parameter : parameters)
    {
        const auto found = ear.values.find (parameter->getParameterIndex());
        ASSERT_NE (found, ear.values.end()) << parameter->getName (64);
        EXPECT_FLOAT_EQ (found->second, parameter->getValue()) << parameter->getName (64);
    }
}
}

TEST (HostValues, AnLv2HostIsToldEveryValueWithoutAnUndoStepOrAChange)
{
    // A state with one value away from its default, restored with no history.
    juce::MemoryBlock blob;
    {
        VeskTolvaneProcessor source;
        auto& size = *source.params[(size_t) vesk::tolvane::param::size];
        size.setValueNotifyingHost (size.convertTo0to1 (777.0f));
        source.getStateInformation (blob);
    }
    auto processor = makeUnder (juce::AudioProcessor::wrapperType_LV2);
    processor->setStateInformation (blob.getData(), (int) blob.getSize());
    ASSERT_FALSE (processor->undoManager.canUndo());
    const auto before = processor->state.copyState().toXmlString();

    Ear ear;
    processor->addListener (&ear);

    processor->prepareToPlay (48000.0, 512);
    expectEveryValueTold (*processor, ear);
    auto& size = *processor->params[(size_t) vesk::tolvane::param::size];
    EXPECT_NEAR (size.convertFrom0to1 (size.getValue()), 777.0f, 0.01f);

    ear.values.clear();
    processor->setStateInformation (blob.getData(), (int) blob.getSize());
    expectEveryValueTold (*processor, ear);

    EXPECT_FALSE (processor->undoManager.canUndo());
    EXPECT_EQ (processor->undoManager.getNumActionsInCurrentTransaction(), 0);
    EXPECT_EQ (processor->state.copyState().toXmlString(), before);

    ear.values.clear();
    processor->setCurrentProgram (83);
    expectEveryValueTold (*processor, ear);

    processor->removeListener (&ear);
}

TEST (HostValues, OtherWrappersAreToldOnlyOfChanges)
{
    for (const auto type : { juce::AudioProcessor::wrapperType_VST3, juce::AudioProcessor::wrapperType_Standalone })
    {
        auto processor = makeUnder (type);
        juce::MemoryBlock blob;
        processor->getStateInformation (blob);

        Ear ear;
        processor->addListener (&ear);
        processor->prepareToPlay (48000.0, 512);
        processor->setStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_TRUE (ear.values.empty()) << "wrapper " << (int) type << " was told " << ear.values.size() << " values";
        processor->removeListener (&ear);
    }
}
} // namespace host_values_test
}
