// The plug-in processor: the hub between host, engine and interface. It owns the
// parameter state with its undo history, the engine, the shore crossing and the
// MIDI map, runs the audio block, and carries the interface's named steps.
#pragma once

#include "engine/Engine.h"
#include "engine/params/ParamIndex.h"
#include "pad/PadEngine.h" // pad engine
#include "parameters/MoveHistory.h"
#include "parameters/ParameterLayout.h"
#include "processor/Ferry.h"
#include "processor/Map.h" // sample-folder map
#include "processor/MidiMap.h"
#include "processor/SideThread.h"
#include "processor/Vst3HostEdits.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector> // thread slots

class VeskTolvaneProcessor : public juce::AudioProcessor,
                             public juce::Timer,
                             public juce::VST3ClientExtensions
{
public:
    // A preset identity: what the top bar shows and what the host's program list reports.
    struct Held
    {
        juce::String presetName;
        int factory = 0;
    };

    // ==== shores & ferry: nested types ====
    // A stored shore: a name and the 75 plain values, in row order.
    struct Shore
    {
        juce::String name;
        vesk::tolvane::ParamValues values {};
    };

    // Slot 0 is shore A, the live knobs, and is always empty; slots 1..7 are B..H.
    using ShoreSet = std::array<std::optional<Shore>, vesk::ondrel::Ferry::numShores>;
    // ==== end shores & ferry: nested types ====

    VeskTolvaneProcessor();
    ~VeskTolvaneProcessor() override;

    //==============================================================================
    const juce::String getName() const override { return "VESK TOLVANE"; }

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}

    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    double getTailLengthSeconds() const override { return 10.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    // How the editor is made. The processor sits below the editor and knows it only
    // through this: the plug-in's entry point sets it before making the first
    // processor, and until then createEditor makes none.
    using EditorMaker = juce::AudioProcessorEditor* (*) (VeskTolvaneProcessor&);
    static inline EditorMaker makeEditor = nullptr;

    int getNumPrograms() override;
    // The factory preset in use, or the one a VST3 host asked for and is held (below).
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int, const juce::String&) override {}

    // ==== plug-in state ====
    // The whole state (PluginState.cpp): parameters, pad setup, preset identity, MIDI
    // links and settings, shores, threads by path and the map folder. Either may be
    // called from a host's thread; the work runs on the message thread.
    void getStateInformation (juce::MemoryBlock& destination) override;
    // Restores a state as written above, as no undo step, and clears the undo
    // history. A blob that is not such a state changes nothing, and says so on the
    // status line. The VST3's bypass goes with the state, outside the parameters' tree.
    void setStateInformation (const void* data, int sizeInBytes) override;

    // A copy of the parameter state's tree (the values, "PAD") with the preset
    // identity: what a user preset file holds. Message thread.
    juce::ValueTree makeStateTree();
    // ==== end plug-in state ====

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // The VST3's own bypass (processor/HostBypass.h says why); null in the other formats.
    juce::AudioProcessorParameter* getBypassParameter() const override { return hostBypass.get(); }

    // The VST3 wrapper hands over its host's component handler (Vst3HostEdits.h).
    void setIComponentHandler (Steinberg::FUnknown* handler) override;

    // Message thread. Where the framework runs its messages on a thread of its own
    // (a VST3 whose window has not been opened), its work goes to the side thread
    // (SideThread.h), since nothing may reach the host from there; otherwise it
    // first tells the host what it was not told, then does the work.
    void timerCallback() override;

    //==============================================================================
    // The layout of `state`: the 75 table rows, then padX, padY, padZ, padW.
    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
    {
        return vesk::tolvane::createParameterLayout();
    }

    //==============================================================================
    // Values, presets and undo steps. Message thread only.

    // The 75 plain values the parameters hold now, in row order.
    vesk::tolvane::ParamValues currentValues() const;

    // All 75 plain values as one undo step named `name` (already made by
    // HistoryPanel::name). Rows within 1e-6 of their current value are left alone.
    void setValues (const vesk::tolvane::ParamValues& newValues, const juce::String& name);

    // Adds the change from `old` to the current preset identity to the open step.
    void addHeldStep (const Held& old);

    // Loads factory preset `index` as one undo step; out of range does nothing.
    void loadFactoryPreset (int index);

    // ESCARCHA on or off as one undo step.
    void toggleFreeze();

    // The random roll of the ticked parts ("THREAD", "DROPS", ...) by `amount`
    // (0..1) as one undo step, and the random dock's memory of it: the values
    // from before a run of rolls (ORIGINAL) and the values rolled.
    void roll (const juce::StringArray& parts, float amount);

    // <music>/Quendral/VESK TOLVANE/Presets (not created here).
    static juce::File getUserPresetFolder();

    // The values a user preset file holds, over the table defaults; empty when
    // the file is missing or damaged, or is not a preset of this program.
    std::optional<vesk::tolvane::ParamValues> filePresetValues (const juce::File& file) const;

    // The same values, with the rows whose value was damaged: no number as the
    // program writes one (a decimal comma, a word, "nan"), or one no float holds.
    // Those rows keep their table defaults; the rest of the preset is read.
    struct PresetFileValues
    {
        vesk::tolvane::ParamValues values {};
        std::vector<int> damagedRows; // in the order the file names them, each once
    };

    std::optional<PresetFileValues> readPresetFile (const juce::File& file) const;

    // ==== shores & ferry: operations ====
    // Audio thread, once per block before the pieces: the crossing rewrites `values`
    // (crossing on) or the ferry follows the knobs (crossing off).
    void crossShores (int numSamples, double bpm, bool useHost, double hostPpq) noexcept;

    // Installs a shore set and hands it to the ferry; no undo step. A value that is
    // not a number becomes its row's default first.
    void putShores (const ShoreSet& set);

    // Replaces the shore set as one undo step named after `label`.
    void changeShores (const ShoreSet& set, const juce::String& label);

    // Resets the rows of the ticked parts ("THREAD", "COLOR", ... and "SHORES") as
    // one undo step; gives back what it reset, empty when nothing.
    juce::StringArray applyReset (const juce::StringArray& parts);
    // ==== end shores & ferry: operations ====

    // ==== MIDI map: operations ====
    // Message thread, from the timer: carries out what the audio thread asked for.
    void runMidi();

    // What a MIDI target is called in menus and status lines; empty for no target.
    juce::String describeMidiTarget (int target) const;

    // "RANDOM", "NEXT PRESET", "PREVIOUS PRESET", "ESCARCHA", "TIDE"; empty otherwise.
    static juce::String getMidiActionName (int action);
    // ==== end MIDI map: operations ====

    // ==== thread slots: operations ====
    // Thread slots, takes and auditions (ProcessorThreads.cpp, ProcessorTakes.cpp). Message thread only.

    // Installs `sound` (empty empties it) into slot 0..4, clamped; no undo step.
    void putThread (int slot, std::shared_ptr<const vesk::tolvane::Sample> sound);

    // Frees the kept sounds that no slot, undo step, audition or anyone else holds.
    void tidyThreads();

    // Puts `sound` into the slot as one undo step named after `label`.
    void swapThread (int slot, std::shared_ptr<const vesk::tolvane::Sample> sound, const juce::String& label);

    // Reads `file` into the slot as one undo step; false, changing nothing, when it cannot be read.
    bool loadThread (const juce::File& file, int slot);

    // The first slot without a sound, or -1.
    int firstEmptyThread() const;

    // Arms a recording into the slot: of the input (from the first sound) or of what the map plays.
    void startRecording (int slot, bool fromInput);

    // From the timer: collects a finished take, or disarms a slot whose recording ended without one.
    void pollRecording();

    // Auditions map stone `stone`; a negative index stops the audition.
    void audition (int stone);

    // Makes `sound` the engine's audition (empty fades it out) and keeps it alive off the audio
    // thread. Whoever installs an audition (the map view's pending one too) goes through this.
    void putAudition (std::shared_ptr<const vesk::tolvane::Sample> sound);

    // The one format manager that thread files are read through: the framework's basic formats,
    // then mp3, m4a and caf.
    static juce::AudioFormatManager& formats();
    // ==== end thread slots: operations ====

    //==============================================================================
    // Members, in the order they are made (which the teardown relies on). The public
    // ones are what the editor and its views read or write directly; the private
    // ones are the processor's own.

    // Status-line sink; set by the editor and emptied by it; called on the message thread only.
    std::function<void (const juce::String&)> onSay;

    // Posts a status line through onSay. With no window open to show it, the line
    // waits for the next one (takeUnheardStatus): a host restores a session's state
    // long before anyone opens the plug-in's window. Message thread.
    void say (const juce::String& line);

    // The latest line said while no window was open, unless a state restored since
    // has made it old news; empty when there is none. Handed out once.
    juce::String takeUnheardStatus();

    juce::UndoManager undoManager { 30000, 50 };
    // Made without the undo manager: the state writes every value into its tree
    // outside the history, and `moveHistory` puts the plug-in's own moves among
    // them into it (parameters/MoveHistory.h).
    juce::AudioProcessorValueTreeState state;
    vesk::tolvane::MoveHistory moveHistory { state, undoManager };

    // Each row's parameter object and raw (plain) value; never change after construction.
    std::array<juce::RangedAudioParameter*, vesk::tolvane::kNumParams> params {};
    std::array<std::atomic<float>*, vesk::tolvane::kNumParams> raw {};

