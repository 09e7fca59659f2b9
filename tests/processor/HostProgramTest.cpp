// A VST3 host's programs against a restored state. The framework's VST3 wrapper
// passes on a value the processor announces on the message thread at once; one
// announced from the host's own thread waits in the wrapper until the host's next
// processed block, and one announced while the host restores a state is dropped.
// Ardour reopens a session by setting the program of the last preset it loaded,
// then restoring the state, both from its own thread, before any block: a preset
// loaded there would reach the host after the state and be written back over it.
#include "processor/VeskTolvaneProcessor.h"

#include "engine/params/ParamTable.h"
#include "engine/presets/FactoryPresets.h"
#include "tests/support/FactoryPresetIndex.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace
{
namespace host_program_test
{
using namespace vesk::tolvane;
using namespace std::chrono_literals;

namespace
{
// The host's view of the parameters as the VST3 wrapper keeps it (see above).
struct Vst3Host : juce::AudioProcessorListener
{
    std::map<int, float> seen, waiting;
    std::atomic<bool> restoring { false };
    std::mutex lock;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        if (restoring)
            return;
        const std::lock_guard<std::mutex> guard (lock);
        (juce::MessageManager::getInstance()->isThisTheMessageThread() ? seen : waiting)[index] = value;
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    // One processed block: what waited reaches the host, which then hands its view
    // back to the processor, as Ardour does with the values its controls hold.
    void runBlock (VeskTolvaneProcessor& processor)
    {
        juce::AudioBuffer<float> buffer (2, 256);
        buffer.clear();
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);

        std::map<int, float> view;
        {
            const std::lock_guard<std::mutex> guard (lock);
            for (const auto& [index, value] : waiting)
                seen[index] = value;
            waiting.clear();
            view = seen;
        }
        restoring = true;
        for (const auto& [index, value] : view)
            processor.getParameters()[index]->setValueNotifyingHost (value);
        restoring = false;
    }

    float seenPlain (const VeskTolvaneProcessor& processor, int row)
    {
        const std::lock_guard<std::mutex> guard (lock);
        const auto& parameter = *processor.params[(size_t) row];
        const auto found = seen.find (parameter.getParameterIndex());
        return found == seen.end() ? processor.raw[(size_t) row]->load() : parameter.convertFrom0to1 (found->second);
    }
};

// Processors made in its scope are the VST3 wrapper's.
struct AsVst3
{
    AsVst3() { juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3); }
    ~AsVst3() { juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined); }
};

// Runs `work` on a thread of the host's own while the message thread turns.
void onHostThread (const std::function<void()>& work)
{
    std::atomic<bool> done { false };
    std::thread host ([&] { work(); done = true; });
    vesk::test::pumpUntil ([&] { return done.load(); }, 30000ms);
    host.join();
}

using vesk::test::factoryPresetIndex;

// Values that went to the host and back, normalised, keep their plain value to a few ulps.
bool near (float a, float b)
{
    return std::abs (a - b) <= 1.0e-4f * std::max (1.0f, std::abs (b));
}

void setPlain (VeskTolvaneProcessor& processor, int row, float value)
{
    auto& parameter = *processor.params[(size_t) row];
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
}
}

TEST (HostProgram, ASessionReopensAsSavedAfterTheProgramOfItsLastPreset)
{
    const int coal = factoryPresetIndex ("Coal Seam");
    ASSERT_GE (coal, 0);
    const float presetPitch = getFactoryPresets()[(size_t) coal].values[param::pitch];
    ASSERT_NE (presetPitch, 7.0f);

    // A preset, then a change of one's own, saved.
    juce::MemoryBlock saved;
    {
        VeskTolvaneProcessor session;
        session.loadFactoryPreset (coal);
        setPlain (session, param::pitch, 7.0f);
        session.getStateInformation (saved);
    }

    // Ardour's order, and the other one some hosts use: the state, then its program.
    for (const bool programFirst : { true, false })
    {
        SCOPED_TRACE (programFirst ? "program, then state" : "state, then program");
        const AsVst3 vst3;
        VeskTolvaneProcessor reopened;
        reopened.prepareToPlay (48000.0, 256);
        Vst3Host host;
        reopened.addListener (&host);

        onHostThread ([&]
        {
            if (programFirst)
                reopened.setCurrentProgram (coal);
            host.restoring = true;
            reopened.setStateInformation (saved.getData(), (int) saved.getSize());
            host.restoring = false;
            if (! programFirst)
                reopened.setCurrentProgram (reopened.getCurrentProgram());
        });

        // The host plays on; the processor's timer runs in between.
        for (int block = 0; block < 3; ++block)
        {
            host.runBlock (reopened);
            vesk::test::pumpFor (150ms);
        }

        EXPECT_PRED2 (near, host.seenPlain (reopened, param::pitch), 7.0f);
        EXPECT_PRED2 (near, reopened.raw[param::pitch]->load(), 7.0f);
        EXPECT_EQ (reopened.getCurrentProgram(), coal);
        EXPECT_EQ (reopened.presetName, "Coal Seam");
        reopened.removeListener (&host);
    }
}

