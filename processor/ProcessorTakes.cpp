// Recording into a thread slot: arming the engine's recorder, and turning a
// finished recording into a WAV take in "Takes" that goes into the slot as an
// undo step.
#include "processor/VeskTolvaneProcessor.h"

#include "processor/MessageThreadCall.h"
#include "processor/TakeFile.h"

#include <algorithm>

using namespace vesk::tolvane;

namespace
{
// The recorder drops takes this short by itself; shorter than this after trimming
// means nothing was really heard.
constexpr int kLongestDroppedTake = 64;
constexpr int kLongestUnheardTake = 255;

// A stop keeps what the recorder holds from this many frames on.
constexpr int kShortestKeptTake = 65;
}

void VeskTolvaneProcessor::startRecording (int slot, bool fromInput)
{
    recordSlot = juce::jlimit (0, Engine::numThreads - 1, slot);
    recordFromInput = fromInput;
    engine.recordCommand.store (fromInput ? Engine::recordInput : Engine::recordPlayed, std::memory_order_release);
    recordCommandPending = true;

    say ("RECORD  |  THREAD " + juce::String (recordSlot + 1) + "  |  "
         + (fromInput ? "WAITING FOR SOUND ON THE INPUT (PRESS AGAIN TO STOP)"
                      : "DRAG ACROSS THE MAP: WHAT YOU HEAR IS RECORDED"));
}

void VeskTolvaneProcessor::pollRecording()
{
    if (recordSlot < 0)
        return;

    if (recordCommandPending)
    {
        // Until the engine has taken the command, an idle recorder means "not started yet".
        if (engine.recordCommand.load (std::memory_order_acquire) != Engine::recordNone)
            return;

        recordCommandPending = false;

        // The engine stores its new state just after taking the command: look again next tick.
        if (engine.recordState.load (std::memory_order_acquire) == Engine::recordIdle)
            return;
    }

    const int recorder = engine.recordState.load (std::memory_order_acquire);

    if (recorder == Engine::recordReady)
    {
        if (auto take = takeFromRecorder())
            finishTake (std::move (*take));
    }
    else if (recorder == Engine::recordIdle)
    {
        recordSlot = -1; // cancelled, or stopped before anything was kept
    }
}

void VeskTolvaneProcessor::collectTakeBeforePrepare()
{
    const int recorder = engine.recordState.load();

    if (recorder != Engine::recordRunning && recorder != Engine::recordReady)
        return;

    // The armed slot is the timer's too: the take is looked at and taken over on the
    // message thread only, so the two can never collect the same take.
    callOnMessageThread ([this]
    {
        // No block is processed while the engine is prepared, so a take still running
        // is ended here as a stop would end it, rather than lost with the old buffers.
        if (recordSlot >= 0 && engine.recordState.load() == Engine::recordRunning
            && engine.recordLength.load() >= kShortestKeptTake)
            engine.recordState.store (Engine::recordReady);

        if (auto take = takeFromRecorder())
            finishTake (std::move (*take));
    });
}

std::optional<VeskTolvaneProcessor::Take> VeskTolvaneProcessor::takeFromRecorder()
{
    if (recordSlot < 0 || engine.recordState.load (std::memory_order_acquire) != Engine::recordReady)
        return std::nullopt;

    Take take;
    take.slot = recordSlot;
    take.fromInput = recordFromInput;
    take.sampleRate = engine.sampleRate;
    recordSlot = -1;

    const auto capacity = (int) std::min (engine.recordLeft.size(), engine.recordRight.size());
    take.recorded = juce::jlimit (0, capacity, engine.recordLength.load (std::memory_order_acquire));

    if (take.recorded > kLongestDroppedTake)
        take.audio = trimTake (engine.recordLeft.data(), engine.recordRight.data(), take.recorded, take.sampleRate);

    // The recorder is the engine's again.
    engine.recordState.store (Engine::recordIdle, std::memory_order_release);
    return take;
}

void VeskTolvaneProcessor::finishTake (Take take)
{
    if (take.recorded <= kLongestDroppedTake)
        return;

    const int length = take.audio.getNumSamples();

    if (length <= kLongestUnheardTake)
    {
        say ("RECORD  |  NOTHING WAS HEARD");
        return;
    }

    const auto folder = getUserPresetFolder().getParentDirectory().getChildFile ("Takes");
    const auto stamp = juce::Time::getCurrentTime().formatted ("%Y-%m-%d %H.%M.%S");
    const auto file = folder.getNonexistentChildFile ((take.fromInput ? "INPUT " : "MAP ") + stamp, ".wav", true);
    const auto save = writeTakeFile (file, take.audio, take.sampleRate);

    auto sound = std::make_shared<Sample>();
    sound->audio = std::move (take.audio);
    sound->sampleRate = take.sampleRate;
    sound->name = file.getFileNameWithoutExtension();
    sound->path = file.getFullPathName();
    sound->computeOverview();

    const auto slotName = "THREAD " + juce::String (take.slot + 1);
    swapThread (take.slot, sound, slotName + "  " + sound->name);

    // An unsaved take plays on, but a state can only name its file: reopening the
    // session would find nothing there, and the user must know that now.
    say ("RECORD  |  " + slotName + "  |  " + juce::String ((double) length / take.sampleRate, 1) + " S  |  "
         + (save.saved ? "KEPT IN TAKES, UNDO TAKES IT BACK"
                       : "NOT SAVED  |  " + save.problem + "  |  IT WILL NOT COME BACK WHEN THE SESSION IS REOPENED"));
}