private:
    juce::String unheardStatus; // message thread

    // The audio block's working values (audio thread, and prepareToPlay).
    vesk::tolvane::ParamValues values {};

public:
    // Published by the audio block for the interface.
    std::array<std::atomic<float>, vesk::tolvane::kNumParams> heardValues {};
    std::array<std::atomic<float>, vesk::tolvane::param::numLfos> lfoValues {};
    std::atomic<juce::uint32> lastBlockMs { 0 };

private:
    double beatPosition = 0.0; // the LFOs' beat (audio thread)

public:
    vesk::tolvane::Engine engine;
    std::atomic<bool> inputHeard { false };

    // ==== shores & ferry: members ====
    vesk::ondrel::Ferry ferry;
    ShoreSet shores; // message thread; written only by putShores

private:
    // The crossing's knobs and its result, normalised (audio thread).
    std::array<float, vesk::tolvane::kNumParams> home {};
    std::array<float, vesk::tolvane::kNumParams> crossed {};
    // ==== end shores & ferry: members ====

public:
    // The preset identity and the random dock's memory (message thread). The
    // factory preset is also read from hosts' threads, as the current program.
    juce::String presetName { "INIT" };
    std::atomic<int> factory { 0 };
    std::optional<std::array<float, vesk::tolvane::kNumParams>> original;
    std::optional<Held> originalHeld;
    std::array<float, vesk::tolvane::kNumParams> rolled {};
    Held rolledHeld { "INIT", 0 };
    bool atOriginal = false;
    juce::Random rng;

