// The granular sound engine: thread slots and the live input feed the drops, which pass COLOR, ECHO, SPACE
// and the MIXER to the output; the engine also records takes, plays auditions and keeps its own beat clock.
#pragma once

#include "engine/drops/Drop.h"
#include "engine/drops/DropRenderer.h"
#include "engine/drops/Stream.h"
#include "engine/effects/Color.h"
#include "engine/effects/Echo.h"
#include "engine/effects/Mixer.h"
#include "engine/effects/SpaceReverb.h"
#include "engine/params/ParamIndex.h"
#include "engine/sounds/Sample.h"
#include "engine/timing/StreamSchedule.h"
#include "engine/timing/Transport.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace vesk::tolvane
{
// One object held by value in the processor. `prepare` and `reset` run on the message thread while no block
// is processed, `process` on the audio thread. The message thread reaches in only through the thread slots
// and the audition (under threadLock), the recorder's atomics, and the display snapshot (under displayLock);
// the audio block sets the KEYS voices, the pedal, the bend and SCAN's offset between pieces and reads the
// clock. The rest is private to the engine.
class Engine
{
public:
    using Drop = vesk::tolvane::Drop;
    using Stream = vesk::tolvane::Stream;

    static constexpr int numThreads = 5;
    // What LIVE keeps of the input, the thread its drops are taken from.
    static constexpr double liveSeconds = 8.0;
    static constexpr int numVoices = 8;
    static constexpr int chunkSize = 256;
    static constexpr int overviewBins = 512;
    static constexpr int maxDots = 64;

    // Recorder commands (recordCommand) and states (recordState).
    enum RecordCommand : int
    {
        recordNone = 0,
        recordInput = 1,    // record the input, starting when sound comes in
        recordPlayed = 2,   // record what the map plays, starting at once
        recordStop = 3,
        recordCancel = 4
    };

    enum RecordState : int
    {
        recordIdle = 0,
        recordArmed = 1,    // waiting for input above the threshold
        recordRunning = 2,
        recordReady = 3     // the take waits for the message side
    };

    // What the views draw of the engine; plain data, copied whole under displayLock.
    struct Display
    {
        struct Dot
        {
            float position = 0.0f;  // where the drop reads now, 0..1 (for a live drop 1 is the write head)
            float start = 0.0f;
            float span = 0.0f;
            float level = 0.0f;
            float pitch = 0.0f;
            float pan = 0.5f;
            bool reversed = false;
            int thread = 0;
        };

        std::array<Dot, maxDots> dots {};
        int numDots = 0;
        std::array<float, overviewBins> liveOverview {};
        float liveHead = 0.0f;
        float position = 0.35f;
        float spray = 0.0f;
        float size = 0.0f;          // drop SIZE as a fraction of the current source
        float freeze = 0.0f;
        float outputLevel = 0.0f;   // output peak after the soft clip
        float inputLevel = 0.0f;
        float tone = 1.0f;          // where TONE sits on its scale; 1 while COLOR is off
        int live = 0;
        int voices = 0;
        int drops = 0;
        bool sounding = false;
        bool hasSource = false;
        double seconds = 0.0;
        float thread = 0.0f;
        std::array<bool, numThreads> loaded {};
        int recordState = 0;
        float recordSeconds = 0.0f;
        float recordLevel = 0.0f;
        bool auditioning = false;
        std::int64_t spawned = 0;
    };

    Engine();
    ~Engine() = default;

    Engine (const Engine&) = delete;
    Engine& operator= (const Engine&) = delete;

    // Sizes every buffer for the rate (48000 when not above 0) and silences the engine. Ends any recording,
    // since the recorder's buffers are made afresh. The only operation that allocates.
    void prepare (double newSampleRate, int blockSize);

    // Silences the engine: drops, voices, the live ring, every effect's state and the audition end. The sounds,
    // the recorder and the clock stay.
    void reset();

    // Renders one piece in place: the first channel (and second, when there are two or more) holds the input
    // on entry; the first two hold the output on return (a one-channel buffer gets the mono sum).
    void process (const ParamValues& values, juce::AudioBuffer<float>& buffer, const Transport& transport) noexcept;

    // COLOR, ECHO and SPACE skip their work on silence while they hold nothing but zeros, with the same output
    // bit for bit; tests turn that off to compare against the full run.
    void setSkipsSilence (bool shouldSkip) noexcept;

    // The sound in thread slot `slot` (none out of range), copied under threadLock. For the message thread and
    // the views: it waits for the lock, which the audio thread only ever tries.
    std::shared_ptr<const Sample> threadSound (int slot) const;

    //==============================================================================
    // What the processor and the views reach directly, on the threads and under the locks said above. The
    // recorder's buffers are read only while a take is ready.
    double sampleRate = 48000.0;

    juce::SpinLock threadLock; // guards threads, audition and auditionChanged
    std::array<std::shared_ptr<const Sample>, numThreads> threads;
    std::shared_ptr<const Sample> audition;
    bool auditionChanged = false;

    std::vector<float> recordLeft, recordRight;
    std::atomic<int> recordState { recordIdle };
    std::atomic<int> recordCommand { recordNone };
    std::atomic<int> recordLength { 0 };

    std::array<Stream, numVoices> voices {};
    std::int64_t voiceCounter = 0;
    bool sustain = false;
    float bend = 0.0f;

    double clock = 0.0;
    double scanOffset = 0.0;

    juce::SpinLock displayLock;
    Display display;

private:
    // The tests' narrow view of what follows (tests/engine/EngineProbe.h).
    friend struct EngineProbe;

    // Everything below is the audio thread's alone.
    std::array<std::shared_ptr<const Sample>, numThreads> audioThreads; // the audio side's copies of threads
    std::shared_ptr<const Sample> auditionPlaying;
    std::shared_ptr<const Sample> auditionFading;
    double auditionPosition = 0.0;
    double fadingPosition = 0.0;
    float auditionFade = 1.0f;

    bool fromInput = true;
    float recordLevel = 0.0f;

    std::vector<float> liveLeft, liveRight;
    int liveLength = 1;
    int liveWrite = 0;
    std::array<float, overviewBins> liveOverview {};
    std::int64_t liveCount = 0;

    DropRenderer drops;
    Stream freeStream {};
    float freeLevel = 0.0f;

    std::int64_t lastGridStep = std::numeric_limits<std::int64_t>::min();
    float freezeFade = 0.0f;
    juce::Random random { 16801 };

    Color color;
    Echo echo;
    Mixer mixer;
    SpaceReverb space;
    bool echoWasOn = false;
    bool spaceWasOn = false;

    std::vector<float> mixLeft, mixRight, echoWetLeft, echoWetRight, inputLeft, inputRight, spaceInLeft, spaceInRight;

    float outputLevel = 0.0f;
    float inputLevel = 0.0f;

    // The values of one piece that every chunk uses.
    struct Piece
    {
        int currentThread = -1;      // the loaded slot nearest to THREAD, -1 when none
        bool live = false;           // SOURCE is LIVE
        bool hasSource = false;
        double sourceLength = 1.0;   // in samples at the engine's rate
        bool hasPosition = false;    // the transport's, after discarding a position that is not a number
        bool playing = false;
        double bpm = 120.0;
        double beatsPerSample = 0.0;
        bool following = false;      // the host plays and gives a position: its beat rules
        double startBeat = 0.0;      // beat position at the piece's first sample
        float freezeStep = 0.0f;     // freezeFade's change per sample
        bool frozen = false;
        float position = 0.35f;      // POSITION
        float scan = 0.0f;           // SCAN
        DropRenderer::Settings dropSettings; // read once a piece, for every drop it starts
    };

    Piece preparePiece (const ParamValues& values, const Transport& transport) const noexcept;
    void takeOverFromMessageThread() noexcept;
    void runRecordCommand() noexcept;
    void renderChunk (const ParamValues& values, const Piece& piece, float* left, float* right, int numChannels,
                      int numSamples, double& beat) noexcept;
    void runEffects (const ParamValues& values, const Piece& piece, int numSamples) noexcept;
    void finishChunk (float* left, float* right, int numChannels, int numSamples) noexcept;
    void writeLive (float inL, float inR) noexcept;
    void recordSample (float inL, float inR, float auditionL, float auditionR) noexcept;
    void nextAuditionSample (float& left, float& right) noexcept;
    void publishDisplay (const ParamValues& values, const Piece& piece) noexcept;
    bool isLoadedSlot (int slot) const noexcept { return isLoaded (audioThreads[(size_t) slot].get()); }

    // The drops (EngineDrops.cpp).
    float draw() noexcept;
    void runStreams (const ParamValues& values, const Piece& piece, int i, double beat) noexcept;
    void advanceStream (const Piece& piece, Stream& stream, int voice, float position, int offset) noexcept;
    DropRenderer::Sources dropSources() const noexcept;
    void renderDrops (int numSamples) noexcept;
    void fillDots() noexcept;

    // Samples rendered since the display was last published; it is published again once they reach publishEvery.
    static constexpr int publishEvery = 64;
    int unpublished = publishEvery;

    // The streams' timing for the piece being rendered, and the level of each stream at every sample of the
    // chunk (the eight voices, then the free stream), which the drops' envelopes follow.
    StreamSchedule schedule;
    DropRenderer::StreamLevels streamLevels {};
};
}
