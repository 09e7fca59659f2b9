// The VST3's bypass is the processor's own (processor/HostBypass.h): the host sees
// the same switch as from the framework's VST3 wrapper, and the processor passes a
// bypassed block over itself and keeps the switch in its state, as the wrapper did.
#include "processor/VeskTolvaneProcessor.h"

#include "engine/params/ParamIndex.h"
#include "tests/processor/StateBlocks.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace
{
namespace host_bypass_test
{
using namespace vesk::tolvane;
using Wrapper = juce::AudioProcessor::WrapperType;

namespace
{
std::unique_ptr<VeskTolvaneProcessor> makeProcessor (Wrapper type)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (type);
    auto processor = std::make_unique<VeskTolvaneProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return processor;
}

using vesk::test::restore;
using vesk::test::save;

bool isBypassed (const VeskTolvaneProcessor& processor)
{
    return processor.getBypassParameter()->getValue() >= 0.5f;
}

// A stereo block of a tone on the input, with a note.
void fillBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, int block)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (channel, i, 0.25f * (float) std::sin (0.01 * (block * buffer.getNumSamples() + i) + channel));

    midi.clear();
    midi.addEvent (juce::MidiMessage::noteOn (1, 60 + block % 12, (juce::uint8) 100), 0);
}
}

TEST (HostBypass, OnlyTheVst3HasOneOutsideTheParametersUnderTheHostIdItsWrapperGaveIt)
{
    const struct
    {
        const char* what;
        Wrapper type;
        bool hasOne;
    } cases[] {
        { "VST3", juce::AudioProcessor::wrapperType_VST3, true },
        { "LV2", juce::AudioProcessor::wrapperType_LV2, false },
        { "standalone", juce::AudioProcessor::wrapperType_Standalone, false },
        { "no wrapper", juce::AudioProcessor::wrapperType_Undefined, false },
    };

    for (const auto& c : cases)
    {
        const auto processor = makeProcessor (c.type);
        auto* bypass = processor->getBypassParameter();
        EXPECT_EQ (bypass != nullptr, c.hasOne) << c.what;
        EXPECT_EQ (processor->getParameters().size(), kNumParams + 4) << c.what;

        if (bypass == nullptr)
            continue;

        EXPECT_FALSE (processor->getParameters().contains (bypass));
        const auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*> (bypass);
        ASSERT_NE (withId, nullptr);
        // The wrapper's own bypass had the fixed host id 'byps'; the processor's
        // gets the hash of its id.
        EXPECT_EQ ((juce::uint32) withId->paramID.hashCode(), 0x62797073u);
        EXPECT_EQ (bypass->getName (100), "Bypass");
        EXPECT_TRUE (bypass->isBoolean());
        EXPECT_TRUE (bypass->isAutomatable());
        EXPECT_EQ (bypass->getDefaultValue(), 0.0f);
        EXPECT_FALSE (isBypassed (*processor));

        // A value from the host that is no number leaves the switch as it was.
        bypass->setValueNotifyingHost (1.0f);
        bypass->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());
        EXPECT_EQ (bypass->getValue(), 1.0f);
    }
}

TEST (HostBypass, ABypassedBlockPassesTheInputOverUntouchedAndAllocatesNothing)
{
    const auto processor = makeProcessor (juce::AudioProcessor::wrapperType_VST3);
    processor->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512), input (2, 512);
    juce::MidiBuffer midi;
    midi.ensureSize (256);

    ASSERT_NE (processor->getBypassParameter(), nullptr);
    processor->getBypassParameter()->setValueNotifyingHost (1.0f);

    for (int block = 0; block < 20; ++block)
    {
        fillBlock (buffer, midi, block);
        input.makeCopyOf (buffer);
        size_t allocations = 0;
        {
            const vesk::test::AllocationCounter counter;
            processor->processBlock (buffer, midi);
            allocations = counter.count();
        }
        EXPECT_EQ (allocations, 0u) << "block " << block;

        for (int channel = 0; channel < 2; ++channel)
            ASSERT_EQ (std::memcmp (buffer.getReadPointer (channel), input.getReadPointer (channel), 512 * sizeof (float)), 0)
                << "block " << block;
    }

    // Switched back, the same blocks are the plug-in's sound again.
    processor->getBypassParameter()->setValueNotifyingHost (0.0f);
    bool changed = false;

    for (int block = 0; block < 20 && ! changed; ++block)
    {
        fillBlock (buffer, midi, block);
        input.makeCopyOf (buffer);
        processor->processBlock (buffer, midi);

        for (int channel = 0; channel < 2; ++channel)
            changed = changed || std::memcmp (buffer.getReadPointer (channel), input.getReadPointer (channel), 512 * sizeof (float)) != 0;
    }

    EXPECT_TRUE (changed);
}

TEST (HostBypass, TheStateKeepsTheSwitchWhilePresetsAndTheOtherFormatsKnowNothingOfIt)
{
    const auto bypassed = makeProcessor (juce::AudioProcessor::wrapperType_VST3);
    ASSERT_NE (bypassed->getBypassParameter(), nullptr);
    bypassed->getBypassParameter()->setValueNotifyingHost (1.0f);
    const auto bypassedState = save (*bypassed);
    EXPECT_FALSE (bypassed->makeStateTree().hasProperty ("bypass"));

    const auto reopened = makeProcessor (juce::AudioProcessor::wrapperType_VST3);
    restore (*reopened, bypassedState);
    EXPECT_TRUE (isBypassed (*reopened));

    // Nor does it reach the parameters' own state, where presets come from.
    EXPECT_FALSE (reopened->state.state.hasProperty ("bypass"));
    EXPECT_FALSE (reopened->makeStateTree().hasProperty ("bypass"));

    // A state that holds no switch (saved by another format or an earlier build) plays.
    const auto lv2 = makeProcessor (juce::AudioProcessor::wrapperType_LV2);
    const auto lv2State = save (*lv2);
    EXPECT_FALSE (juce::String::fromUTF8 (static_cast<const char*> (lv2State.getData()) + 8, (int) lv2State.getSize() - 8)
                      .contains ("bypass"));
    restore (*reopened, lv2State);
    EXPECT_FALSE (isBypassed (*reopened));

    // The other formats take a VST3's state and leave its switch out.
    restore (*lv2, bypassedState);
    EXPECT_FALSE (lv2->state.state.hasProperty ("bypass"));
    EXPECT_EQ (save (*lv2), lv2State);
}
}
}