private:
    // A program a VST3 host asked for from its own thread before the first block
    // (-1: none). It is loaded once the host has run a block, or when it saves; a
    // state restored before that replaces it (setCurrentProgram says why).
    std::atomic<int> heldProgram { -1 };
    std::atomic<bool> hostHasPlayed { false }; // set by the audio block
    // Loads the held program, if any. Message thread, or under its lock.
    void loadHeldProgram();

    // The VST3's bypass, honoured by the audio block; null in the other formats.
    const std::unique_ptr<juce::AudioProcessorParameter> hostBypass;

    // ==== the host's thread ====
    // Per host parameter, in the MIDI map's order of targets: a value changed where
    // the change could not reach the VST3 host as an edit, which the host is told
    // as soon as it can be from its own thread. (Values a controller moved are the
    // MIDI map's `moved`.)
    std::array<std::atomic<bool>, vesk::tolvane::kNumHostParams> untold {};
    // Whether the framework ran its messages on a thread of its own when the timer
    // last looked, or when the processor was made. VST3 only.
    std::atomic<bool> ownMessageThread { false };
    vesk::tolvane::Vst3HostEdits hostEdits;
    // Runs the timer's work and the pad's tick while the framework's messages run
    // on a thread of its own. Made before the pad engine, which asks it, and
    // stopped first of all in the destructor.
    std::unique_ptr<vesk::tolvane::SideThread> side;

    // The timer's work: the held program, MIDI, retired sounds, recordings.
    void timerWork();
    // Whether the framework runs its messages on a thread of its own: only the
    // message thread can tell.
    bool messagesOnOwnThread() const;
    // Runs `work`; where the values it changes cannot reach the host as edits
    // from the calling thread, notes them in `untold`.
    void workUntold (const std::function<void()>& work);
    // The side thread's job: `work` as the message thread would do it (its own
    // moves are undo steps), the values it changes noted in `untold`.
    void workForTheMessageThread (const std::function<void()>& work);
    // Hands every untold or controller-moved value to `tell`; one it could not
    // pass on stays untold.
    void tellHost (const std::function<bool (juce::RangedAudioParameter&)>& tell);
    // Message thread, the host's: tells the host every untold or controller-moved
    // value again, as the wrapper passes a change on from there.
    void tellHostFromMessageThread();
    // A host's thread while the framework's messages run on a thread of their own
    // (the host asking for the state, which VST3 asks of its UI thread): tells the
    // host those values through its component handler. Elsewhere nothing.
    void tellHostFromItsThread();
    // After a restore, which the host made itself, nothing is left untold.
    void forgetUntold();
    // ==== end the host's thread ====

