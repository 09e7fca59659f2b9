// The drops as one unit: the pool of 192, starting a drop where a stream calls for one with the piece's settings,
// and rendering every sounding drop into a chunk's mix.
#pragma once

#include "engine/drops/Drop.h"
#include "engine/drops/DropAsk.h"
#include "engine/drops/DropShapes.h"
#include "engine/drops/DropStretch.h"
#include "engine/params/ParamIndex.h"
#include "engine/sounds/Sample.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace vesk::tolvane
{
// prepare runs on the message thread while no piece renders; the rest on the audio thread, allocating nothing.
class DropRenderer
{
public:
    static constexpr int numThreads = param::numThreads;
    static constexpr int maxChunk = 256;  // samples rendered at once, at most
    static constexpr int numStreams = 9;  // the eight KEYS voices, then the free stream
    static constexpr int freeStream = numStreams - 1;

    // The knobs a drop starts from, read once a piece.
    struct Settings
    {
        float thread = 0.0f;       // THREAD, within 0..4
        float weave = 0.0f;        // WEAVE, within 0..1
        std::array<float, numThreads> threadLevels {};
        float pitch = 0.0f;        // PITCH, FINE and the pitch bend, in semitones
        float scatter = 0.0f;      // semitones either way
        int steps = 0;             // the note set SCATTER lands on
        float spray = 0.0f;
        float size = 100.0f;       // milliseconds
        float reverse = 0.0f;      // the chance of a drop playing backwards
        float pan = 0.0f;          // how far a drop may stray from the middle, 0..1
        int shape = 0;             // one of the four envelopes
        bool keysOn = false;
        bool keysPlace = false;    // the keys move where a drop reads instead of its pitch
        double dropRate = 14.0;    // drops per second: where fewer overlap, each sounds louder

        static Settings from (const ParamValues& values, float bend, double dropRate) noexcept;
    };

    // What the drops read: the thread slots as the audio side holds them, and the live input's ring.
    struct Sources
    {
        std::span<const std::shared_ptr<const Sample>, numThreads> threads;
        const float* liveLeft = nullptr;
        const float* liveRight = nullptr;
        int liveLength = 1;
        int liveWrite = 0;          // the frame the next input goes to
        std::int64_t liveCount = 0; // frames written since the ring was cleared
    };

    // A stream's call for a drop.
    struct Start
    {
        int voice = -1;          // KEYS voice 0..7, -1 for the free stream
        int note = 60;           // the voice's key
        float velocity = 1.0f;
        float position = 0.0f;   // where in the source, 0..1, before SPRAY moves it
        bool live = false;       // reads the live ring instead of a thread
        int offset = 0;          // sample of the chunk at which it begins to sound
    };

    // Each stream's level at every sample of the chunk, which its drops' envelopes follow.
    using StreamLevels = std::array<std::array<float, maxChunk>, numStreams>;

    // Whether each stream has gone quiet for good: its drops end once its level reaches 0.
    using StreamsEnded = std::array<bool, numStreams>;

    void prepare (double sampleRate) noexcept;

    // Ends every drop and counts the drops started from 0 again.
    void reset() noexcept;

    // Starts a drop, its spread drawn from `random`; none when the pool is full or no thread is loaded to read.
    void spawn (const Settings& settings, const Sources& sources, const Start& start, juce::Random& random) noexcept;

    // Adds the next numSamples (at most maxChunk) samples of every sounding drop into the outputs, and ends the
    // drops whose lives or streams ran out.
    void render (const Sources& sources, const StreamLevels& levels, const StreamsEnded& ended, float* outLeft,
                 float* outRight, int numSamples) noexcept;

    // Ends the drops reading thread slot `slot`, whose sound is gone.
    void endDropsOf (int slot) noexcept;

    int numActive() const noexcept { return dropPool.numActive(); }
    std::int64_t numSpawned() const noexcept { return spawned; }

    DropPool& pool() noexcept { return dropPool; }
    const DropPool& pool() const noexcept { return dropPool; }
    const DropShapeTables& shapes() const noexcept { return shapeTables; }

    // The widest kernel this processor runs adds every stretch; tests set another to hold them all to the same bits.
    void setKernel (DropStretchKernel newKernel) noexcept { kernel = newKernel; }

private:
    // Inlined into render: it runs for every drop in every piece, and in short pieces its call and set-up weighed
    // as much as its work.
    [[gnu::always_inline]] void renderRun (Drop& drop, const float* sourceLeft, const float* sourceRight, int frames,
                                           const float* levels, int first, int last, const double* positions,
                                           DropAsk* ask, float* outLeft, float* outRight) noexcept;

    double sampleRate = 48000.0;
    DropPool dropPool;
    std::int64_t spawned = 0;
    DropShapeTables shapeTables;
    DropStretchKernel kernel = dropStretchKernels::widest();

    // The read positions of up to four drops at every sample of the chunk and one past it, in two sets: a group's
    // sums are taken while the group before it renders, so that its reads find them long stored instead of waiting
    // behind the stores. Each column begins on a cache line, as the wide kernels read them in whole lines; the
    // spare room at the end lets render find the first line at run time.
    static constexpr int positionColumns = 4;
    static constexpr int positionSets = 2;
    static constexpr int positionStride = (maxChunk + 1 + 7) / 8 * 8; // doubles: a whole number of lines
    std::array<double, positionSets * positionColumns * positionStride + 8> positionRoom {};
};
}
