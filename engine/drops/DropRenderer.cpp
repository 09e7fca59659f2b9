#include "engine/drops/DropRenderer.h"

#include "engine/drops/DrawBelowOne.h"
#include "engine/drops/DropPan.h"
#include "engine/drops/DropRead.h"
#include "engine/drops/PitchSteps.h"
#include "engine/params/ParamTable.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined (__SSE2__)
 #include <emmintrin.h>
#endif

namespace vesk::tolvane
{
namespace
{
    // While one drop renders, its kernel asks a few lines at each step for what the drop this many places on reads
    // (the last drops, for what the first ones read in the next piece).
    constexpr int askDistance = 2;

    // Memory answers in a time rather than in a number of drops, so in short chunks the asks reach as many more
    // drops ahead as it takes to stay this many samples of rendering ahead.
    constexpr int askLeadSamples = 512;

    // The lead in samples asks at most this many drops ahead: in chunks of a few samples each drop reads a line or
    // two, which asking for ever more drops at once would only queue behind each other.
    constexpr int mostLeadDrops = 16;

    // One active drop's share of a chunk, gathered before any renders.
    struct DropJob
    {
        int index;
        const float* left;
        const float* right;
        int frames;
        const float* levels;
        int first, last;
        bool endsHere;
    };

    // The frames of both channels that a read from one position to another takes (the four taps around each), as
    // far as the source's end and at most a bounded number of lines.
    inline DropAsk framesToAsk (const float* left, const float* right, int frames, double from, double to,
                                double turnsBase) noexcept
    {
        constexpr int mostLines = 128;
        const double n = (double) frames;
        double ahead = from - turnsBase; // the drop's last turns, when they still hold, spare a division

        if (! (ahead >= 0.0 && ahead < n))
            ahead = from - std::floor (from / n) * n;

        const double reach = ahead + (to - from);
        const double low = std::max (std::min (ahead, reach) - 1.0, 0.0);
        const double high = std::min ({ std::max (ahead, reach) + 3.0, n - 1.0, low + mostLines * DropAsk::framesPerLine });

        DropAsk ask;
        ask.left = left;
        ask.right = right;

        if (low <= high)
        {
            ask.next = (int) low;
            ask.last = (int) high;
        }

        return ask;
    }
}

DropRenderer::Settings DropRenderer::Settings::from (const ParamValues& values, float bend, double dropRate) noexcept
{
    Settings s;
    s.thread = std::clamp (values[param::thread], 0.0f, 4.0f);
    s.weave = std::clamp (values[param::weave], 0.0f, 1.0f);

    for (int i = 0; i < numThreads; ++i)
        s.threadLevels[(size_t) i] = values[(size_t) (param::thread1Level + i)];

    s.pitch = values[param::fine] * 0.01f + values[param::pitch] + bend;
    s.scatter = values[param::scatter];
    s.steps = wholeNumberOf (values[param::steps]);
    s.spray = values[param::spray];
    s.size = values[param::size];
    s.reverse = values[param::reverse];
    s.pan = values[param::pan];
    s.shape = std::clamp (wholeNumberOf (values[param::shape]), 0, kNumDropShapes - 1);
    s.keysOn = isToggleOn (values[param::keysOn]);
    s.keysPlace = wholeNumberOf (values[param::keysMode]) == 1;
    s.dropRate = dropRate;
    return s;
}

void DropRenderer::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    reset();
}

void DropRenderer::reset() noexcept
{
    dropPool.clear();
    spawned = 0;
}

void DropRenderer::endDropsOf (int slot) noexcept
{
    dropPool.forEachActive ([this, slot] (int index, const Drop& drop) noexcept
    {
        if (! drop.live && drop.thread == slot)
            dropPool.end (index);
    });
}

