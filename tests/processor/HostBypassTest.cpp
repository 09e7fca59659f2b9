// The VST3's bypass is the processor's own (processor/HostBypass.h): the host sees
// the same switch as from the framework's VST3 wrapper, and the processor passes a
// bypassed block over itself and keeps the switch in its state, as the wrapper did.
#include "processor/VeskTolvaneProcessor.h"

#include "engine/params/ParamIndex.h"
#include "tests/processor/StateBlocks.h"
#include "tests/support/PageEndBytes.h"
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

// What the framework's VST3 wrapper appended to every state while the bypass was
// its own: 8 zero bytes, a value tree holding "Bypass" (bytes 16 to 44), the tree's
// size, "JUCEPrivateData".
juce::MemoryBlock previousTrailer (bool bypassed)
{
    juce::ValueTree privateData ("JUCEPrivateData");
    privateData.setProperty ("Bypass", bypassed, nullptr);
    juce::MemoryOutputStream out;
    out.writeInt64 (0);
    privateData.writeToStream (out);
    out.writeInt64 ((juce::int64) out.getDataSize() - 8);
    out << "JUCEPrivateData";
    return out.getMemoryBlock();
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

    // A state that holds no switch, with nothing after it (saved by another format), plays.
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

TEST (HostBypass, AStateOfAnEarlierBuildTakesTheSwitchFromTheTrailerTheWrapperKeptItIn)
{
    // An earlier build's state holds no switch of its own (as the LV2's does not).
    auto earlier = makeProcessor (juce::AudioProcessor::wrapperType_LV2);
    earlier->presetName = "EARLIER";
    const auto state = save (*earlier);
    const auto ownState = save (*makeProcessor (juce::AudioProcessor::wrapperType_VST3));

    const juce::MemoryBlock emptyTrailer ("\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0JUCEPrivateData", 31);
    const auto damagedSize = [] (juce::MemoryBlock trailer)
    {
        trailer[trailer.getSize() - 16] ^= 0x40;
        return trailer;
    };
    const auto damagedTree = [] (juce::MemoryBlock trailer)
    {
        trailer[20] ^= 0x01;
        return trailer;
    };

    const struct
    {
        const char* what;
        const juce::MemoryBlock& state;
        juce::MemoryBlock after;
        bool bypassedBefore, expected;
    } cases[] {
        { "bypassed", state, previousTrailer (true), false, true },
        { "playing", state, previousTrailer (false), true, false },
        { "no trailer, and nothing readable after the state", state, {}, true, false },
        { "the empty trailer the wrapper writes now", state, emptyTrailer, true, false },
        { "its size damaged", state, damagedSize (previousTrailer (true)), false, false },
        { "its value tree damaged", state, damagedTree (previousTrailer (true)), false, false },
        { "cut short", state, juce::MemoryBlock (previousTrailer (true).getData(), 40), false, false },
        { "after a state that holds its own switch, off", ownState, previousTrailer (true), true, false },
    };

    for (const auto& c : cases)
    {
        const auto processor = makeProcessor (juce::AudioProcessor::wrapperType_VST3);
        processor->getBypassParameter()->setValueNotifyingHost (c.bypassedBefore ? 1.0f : 0.0f);

        // The wrapper hands the processor its state alone; the trailer follows it,
        // and the end of readable memory follows that.
        juce::MemoryBlock whole (c.state);
        whole.append (c.after.getData(), c.after.getSize());
        const vesk::test::PageEndBytes placed (whole.getData(), whole.getSize());
        processor->setStateInformation (placed.data(), (int) c.state.getSize());

        EXPECT_EQ (isBypassed (*processor), c.expected) << c.what;
        EXPECT_EQ (processor->presetName, &c.state == &state ? "EARLIER" : "INIT") << c.what;
    }

    // The other formats have no switch to take from it.
    const auto lv2 = makeProcessor (juce::AudioProcessor::wrapperType_LV2);
    juce::MemoryBlock whole (state);
    whole.append (previousTrailer (true).getData(), previousTrailer (true).getSize());
    lv2->setStateInformation (whole.getData(), (int) state.getSize());
    EXPECT_EQ (lv2->presetName, "EARLIER");
    EXPECT_EQ (save (*lv2), state);
}
}
}