public:
    // ==== MIDI map: members ====
    std::unique_ptr<vesk::MidiMap> midiMap;
    // ==== end MIDI map: members ====

    bool canSendMidi = false;
    bool hostHandlesChannels = false;
    std::atomic<int> midiChannel { 0 }; // 0 omni, 1..16
    std::atomic<int> midiOutChannel { 1 };
    std::atomic<bool> programChange { true };
    std::atomic<bool> midiThru { false };

private:
    juce::MidiBuffer midiScratch;

public:
    // ==== pad engine: members ====
    // Moves the pad's target parameters on the message thread; set in the
    // constructor, gone before `state` and `undoManager`, which it works on.
    std::unique_ptr<vesk::pad::Engine> padEngine;
    // ==== end pad engine: members ====

    bool randomRequested = false; // a roll asked for by MIDI, for the open window's dock

private:
    float lastPosition = -1.0f; // POSITION of the previous block (audio thread)

public:
    // ==== thread slots: members ====
    // Per slot, a file a restored state named that could not be read.
    std::array<juce::String, vesk::tolvane::Engine::numThreads> missingFiles;

private:
    // Every sound installed in a slot or auditioned, once each, until nothing else refers to it.
    std::vector<std::shared_ptr<const vesk::tolvane::Sample>> retired;

public:
    int recordSlot = -1;         // the slot an armed recording goes into
    bool recordFromInput = true; // the armed recording takes the input, else what the map plays

private:
    bool recordCommandPending = false; // armed, and the engine has not taken the command yet
    // ==== end thread slots: members ====

public:
    // ==== sample-folder map: members ====
    // Last, so it goes first: its scan stops before anything else is torn down.
    vesk::tolvane::Map map;
    int auditionStone = -1;   // the stone being auditioned
    int pendingAudition = -1; // the stone asked for whose sound is still loading
    // ==== end sample-folder map: members ====

private:
    // The processor's own tests read what it keeps to itself through this.
    friend struct ProcessorProbe;

    // The values of a preset document's tree (null: none).
    std::optional<PresetFileValues> presetValues (const juce::XmlElement* xml) const;

    // A RANDOM asked for by MIDI: the open window's dock rolls it, or with no
    // window the roll the dock would make (RandomPick.h).
    void rollForMidi();

    // Room the block's MIDI filter gets before the first block.
    static constexpr int midiScratchBytes = 8192;

    // Before the engine's buffers are made afresh: a finished take still waiting in
    // the recorder is taken over into its slot, so a device change never loses it.
    void collectReadyTake();

    // The thread slots' own steps (ProcessorThreads.cpp, ProcessorTakes.cpp). A
    // finished recording taken out of the recorder: trimmed and faded, not yet
    // written or installed.
    struct Take
    {
        int slot = 0;
        bool fromInput = true;
        int recorded = 0; // frames the recorder held
        double sampleRate = 48000.0;
        juce::AudioBuffer<float> audio;
    };

    std::optional<Take> takeFromRecorder();
    void finishTake (Take take);
    void collectTakeBeforePrepare();
    void keepAlive (const std::shared_ptr<const vesk::tolvane::Sample>& sound);

    // The audio block's own steps (AudioBlock.cpp).
    struct BlockTime
    {
        double bpm = 120.0;     // the block's tempo
        double bpmStep = 120.0; // the tempo that advances beats: bpm, or 120 when not above 1
        double ppq = 0.0;
        bool hasPpq = false;
        int beatsPerBar = 4;
        bool playing = false;
    };

    BlockTime readBlockTime (bool standalone) const noexcept;
    void takeControllers (const juce::MidiBuffer& midi) noexcept;
    void prepareInput (juce::AudioBuffer<float>& buffer) noexcept;
    void applyLfos (const vesk::tolvane::ParamValues& base, int beatsPerBar) noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeskTolvaneProcessor)
};
