// The engine's drops: the streams' per-sample scheduling, starting a drop, and rendering the pool.
#include "engine/Engine.h"

#include "engine/DropPan.h"
#include "engine/DropRead.h"
#include "engine/ParamTable.h"
#include "engine/PitchSteps.h"

#include <algorithm>
#include <cmath>

namespace vesk::tolvane
{
namespace
{
    constexpr int freeStreamRow = Engine::numVoices; // the ninth row of the per-sample levels
}

float Engine::draw() noexcept
{
    // The framework's nextFloat may return values up to 1 itself; every draw of the engine stops short of it.
    return std::min (random.nextFloat(), 0.9999999f);
}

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
                voice.note = -1;
            }
        }

        streamLevels[(size_t) v][(size_t) i] = voice.level;
    }

    freeLevel = std::clamp (freeLevel + schedule.freeStep, 0.0f, 1.0f);
    streamLevels[freeStreamRow][(size_t) i] = freeLevel;

    if (schedule.grid > 0)
    {
        const double stepPosition = std::clamp (std::floor (beat / schedule.gridBeats + 0.000000001), -1.0e18, 1.0e18);
        const auto step = (std::int64_t) stepPosition;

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

    const auto position = (float) (scanOffset + (double) piece.position - std::floor (scanOffset + (double) piece.position));

    if (isToggleOn (values[param::keysOn]))
    {
        for (int v = 0; v < numVoices; ++v)
            if (voices[(size_t) v].startsDrops())
                advanceStream (values, voices[(size_t) v], v, position, piece.live, i);
    }
    else if (freeLevel > 0.0f)
    {
        advanceStream (values, freeStream, -1, position, piece.live, i);
    }
}

void Engine::advanceStream (const ParamValues& values, Stream& stream, int voice, float position, bool live,
                            int offset) noexcept
{
    if (schedule.grid > 0)
    {
        if (stream.burst <= 0)
            return;

        stream.countdown -= 1.0;

        if (stream.countdown <= 0.0)
        {
            stream.burst -= 1;
            stream.countdown += stream.interval;
            spawn (values, stream, voice, position, live, offset);
        }

        return;
    }

    stream.countdown -= 1.0;

    if (stream.countdown <= 0.0)
    {
        const float u = std::max (draw(), 0.0001f);
        stream.countdown += schedule.freeGap (u);
        spawn (values, stream, voice, position, live, offset);
    }
}

void Engine::spawn (const ParamValues& values, Stream& stream, int voice, float position, bool live, int offset) noexcept
{
    int slot = 0;
    double sourceFrames = (double) liveLength;
    const Sample* sample = nullptr;

    if (! live)
    {
        const float l = std::clamp (values[param::thread], 0.0f, 4.0f);
        int below = -1, above = -1;

        for (int i = 0; i < numThreads; ++i)
        {
            if (! isLoadedSlot (i))
                continue;

            if ((float) i <= l)
                below = i;

            if ((float) i >= l && above < 0)
                above = i;
        }

        if (below < 0 && above < 0)
            return;

        std::array<float, numThreads> bracket {};

        if (below >= 0 && above >= 0 && below != above)
        {
            const float f = (l - (float) below) / (float) (above - below);
            bracket[(size_t) below] = 1.0f - f;
            bracket[(size_t) above] = f;
        }
        else
        {
            bracket[(size_t) (below >= 0 ? below : above)] = 1.0f;
        }

        const float weave = std::clamp (values[param::weave], 0.0f, 1.0f);
        std::array<float, numThreads> weights {};
        float total = 0.0f;

        for (int i = 0; i < numThreads; ++i)
        {
            if (! isLoadedSlot (i))
                continue;

            const float audible = values[(size_t) (param::thread1Level + i)] > 0.001f ? 1.0f : 0.0f;
            weights[(size_t) i] = bracket[(size_t) i] * (1.0f - weave) + audible * weave;
            total += weights[(size_t) i];
        }

        slot = -1;

        if (total > 0.0f)
        {
            float rest = draw() * total;

            for (int i = 0; i < numThreads; ++i)
            {
                rest -= weights[(size_t) i];

                if (weights[(size_t) i] > 0.0f && rest < 0.0f)
                {
                    slot = i;
                    break;
                }
            }
        }

        if (slot < 0)
            slot = below >= 0 ? below : above;

        sample = audioThreads[(size_t) slot].get();
        sourceFrames = (double) sample->numFrames();
    }

    const int index = drops.acquire();

    if (index < 0)
        return;

    const bool keysVoice = voice >= 0;
    const bool place = keysVoice && wholeNumberOf (values[param::keysMode]) == 1;

    float base = values[param::fine] * 0.01f + values[param::pitch] + bend;

    if (keysVoice && ! place)
        base += (float) (stream.note - 60);

    float pitch = base;
    const float scatter = values[param::scatter];

    if (scatter > 0.001f)
    {
        const float s = (2.0f * draw() - 1.0f) * scatter;
        pitch = base + quantisePitchOffset (s, wholeNumberOf (values[param::steps]));
    }

    pitch = std::clamp (pitch, -48.0f, 48.0f);

    float u = position;

    if (place)
    {
        // Two octaves of keys span the whole source, middle C reading at the position itself.
        const float moved = u + (float) (stream.note - 60) / 24.0f;
        u = moved - std::floor (moved);
    }

    const float x = u + (2.0f * draw() - 1.0f) * values[param::spray] * 0.5f;
    const float start = x - std::floor (x);

    const double sizeSamples = (double) values[param::size] * 0.001 * sampleRate;
    const int length = sizeSamples > 16.0 ? (int) std::min (sizeSamples, 1.0e8) : 16;

    const double rateRatio = live ? 1.0 : sample->sampleRate / sampleRate;
    const double speed = std::pow (2.0, (double) pitch / 12.0) * rateRatio;
    const double extent = speed * (double) length;

    const bool reversed = values[param::reverse] > draw();

    double first;

    if (live)
    {
        // Stay behind the write head for the drop's whole life, and never reach back past what the ring holds.
        const double available = (double) std::min ((std::int64_t) liveLength, liveCount);
        const double margin = (reversed ? extent : 0.0) + (extent > (double) length ? extent - (double) length + 64.0 : 64.0);
        // The oldest frame moves on by `length` while the drop sounds, so a drop slower
        // than real time must start far enough from it not to be overtaken (a click).
        const double room = std::max (0.0, available - margin - std::max (extent, (double) length) - 256.0);
        first = (double) liveWrite - ((1.0 - (double) start) * room + margin);
    }
    else
    {
        first = (double) start * sourceFrames;
    }

    const auto overlap = (float) ((double) length * dropRate / sampleRate);
    const float velocity = keysVoice && isToggleOn (values[param::keysOn]) ? stream.velocity : 1.0f;
    const float threadLevel = live ? 1.0f : values[(size_t) (param::thread1Level + slot)] / 0.8f;
    const float amplitude = 0.8f / std::sqrt (std::max (overlap, 1.0f)) * velocity * threadLevel;

    const float pan = std::clamp (0.5f + (2.0f * draw() - 1.0f) * 0.5f * values[param::pan], 0.0f, 1.0f);
    const auto gains = equalPowerPan (amplitude, pan);

    Drop& drop = drops[index];
    drop.live = live;
    drop.thread = live ? 0 : slot;
    drop.position = reversed ? first + extent : first;
    drop.increment = reversed ? -speed : speed;
    drop.length = length;
    drop.age = 0;
    drop.gainLeft = gains.left;
    drop.gainRight = gains.right;
    drop.shape = std::clamp (wholeNumberOf (values[param::shape]), 0, kNumDropShapes - 1);
    drop.voice = voice;
    drop.pitch = pitch;
    drop.start = start;
    drop.span = (float) (std::abs (extent) / std::max (sourceFrames, 1.0));
    drop.pan = pan;
    drop.reversed = reversed;
    drop.offset = offset;

    ++numSpawned;
}

