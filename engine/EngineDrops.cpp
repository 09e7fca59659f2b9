// The engine's streams of drops: their levels and timing at every sample, where they call for a drop, what the
// drops read, and the dots the views draw of them. The drops themselves are the renderer's.
#include "engine/Engine.h"

#include "engine/drops/DrawBelowOne.h"
#include "engine/params/ParamTable.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vesk::tolvane
{
// Turns stream timing into drops. For sample after sample, runStreams moves the stream levels,
// re-arms bursts on the beat grid and lets advanceStream count down to the next spawn; renderDrops
// then hands the stored levels to the renderer for the whole stretch, so every sample it covers
// must have gone through runStreams first. The free stream shares the voices' code as voice -1 and
// takes the last row of streamLevels. The assertion keeps the engine's chunk, stream and thread
// counts within what the renderer's arrays are sized for.
static_assert (Engine::chunkSize <= DropRenderer::maxChunk && Engine::numVoices + 1 == DropRenderer::numStreams
               && Engine::numThreads == DropRenderer::numThreads);

float Engine::draw() noexcept
{
    return drawBelowOne (random);
}

// Levels come first, then the grid, then the spawns, so a burst armed at sample i can start its
// first drop at that same sample. Without a source the levels and the grid step still move on;
// only the spawning is left out.
void Engine::runStreams (const ParamValues& values, const Piece& piece, int i, double beat) noexcept
{
    for (int v = 0; v < numVoices; ++v)
    {
        auto& voice = voices[(size_t) v];

        if (voice.state == Stream::attack)
        {
            voice.level += schedule.attackStep;

            if (voice.level >= 1.0f)
            {
                voice.level = 1.0f;
                voice.state = Stream::sustain;
            }
        }
        else if (voice.state == Stream::release)
        {
            voice.level -= schedule.releaseStep;

            if (voice.level <= 0.0f)
            {
                voice.level = 0.0f;
                voice.state = Stream::idle;
                // The note is kept through the release, because drops started while the voice
                // fades still take it from the stream.
                voice.note = -1;
            }
        }

        streamLevels[(size_t) v][(size_t) i] = voice.level;
    }

    freeLevel = std::clamp (freeLevel + schedule.freeStep, 0.0f, 1.0f);
    streamLevels[DropRenderer::freeStream][(size_t) i] = freeLevel;

    if (schedule.grid > 0)
    {
        // The small addend absorbs rounding just below a step: with gridBeats 0.25, beat
        // 0.7499999999 gives 2.9999999996 and still counts as step 3. The clamp keeps the cast to
        // a 64-bit integer within range.
        const double stepPosition = std::clamp (std::floor (beat / schedule.gridBeats + 0.000000001), -1.0e18, 1.0e18);
        const auto step = (std::int64_t) stepPosition;

        // Any change counts, so a jump backwards re-arms as well, and a jump across several steps
        // arms one burst. What is left of an unfinished burst is replaced.
        if (step != lastGridStep)
        {
            lastGridStep = step;

            // Every stream is re-armed, sounding or not, so a note struck later joins the bursts in step.
            const auto rearm = [this, step] (Stream& stream, int voice) noexcept
            {
                if (schedule.skips (step, voice))
                {
                    stream.burst = 0;
                }
                else
                {
                    stream.burst = schedule.burstCount;
                    stream.interval = schedule.burstInterval;
                    stream.countdown = 0.0;
                }
            };

            for (int v = 0; v < numVoices; ++v)
                rearm (voices[(size_t) v], v);

            rearm (freeStream, -1);
        }
    }

    if (! piece.hasSource)
        return;

    // Keeps the fraction only, so scanning wraps round the source in both directions: 0.8 + 0.35
    // reads at 0.15, and -0.2 + 0.1 at 0.9.
    const auto position = (float) (scanOffset + (double) piece.position - std::floor (scanOffset + (double) piece.position));

    if (isToggleOn (values[param::keysOn]))
    {
        for (int v = 0; v < numVoices; ++v)
            if (voices[(size_t) v].startsDrops())
                advanceStream (piece, voices[(size_t) v], v, position, i);
    }
    else if (freeLevel > 0.0f)
    {
        advanceStream (piece, freeStream, -1, position, i);
    }
}

// Called once per sample for a stream and starts at most one drop; `offset` tells the renderer at
// which sample of the chunk it begins.
void Engine::advanceStream (const Piece& piece, Stream& stream, int voice, float position, int offset) noexcept
{
    const auto spawn = [this, &piece, &stream, voice, position, offset] () noexcept
    {
        DropRenderer::Start start;
        start.voice = voice;
        start.note = stream.note;
        start.velocity = stream.velocity;
        start.position = position;
        start.live = piece.live;
        start.offset = offset;
        drops.spawn (piece.dropSettings, dropSources(), start, random);
    };

    if (schedule.grid > 0)
    {
        if (stream.burst <= 0)
            return;

        stream.countdown -= 1.0;

        if (stream.countdown <= 0.0)
        {
            stream.burst -= 1;
            // Added rather than assigned, so the fraction of an interval that is not a whole
            // number carries over to the next drop. A freshly armed countdown of 0 falls to -1 and
            // fires at once.
            stream.countdown += stream.interval;
            spawn();
        }

        return;
    }

    stream.countdown -= 1.0;

    if (stream.countdown <= 0.0)
    {
        // The floor keeps a draw of zero away from freeGap. The gap is drawn before the spawn,
        // which is handed the same generator, so swapping the two changes the random sequence.
        const float u = std::max (draw(), 0.0001f);
        stream.countdown += schedule.freeGap (u);
        spawn();
    }
}

// Passes the audio side's own copies of the threads, so no threadLock is needed here.
DropRenderer::Sources Engine::dropSources() const noexcept
{
    return { audioThreads, liveLeft.data(), liveRight.data(), liveLength, liveWrite, liveCount };
}

void Engine::renderDrops (int numSamples) noexcept
{
    // A voice has ended once it is idle, the free stream once it has faded out.
    DropRenderer::StreamsEnded ended {};

    for (int v = 0; v < numVoices; ++v)
        ended[(size_t) v] = voices[(size_t) v].state == Stream::idle;

    ended[DropRenderer::freeStream] = freeLevel <= 0.0f;
    drops.render (dropSources(), streamLevels, ended, mixLeft.data(), mixRight.data(), numSamples);
}

// Writes into the shared display, so displayLock must be held around the call.
void Engine::fillDots() noexcept
{
    int count = 0;

    drops.pool().forEachActive ([this, &count] (int, const Drop& drop) noexcept
    {
        // Active drops beyond the array's size get no dot.
        if (count >= maxDots)
            return;

        auto& dot = display.dots[(size_t) count++];

        if (drop.live)
        {
            const double length = (double) liveLength;
            // Distance behind the write head, taken round the ring: with length 1000, head 300 and
            // drop 800, -500 + 2000 leaves 500, so the dot sits at 0.5. The two added lengths keep
            // fmod's argument from going negative.
            dot.position = (float) (1.0 - std::fmod (((double) liveWrite - drop.position) + 2.0 * length, length) / length);
        }
        else
        {
            const Sample* sample = audioThreads[(size_t) drop.thread].get();

            if (sample == nullptr)
            {
                dot.position = 0.0f;
            }
            else
            {
                const double x = drop.position / std::max (1.0, (double) sample->numFrames());
                dot.position = (float) (x - std::floor (x));
            }
        }

        dot.start = drop.start;
        dot.span = drop.span;
        dot.pitch = drop.pitch;
        dot.pan = drop.pan;
        dot.reversed = drop.reversed;
        dot.thread = drop.thread;

        const double t = std::clamp ((double) drop.age / (double) drop.length, 0.0, 1.0);
        const float streamLevel = drop.voice < 0 ? freeLevel : voices[(size_t) drop.voice].level;
        // Uses the stream's level now, not at the drop's start, so dots fade with a released
        // voice. Shape 1, level 0.5 and gains 0.5 and 0.3 give 0.5.
        dot.level = (float) dropShapeValue (drop.shape, t) * streamLevel
                    * (std::abs (drop.gainLeft) + std::abs (drop.gainRight)) * 1.25f;
    });

    display.numDots = count;
}
}