TEST (HostProgram, AProgramSetFromTheHostsThreadBeforeAnyBlockIsLoadedOnceItPlaysOrSaves)
{
    const int coal = factoryPresetIndex ("Coal Seam");
    ASSERT_GE (coal, 0);
    const auto& preset = getFactoryPresets()[(size_t) coal];
    ASSERT_NE (preset.values[param::size], getParamSpec (param::size).defaultValue);

    const AsVst3 vst3;
    {
        // Saved at once: the state holds the program.
        VeskTolvaneProcessor fresh;
        juce::MemoryBlock saved;
        onHostThread ([&]
        {
            fresh.setCurrentProgram (coal);
            fresh.getStateInformation (saved);
        });
        VeskTolvaneProcessor copy;
        copy.setStateInformation (saved.getData(), (int) saved.getSize());
        EXPECT_FLOAT_EQ (copy.raw[param::size]->load(), preset.values[param::size]);
        EXPECT_EQ (copy.getCurrentProgram(), coal);
    }

    VeskTolvaneProcessor fresh;
    fresh.prepareToPlay (48000.0, 256);
    Vst3Host host;
    fresh.addListener (&host);
    onHostThread ([&] { fresh.setCurrentProgram (coal); });
    EXPECT_EQ (fresh.getCurrentProgram(), coal);

    host.runBlock (fresh);
    EXPECT_TRUE (vesk::test::pumpUntil ([&] { return near (fresh.raw[param::size]->load(), preset.values[param::size]); }));
    host.runBlock (fresh);
    EXPECT_PRED2 (near, host.seenPlain (fresh, param::size), preset.values[param::size]);
    EXPECT_PRED2 (near, host.seenPlain (fresh, param::density), preset.values[param::density]);
    EXPECT_EQ (fresh.presetName, "Coal Seam");
    fresh.removeListener (&host);
}
// The VST3 wrapper reads the current program from a host's thread (its program
// parameter) while the message thread restores a state and with it the program:
// ThreadSanitizer reports an access that is not safe from any thread.
TEST (HostProgram, TheCurrentProgramIsReadFromAHostsThreadWhileStatesAreRestored)
{
    const int coal = factoryPresetIndex ("Coal Seam");
    ASSERT_GT (coal, 0);

    VeskTolvaneProcessor processor;
    juce::MemoryBlock atCoal, atInit;
    processor.loadFactoryPreset (coal);
    processor.getStateInformation (atCoal);
    processor.loadFactoryPreset (0);
    processor.getStateInformation (atInit);

    const int programs = processor.getNumPrograms();
    std::atomic<bool> restoring { true };
    std::atomic<int> reads { 0 }, outOfRange { 0 };

    std::thread host ([&]
    {
        while (restoring.load())
        {
            const int program = processor.getCurrentProgram();
            outOfRange += program < 0 || program >= programs ? 1 : 0;
            ++reads;
        }
    });

    // Until the host has read the program many times over, however slowly it runs.
    for (int round = 0; round < 20 || reads.load() < 100; ++round)
        for (const auto* state : { &atCoal, &atInit })
            processor.setStateInformation (state->getData(), (int) state->getSize());

    restoring = false;
    host.join();
    EXPECT_EQ (outOfRange.load(), 0);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
}
} // namespace host_program_test
}
