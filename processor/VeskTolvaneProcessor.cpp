#include "processor/VeskTolvaneProcessor.h"

#include "engine/params/ParamTable.h"
#include "engine/presets/FactoryPresets.h"
#include "engine/sounds/FactoryThread.h" // thread slots
#include "files/KeptPath.h" // sample-folder map
#include "pad/PadTargets.h" // pad engine
#include "processor/HostBypass.h"
#include "processor/HostValues.h"
#include "processor/MessageThreadCall.h"

#include <vector>

using namespace vesk::tolvane;

namespace
{
// The side thread's jobs.
enum SideJob
{
    timerJob = 0,
    padJob = 1
};
}

VeskTolvaneProcessor::VeskTolvaneProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      state (*this, nullptr, "VESK_TOLVANE", createLayout()),
      hostBypass (makeHostBypass (wrapperType))
{
    rng.setSeedRandomly();

    for (int row = 0; row < kNumParams; ++row)
    {
        const auto& id = getParamSpec (row).id;
        params[(size_t) row] = state.getParameter (id);
        raw[(size_t) row] = state.getRawParameterValue (id);
        jassert (params[(size_t) row] != nullptr && raw[(size_t) row] != nullptr);
    }

    for (int row = 0; row < kNumParams; ++row)
    {
        const float initial = getParamSpec (row).defaultValue;
        values[(size_t) row] = initial;
        heardValues[(size_t) row].store (initial, std::memory_order_relaxed);
    }

    // ==== the host's thread: construction ====
    {
        auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
        const bool onMessageThread = messageManager != nullptr && messageManager->isThisTheMessageThread();
        // A VST3 is made on its host's thread, while the framework's messages run on
        // a thread of their own unless another instance's window moved them there.
        ownMessageThread.store (wrapperType == wrapperType_VST3 && (! onMessageThread || messagesOnOwnThread()));

        side = std::make_unique<SideThread> (std::array<std::function<void()>, SideThread::numJobs> {
            [this] { workForTheMessageThread ([this] { timerWork(); }); },   // timerJob
            [this] { workForTheMessageThread ([this] { padEngine->tick(); }); } // padJob
        });
    }
    // ==== end the host's thread: construction ====

    // ==== pad engine: construction ====
    // Before the MIDI map, which links the pad's axes.
    padEngine = std::make_unique<vesk::pad::Engine> (
        state, vesk::pad::makePadSetup (params, getUserPresetFolder().getParentDirectory().getChildFile ("Pad Templates.xml"),
                                        moveHistory));

    padEngine->tickElsewhere = [this]
    {
        if (wrapperType != wrapperType_VST3 || ! messagesOnOwnThread())
            return false;

        side->ask (padJob);
        return true;
    };
    // ==== end pad engine: construction ====

    // ==== MIDI map: construction ====
    {
        std::vector<juce::RangedAudioParameter*> targets (params.begin(), params.end());

        for (const auto* axis : { "padX", "padY", "padZ", "padW" })
            targets.push_back (state.getParameter (axis));

        auto links = std::make_unique<vesk::MidiMap> (std::move (targets), "VESK TOLVANE");
        links->loadDefault();
        midiMap = std::move (links);
    }
    // ==== end MIDI map: construction ====

    // ==== thread slots: construction ====
    putThread (0, makeFactoryThread (engine.sampleRate));
    // ==== end thread slots: construction ====

    // ==== sample-folder map: construction ====
    {
        // Only a full path counts: anything else in the file means no folder. So
        // does a path an earlier build took that a session could not keep (the
        // framework reads a file that is no UTF-8 as Windows-1252: another path).
        const auto remembered = rememberedMapFolder();
        map.setFolder (juce::File::isAbsolutePath (remembered) && pathIsKept (juce::File (remembered)) ? juce::File (remembered)
                                                                                                     : juce::File());
    }
    // ==== end sample-folder map: construction ====

    startTimer (100);
}

VeskTolvaneProcessor::~VeskTolvaneProcessor()
{
    // No timer work may run while the members below go, on the side thread either.
    stopTimer();
    side->stop();
}

//==============================================================================
void VeskTolvaneProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    midiScratch.ensureSize ((size_t) midiScratchBytes);

    for (size_t row = 0; row < values.size(); ++row)
    {
        const float current = raw[row]->load (std::memory_order_relaxed);
        values[row] = current;
        heardValues[row].store (current, std::memory_order_relaxed);
    }

    collectReadyTake();

    engine.prepare (sampleRate, maximumExpectedSamplesPerBlock);
    setLatencySamples (0);

    // The LV2 wrapper prepares the processor as it makes it, once it listens.
    announceEveryValue (*this);
}

void VeskTolvaneProcessor::collectReadyTake()
{
    // ==== thread slots: ready take ====
    collectTakeBeforePrepare();
    // ==== end thread slots: ready take ====
}

//==============================================================================
juce::AudioProcessorEditor* VeskTolvaneProcessor::createEditor()
{
    return makeEditor != nullptr ? makeEditor (*this) : nullptr;
}

//==============================================================================
int VeskTolvaneProcessor::getNumPrograms()
{
    return (int) getFactoryPresets().size();
}

int VeskTolvaneProcessor::getCurrentProgram()
{
    const int held = heldProgram.load();
    return held >= 0 ? held : factory.load();
}

void VeskTolvaneProcessor::setCurrentProgram (int index)
{
    if (index < 0 || index >= getNumPrograms())
        return;

    const auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    const bool fromHostThread = messageManager != nullptr && ! messageManager->isThisTheMessageThread();

    // Hosts may call this from their own thread; the undo history and the preset
    // identity belong to the message thread.
    callOnMessageThread ([this, index, fromHostThread]
    {
        // The VST3 wrapper passes values announced from a host's thread on to the
        // host only with its next block, and drops those announced while the host
        // restores a state. Ardour reopens a session by setting the program of the
        // last preset loaded there and then restoring the state, from its own
        // thread, before any block: a preset loaded now would reach the host after
        // the state and be written back over it, losing every change made since.
        if (fromHostThread && wrapperType == wrapperType_VST3 && ! hostHasPlayed.load())
        {
            heldProgram.store (index == factory ? -1 : index);
            return;
        }

        heldProgram.store (-1);

        workUntold ([this, index]
        {
            if (index != factory)
                loadFactoryPreset (index);
        });

        announceEveryValue (*this);
    });
}

void VeskTolvaneProcessor::loadHeldProgram()
{
    const int program = heldProgram.exchange (-1);

    if (program >= 0 && program != factory)
        loadFactoryPreset (program);
}

const juce::String VeskTolvaneProcessor::getProgramName (int index)
{
    const auto& presets = getFactoryPresets();

    if ((size_t) (unsigned int) index >= presets.size())
        return {};

    return presets[(size_t) index].name;
}

//==============================================================================
bool VeskTolvaneProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();

    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;

    return in == out;
}

//==============================================================================
void VeskTolvaneProcessor::timerCallback()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (messageManager == nullptr || ! messageManager->isThisTheMessageThread())
        return;

    const bool own = wrapperType == wrapperType_VST3 && messagesOnOwnThread();
    ownMessageThread.store (own);

    if (own)
    {
        side->ask (timerJob);
        return;
    }

    tellHostFromMessageThread();
    timerWork();
}

void VeskTolvaneProcessor::timerWork()
{
    if (hostHasPlayed.load() && heldProgram.load() >= 0)
        loadHeldProgram();

    runMidi();

    // ==== thread slots: timer ====
    tidyThreads();
    pollRecording();
    // ==== end thread slots: timer ====
}
