// The engine's drops: the streams' per-sample scheduling, starting a drop, and rendering the pool.
#include "engine/Engine.h"

#include "engine/DropPan.h"
#include "engine/DropRead.h"
#include "engine/ParamTable.h"
#include "engine/PitchSteps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined (__SSE2__)
 #include <emmintrin.h>
 #include <xmmintrin.h>
#endif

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

        const float* levels = streamLevels[(size_t) (drop.voice < 0 ? freeStreamRow : drop.voice)].data();
        const int first = drop.offset;
        drop.offset = 0;

        // A drop whose life runs out inside this chunk ends at the sample after its last.
        const int remaining = std::max (drop.length - drop.age, 0);
        const bool endsHere = first < numSamples && remaining < numSamples - first;
        const int last = endsHere ? first + remaining : std::max (first, numSamples);

        renderDropRun (drop, sourceLeft, sourceRight, frames, levels, first, last);

        if (endsHere)
        {
            drops.end (index);
            return;
        }

        // Drops of a released voice fade with it and end when it goes idle; the free stream's when it has faded.
        const bool finished = drop.voice < 0 ? freeLevel <= 0.0f : voices[(size_t) drop.voice].state == Stream::idle;

        if (finished && levels[numSamples - 1] <= 0.0f)
            drops.end (index);
    });
}