void Engine::renderDrops (int numSamples) noexcept
{
    drops.forEachActive ([this, numSamples] (int index, Drop& drop) noexcept
    {
        const float* sourceLeft;
        const float* sourceRight;
        int frames;

        if (drop.live)
        {
            sourceLeft = liveLeft.data();
            sourceRight = liveRight.data();
            frames = liveLength;
        }
        else
        {
            const Sample* sample = audioThreads[(size_t) drop.thread].get();

            if (sample == nullptr || sample->numFrames() < 3)
            {
                drops.end (index);
                return;
            }

            sourceLeft = sample->audio.getReadPointer (0);
            sourceRight = sample->audio.getReadPointer (sample->audio.getNumChannels() > 1 ? 1 : 0);
            frames = sample->numFrames();
        }

        const auto& levels = streamLevels[(size_t) (drop.voice < 0 ? freeStreamRow : drop.voice)];
        const auto& table = shapeTables;

        for (int k = drop.offset; k < numSamples; ++k)
        {
            if (drop.age >= drop.length)
            {
                drops.end (index);
                drop.offset = 0;
                return;
            }

            const float e = table.at (drop.shape, drop.age, drop.length) * levels[(size_t) k];
            const auto tap = wrappedTap (drop.position, frames);
            const float yLeft = hermiteRead (sourceLeft, tap);
            const float yRight = hermiteRead (sourceRight, tap);
            mixLeft[(size_t) k] += yLeft * drop.gainLeft * e;
            mixRight[(size_t) k] += yRight * drop.gainRight * e;

            drop.position += drop.increment;
            ++drop.age;
        }

        drop.offset = 0;

        // Drops of a released voice fade with it and end when it goes idle; the free stream's when it has faded.
        const bool finished = drop.voice < 0 ? freeLevel <= 0.0f : voices[(size_t) drop.voice].state == Stream::idle;

        if (finished && levels[(size_t) (numSamples - 1)] <= 0.0f)
            drops.end (index);
    });
}

void Engine::fillDots() noexcept
{
    int count = 0;

    drops.forEachActive ([this, &count] (int, const Drop& drop) noexcept
    {
        if (count >= maxDots)
            return;

        auto& dot = display.dots[(size_t) count++];

        if (drop.live)
        {
            const double length = (double) liveLength;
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
        dot.level = (float) dropShapeValue (drop.shape, t) * streamLevel
                    * (std::abs (drop.gainLeft) + std::abs (drop.gainRight)) * 1.25f;
    });

    display.numDots = count;
}
}