void DropRenderer::spawn (const Settings& settings, const Sources& sources, const Start& start, juce::Random& random) noexcept
{
    const bool live = start.live;
    const int voice = start.voice;
    const auto draw = [&random] { return drawBelowOne (random); };

    int slot = 0;
    double sourceFrames = (double) sources.liveLength;
    const Sample* sample = nullptr;

    if (! live)
    {
        const float l = settings.thread;
        int below = -1, above = -1;

        for (int i = 0; i < numThreads; ++i)
        {
            if (! isLoaded (sources.threads[(size_t) i].get()))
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

        const float weave = settings.weave;
        std::array<float, numThreads> weights {};
        float total = 0.0f;

        for (int i = 0; i < numThreads; ++i)
        {
            if (! isLoaded (sources.threads[(size_t) i].get()))
                continue;

            const float audible = settings.threadLevels[(size_t) i] > 0.001f ? 1.0f : 0.0f;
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

        sample = sources.threads[(size_t) slot].get();
        sourceFrames = (double) sample->numFrames();
    }

    const int index = dropPool.acquire();

    if (index < 0)
        return;

    const bool keysVoice = voice >= 0;
    const bool place = keysVoice && settings.keysPlace;

    float base = settings.pitch;

    if (keysVoice && ! place)
        base += (float) (start.note - 60);

    float pitch = base;
    const float scatter = settings.scatter;

    if (scatter > 0.001f)
    {
        const float s = (2.0f * draw() - 1.0f) * scatter;
        pitch = base + quantisePitchOffset (s, settings.steps);
    }

    pitch = std::clamp (pitch, -48.0f, 48.0f);

    float u = start.position;

    if (place)
    {
        // Two octaves of keys span the whole source, middle C reading at the position itself.
        const float moved = u + (float) (start.note - 60) / 24.0f;
        u = moved - std::floor (moved);
    }

    const float x = u + (2.0f * draw() - 1.0f) * settings.spray * 0.5f;
    const float begin = x - std::floor (x);

    const double sizeSamples = (double) settings.size * 0.001 * sampleRate;
    const int length = sizeSamples > 16.0 ? (int) std::min (sizeSamples, 1.0e8) : 16;

    const double rateRatio = live ? 1.0 : sample->sampleRate / sampleRate;
    const double speed = std::pow (2.0, (double) pitch / 12.0) * rateRatio;
    const double extent = speed * (double) length;

    const bool reversed = settings.reverse > draw();

    double first;

    if (live)
    {
        // Stay behind the write head for the drop's whole life, and never reach back past what the ring holds.
        const double available = (double) std::min ((std::int64_t) sources.liveLength, sources.liveCount);
        const double margin = (reversed ? extent : 0.0) + (extent > (double) length ? extent - (double) length + 64.0 : 64.0);
        // The oldest frame moves on by `length` while the drop sounds, so a drop slower
        // than real time must start far enough from it not to be overtaken (a click).
        const double room = std::max (0.0, available - margin - std::max (extent, (double) length) - 256.0);
        first = (double) sources.liveWrite - ((1.0 - (double) begin) * room + margin);
    }
    else
    {
        first = (double) begin * sourceFrames;
    }

    const auto overlap = (float) ((double) length * settings.dropRate / sampleRate);
    const float velocity = keysVoice && settings.keysOn ? start.velocity : 1.0f;
    const float threadLevel = live ? 1.0f : settings.threadLevels[(size_t) slot] / 0.8f;
    const float amplitude = 0.8f / std::sqrt (std::max (overlap, 1.0f)) * velocity * threadLevel;

    const float pan = std::clamp (0.5f + (2.0f * draw() - 1.0f) * 0.5f * settings.pan, 0.0f, 1.0f);
    const auto gains = equalPowerPan (amplitude, pan);

    Drop& drop = dropPool[index];
    drop.live = live;
    drop.thread = live ? 0 : slot;
    drop.position = reversed ? first + extent : first;
    drop.increment = reversed ? -speed : speed;
    drop.length = length;
    drop.age = 0;
    drop.gainLeft = gains.left;
    drop.gainRight = gains.right;
    drop.shape = settings.shape;
    drop.voice = voice;
    drop.pitch = pitch;
    drop.start = begin;
    drop.span = (float) (std::abs (extent) / std::max (sourceFrames, 1.0));
    drop.pan = pan;
    drop.reversed = reversed;
    drop.offset = start.offset;
    drop.turnsBase = 0.0; // a multiple of every source's length, as the guess must be

    ++spawned;
}

void DropRenderer::render (const Sources& sources, const StreamLevels& levels, const StreamsEnded& ended,
                           float* outLeft, float* outRight, int numSamples) noexcept
{
    // The running sum of a drop's read position is the one serial part of its render. The sums of four drops
    // advance side by side, so that their additions overlap, into columns the reads then take their positions
    // from; each drop still adds into the mix in index order.
    std::array<DropJob, DropPool::capacity> jobs;
    int count = 0;

    // Where each slot's frames are, looked up once for the chunk rather than once for every drop.
    struct Source
    {
        const float* left = nullptr;
        const float* right = nullptr;
        int frames = 0; // 0: no source a drop can read
    };

    std::array<Source, numThreads> threads;

    for (int slot = 0; slot < numThreads; ++slot)
    {
        if (const Sample* sample = sources.threads[(size_t) slot].get(); sample != nullptr && sample->numFrames() >= 3)
        {
            auto& source = threads[(size_t) slot];
            source.left = sample->audio.getReadPointer (0);
            source.right = sample->audio.getReadPointer (sample->audio.getNumChannels() > 1 ? 1 : 0);
            source.frames = sample->numFrames();
        }
    }

    dropPool.forEachActive ([this, numSamples, &jobs, &count, &sources, &threads, &levels] (int index, Drop& drop) noexcept
    {
        DropJob job;
        job.index = index;

        if (drop.live)
        {
            job.left = sources.liveLeft;
            job.right = sources.liveRight;
            job.frames = sources.liveLength;
        }
        else
        {
            const auto& source = threads[(size_t) drop.thread];

            if (source.frames == 0)
            {
                dropPool.end (index);
                return;
            }

            job.left = source.left;
            job.right = source.right;
            job.frames = source.frames;
        }

        job.levels = levels[(size_t) (drop.voice < 0 ? freeStream : drop.voice)].data();
        job.first = drop.offset;
        drop.offset = 0;

        // A drop whose life runs out inside this chunk ends at the sample after its last.
        const int remaining = std::max (drop.length - drop.age, 0);
        job.endsHere = job.first < numSamples && remaining < numSamples - job.first;
        job.last = job.endsHere ? job.first + remaining : std::max (job.first, numSamples);

        jobs[(size_t) count++] = job;
    });

    // The dropPool reads as many streams as it has drops, through sources far larger than the caches, and the reads
    // stall on memory unless asked for early: while one drop renders, what a later one reads here is asked for,
    // a few lines at each step of the kernel so that the requests flow while it works.
    const int leadDrops = std::min ((askLeadSamples + numSamples - 1) / numSamples, mostLeadDrops);
    const int distance = std::max (askDistance, leadDrops);

    const auto toAsk = [this, &jobs] (int t) noexcept
    {
        const auto& job = jobs[(size_t) t];
        const auto& drop = dropPool[job.index];
        return framesToAsk (job.left, job.right, job.frames, drop.position,
                            drop.position + (double) (job.last - job.first) * drop.increment, drop.turnsBase);
    };

    // The last drops have none left to ask for: they ask for what the first ones read in the next piece, taking it to
    // be as long as this one, so that it does not begin by waiting on all of them at once.
    const auto toAskNext = [this, &jobs, numSamples] (int t) noexcept
    {
        const auto& job = jobs[(size_t) t];
        const auto& drop = dropPool[job.index];

        if (! drop.active)
            return DropAsk {};

        return framesToAsk (job.left, job.right, job.frames, drop.position,
                            drop.position + (double) numSamples * drop.increment, drop.turnsBase);
    };

    for (int t = 0; t < std::min (distance, count); ++t)
    {
        auto ask = toAsk (t);
        askForRest (ask);
    }

    // The columns begin on the first cache line inside the room for them.
    const auto firstColumn = (reinterpret_cast<std::uintptr_t> (positionRoom.data()) + 63) & ~(std::uintptr_t) 63;
    auto* const columns = reinterpret_cast<double*> (firstColumn);

    const auto sumPositions = [this, &jobs, count, columns] (int group) noexcept
    {
        const int pending = std::min (positionColumns, count - group);
        int longest = 0;

        // Each column's start and step as a value of its own, so that they stay in registers: stored one by one
        // and loaded in pairs, the loads would wait for the stores to reach the cache.
        const auto startOf = [this, &jobs, group, pending, &longest] (int d, double& position, double& increment) noexcept
        {
            position = 0.0;
            increment = 0.0;

            if (d < pending)
            {
                const auto& job = jobs[(size_t) (group + d)];
                const auto& drop = dropPool[job.index];
                position = drop.position;
                increment = drop.increment;
                longest = std::max (longest, job.last - job.first);
            }
        };

        double position0, position1, position2, position3, increment0, increment1, increment2, increment3;
        startOf (0, position0, increment0);
        startOf (1, position1, increment1);
        startOf (2, position2, increment2);
        startOf (3, position3, increment3);

        static_assert (positionColumns == 4, "the position pass below advances four columns");
        double* column0 = columns + ((group / positionColumns) % positionSets) * positionColumns * positionStride;
        double* column1 = column0 + positionStride;
        double* column2 = column1 + positionStride;
        double* column3 = column2 + positionStride;

       #if defined (__SSE2__)
        __m128d p01 = _mm_setr_pd (position0, position1), p23 = _mm_setr_pd (position2, position3);
        const __m128d i01 = _mm_setr_pd (increment0, increment1), i23 = _mm_setr_pd (increment2, increment3);

        for (int m = 0; m <= longest; ++m)
        {
            _mm_storel_pd (column0 + m, p01);
            _mm_storeh_pd (column1 + m, p01);
            _mm_storel_pd (column2 + m, p23);
            _mm_storeh_pd (column3 + m, p23);
            p01 = _mm_add_pd (p01, i01);
            p23 = _mm_add_pd (p23, i23);
        }
       #else
        for (int m = 0; m <= longest; ++m)
        {
            column0[m] = position0;
            column1[m] = position1;
            column2[m] = position2;
            column3[m] = position3;
            position0 += increment0;
            position1 += increment1;
            position2 += increment2;
            position3 += increment3;
        }
       #endif
    };

    if (count > 0)
        sumPositions (0);

    for (int group = 0; group < count; group += positionColumns)
    {
        const int pending = std::min (positionColumns, count - group);

        // The next group's positions do not depend on how this group renders: each drop moves only its own.
        if (group + positionColumns < count)
            sumPositions (group + positionColumns);

        const double* groupColumns = columns + ((group / positionColumns) % positionSets) * positionColumns * positionStride;

        for (int d = 0; d < pending; ++d)
        {
            const int t = group + d;

            DropAsk ask;

            if (t + distance < count)
                ask = toAsk (t + distance);
            else if (distance < count)
                ask = toAskNext (t + distance - count);

            const auto& job = jobs[(size_t) t];
            auto& drop = dropPool[job.index];
            renderRun (drop, job.left, job.right, job.frames, job.levels, job.first, job.last,
                       groupColumns + d * positionStride, &ask, outLeft, outRight);
            askForRest (ask); // what the kernel's steps left

            if (job.endsHere)
            {
                dropPool.end (job.index);
                continue;
            }

            // Drops of a released voice fade with it and end when it goes idle; the free stream's when it has faded.
            if (ended[(size_t) (drop.voice < 0 ? freeStream : drop.voice)] && job.levels[numSamples - 1] <= 0.0f)
                dropPool.end (job.index);
        }
    }
}

inline void DropRenderer::renderRun (Drop& drop, const float* sourceLeft, const float* sourceRight, int frames,
                                     const float* levels, int first, int last, const double* positions, DropAsk* ask,
                                     float* outLeft, float* outRight) noexcept
{
    const float* table = shapeTables.table (drop.shape).data();
    const float tableStep = (float) DropShapeTables::resolution / (float) drop.length;
    const float gainLeft = drop.gainLeft;
    const float gainRight = drop.gainRight;
    const double increment = drop.increment;
    const double n = (double) frames;
    int age = drop.age;
    double turnsBase = drop.turnsBase;

    for (int k = first; k < last;)
    {
        const double position = positions[k - first];

        // Where the four taps around the position all lie inside the source without wrapping, the wrapped
        // read reduces to plain indexing; such stretches run in the wide kernel, the rest a sample at a time.
        // Whole turns the position already lies within are the ones its floor would give, so the last read's
        // stand unless the position has left them.
        double base = turnsBase;
        double p = position - base;

        if (! (p >= 1.0 && p < n - 2.0))
        {
            base = std::floor (position / n) * n;
            p = position - base;
        }

        int run = 0;

        if (p >= 1.0 && p < n - 2.0)
        {
            // The running sum moves one way only, so when its last position lies inside as well, so do all those
            // between: the rest of the chunk is one stretch, found without a division.
            const double end = positions[last - 1 - first] - base;

            if (end >= 1.0 && end < n - 2.0)
            {
                run = last - k;
            }
            else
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
        }

        if (run > 0)
        {
            DropStretch stretch;
            stretch.left = sourceLeft;
            stretch.right = sourceRight;
            stretch.positions = positions + (k - first);
            stretch.base = base;
            stretch.table = table;
            stretch.tableStep = tableStep;
            stretch.age = age;
            stretch.levels = levels + k;
            stretch.gainLeft = gainLeft;
            stretch.gainRight = gainRight;
            stretch.outLeft = outLeft + k;
            stretch.outRight = outRight + k;
            stretch.count = run;
            stretch.ask = ask;
            kernel (stretch);

            age += run;
            k += run;
            turnsBase = base;
        }
        else
        {
            const float x = (float) age * tableStep;
            const int j = std::min ((int) x, DropShapeTables::resolution - 1);
            const float e = (table[j] + (x - (float) j) * (table[j + 1] - table[j])) * levels[k];
            const auto tap = wrappedTap (position, frames);
            outLeft[k] += hermiteRead (sourceLeft, tap) * gainLeft * e;
            outRight[k] += hermiteRead (sourceRight, tap) * gainRight * e;

            ++age;
            ++k;
        }
    }

    const double position = positions[last - first];
    drop.position = position;
    drop.age = age;
    drop.turnsBase = turnsBase;
}
}