void Engine::renderDropRun (Drop& drop, const float* sourceLeft, const float* sourceRight, int frames,
                            const float* levels, int first, int last) noexcept
{
    const float* table = shapeTables.table (drop.shape).data();
    const float tableStep = (float) DropShapeTables::resolution / (float) drop.length;
    const float gainLeft = drop.gainLeft;
    const float gainRight = drop.gainRight;
    const double increment = drop.increment;
    const double n = (double) frames;
    double position = drop.position;
    int age = drop.age;
    float* outLeft = mixLeft.data();
    float* outRight = mixRight.data();

    const auto envelopeAt = [table, tableStep] (int atAge) noexcept
    {
        const float x = (float) atAge * tableStep;
        const int j = std::min ((int) x, DropShapeTables::resolution - 1);
        return table[j] + (x - (float) j) * (table[j + 1] - table[j]);
    };

    int k = first;

    while (k < last)
    {
        // Where the four taps around the position all lie inside the source without wrapping, the wrapped
        // read reduces to plain indexing; such stretches run in a tight loop, the rest a sample at a time.
        const double turns = std::floor (position / n);
        const double base = turns * n;
        const double p = position - base;
        int run = 0;

        if (p >= 1.0 && p < n - 2.0)
        {
            // Two steps short of the edge, so that rounding in the running sum can never carry a tap across.
            double room = 0.0; // an increment that is not a number leaves it at 0: a sample at a time

            if (increment > 0.0)
                room = (n - 2.0 - p) / increment;
            else if (increment < 0.0)
                room = (p - 1.0) / -increment;
            else if (increment == 0.0)
                room = (double) (last - k) + 2.0;

            run = (int) std::min (std::floor (room) - 2.0, (double) (last - k));
        }

        if (run > 0)
        {
            const auto readOne = [&] (int at, double inside) noexcept
            {
                const float e = envelopeAt (age) * levels[at];
                const int j = (int) inside;
                const float q = (float) (inside - (double) j);
                const float* l = sourceLeft + (j - 1);
                const float* r = sourceRight + (j - 1);

                const float c1L = 0.5f * (l[2] - l[0]);
                const float vL = l[1] - l[2];
                const float wL = c1L + vL;
                const float aL = wL + vL + 0.5f * (l[3] - l[1]);
                const float bL = wL + aL;
                const float yLeft = ((aL * q - bL) * q + c1L) * q + l[1];

                const float c1R = 0.5f * (r[2] - r[0]);
                const float vR = r[1] - r[2];
                const float wR = c1R + vR;
                const float aR = wR + vR + 0.5f * (r[3] - r[1]);
                const float bR = wR + aR;
                const float yRight = ((aR * q - bR) * q + c1R) * q + r[1];

                outLeft[at] += yLeft * gainLeft * e;
                outRight[at] += yRight * gainRight * e;
                ++age;
            };

           #if defined (__SSE2__)
            // The running sum of the position is the one serial part; the rest goes four samples at a time,
            // every lane doing exactly the operations of the single-sample read, in the same order.
            constexpr int batch = 64;
            alignas (16) double offsets[batch];
            alignas (16) std::int32_t taps[4];
            alignas (16) std::int32_t entries[4];
            const __m128d baseV = _mm_set1_pd (base);
            const __m128 half = _mm_set1_ps (0.5f);
            const __m128 stepV = _mm_set1_ps (tableStep);
            const __m128 lastEntry = _mm_set1_ps ((float) (DropShapeTables::resolution - 1));
            const __m128 gainLeftV = _mm_set1_ps (gainLeft);
            const __m128 gainRightV = _mm_set1_ps (gainRight);
            const __m128i laneAges = _mm_setr_epi32 (0, 1, 2, 3);

            const auto hermite4 = [half] (const float* src, const std::int32_t* at, __m128 q) noexcept
            {
                __m128 xm = _mm_loadu_ps (src + at[0]);
                __m128 x0 = _mm_loadu_ps (src + at[1]);
                __m128 x1 = _mm_loadu_ps (src + at[2]);
                __m128 x2 = _mm_loadu_ps (src + at[3]);
                _MM_TRANSPOSE4_PS (xm, x0, x1, x2);

                const __m128 c1 = _mm_mul_ps (half, _mm_sub_ps (x1, xm));
                const __m128 v = _mm_sub_ps (x0, x1);
                const __m128 w = _mm_add_ps (c1, v);
                const __m128 a = _mm_add_ps (_mm_add_ps (w, v), _mm_mul_ps (half, _mm_sub_ps (x2, x0)));
                const __m128 b = _mm_add_ps (w, a);
                return _mm_add_ps (_mm_mul_ps (_mm_add_ps (_mm_mul_ps (_mm_sub_ps (_mm_mul_ps (a, q), b), q), c1), q), x0);
            };

            for (int pending = run; pending > 0;)
            {
                const int count = std::min (pending, batch);

                for (int m = 0; m < count; ++m)
                {
                    offsets[m] = position;
                    position += increment;
                }

                int m = 0;

                for (; m + 4 <= count; m += 4, k += 4)
                {
                    const __m128d inside01 = _mm_sub_pd (_mm_load_pd (offsets + m), baseV);
                    const __m128d inside23 = _mm_sub_pd (_mm_load_pd (offsets + m + 2), baseV);
                    const __m128i j01 = _mm_cvttpd_epi32 (inside01);
                    const __m128i j23 = _mm_cvttpd_epi32 (inside23);
                    const __m128 q = _mm_movelh_ps (_mm_cvtpd_ps (_mm_sub_pd (inside01, _mm_cvtepi32_pd (j01))),
                                                    _mm_cvtpd_ps (_mm_sub_pd (inside23, _mm_cvtepi32_pd (j23))));
                    _mm_store_si128 ((__m128i*) taps, _mm_sub_epi32 (_mm_unpacklo_epi64 (j01, j23), _mm_set1_epi32 (1)));

                    const __m128 x = _mm_mul_ps (_mm_cvtepi32_ps (_mm_add_epi32 (_mm_set1_epi32 (age), laneAges)), stepV);
                    const __m128i entry = _mm_cvttps_epi32 (_mm_min_ps (x, lastEntry));
                    _mm_store_si128 ((__m128i*) entries, entry);
                    const __m128 t0 = _mm_setr_ps (table[entries[0]], table[entries[1]], table[entries[2]], table[entries[3]]);
                    const __m128 t1 = _mm_setr_ps (table[entries[0] + 1], table[entries[1] + 1],
                                                   table[entries[2] + 1], table[entries[3] + 1]);
                    const __m128 envelope = _mm_add_ps (t0, _mm_mul_ps (_mm_sub_ps (x, _mm_cvtepi32_ps (entry)),
                                                                        _mm_sub_ps (t1, t0)));
                    const __m128 e = _mm_mul_ps (envelope, _mm_loadu_ps (levels + k));

                    const __m128 yLeft = hermite4 (sourceLeft, taps, q);
                    const __m128 yRight = hermite4 (sourceRight, taps, q);
                    _mm_storeu_ps (outLeft + k, _mm_add_ps (_mm_loadu_ps (outLeft + k), _mm_mul_ps (_mm_mul_ps (yLeft, gainLeftV), e)));
                    _mm_storeu_ps (outRight + k, _mm_add_ps (_mm_loadu_ps (outRight + k), _mm_mul_ps (_mm_mul_ps (yRight, gainRightV), e)));
                    age += 4;
                }

                for (; m < count; ++m, ++k)
                    readOne (k, offsets[m] - base);

                pending -= count;
            }
           #else
            for (const int stop = k + run; k < stop; ++k)
            {
                readOne (k, position - base);
                position += increment;
            }
           #endif
        }
        else
        {
            const float e = envelopeAt (age) * levels[k];
            const auto tap = wrappedTap (position, frames);
            outLeft[k] += hermiteRead (sourceLeft, tap) * gainLeft * e;
            outRight[k] += hermiteRead (sourceRight, tap) * gainRight * e;

            position += increment;
            ++age;
            ++k;
        }
    }

    drop.position = position;
    drop.age = age;

    // The pool reads as many streams as it has drops, through sources far larger than the caches, and the
    // reads stall on memory unless asked for early: ask now for what this drop reads in the next chunk.
    constexpr int framesPerLine = 16, mostLines = 128;
    const double ahead = position - std::floor (position / n) * n;
    const double reach = ahead + (double) (last - first) * increment;
    const double from = std::max (std::min (ahead, reach) - 1.0, 0.0);
    const double to = std::min ({ std::max (ahead, reach) + 3.0, n - 1.0, from + mostLines * framesPerLine });

    if (from <= to)
    {
        for (int i = (int) from, end = (int) to; i <= end; i += framesPerLine)
        {
            __builtin_prefetch (sourceLeft + i, 0, 2);
            __builtin_prefetch (sourceRight + i, 0, 2);
        }
    }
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
