/*
 * Runs the whole engine in short pieces and checks when drops start, which random draws they make,
 * what they read and when they end. A test sets knobs in the rig's values, sometimes puts a voice
 * straight into a held state, runs some pieces and then looks at the pool, the spawn counter, the
 * mix or the live ring through EngineProbe. Random behaviour is predicted by repeating the
 * engine's draws from the same seed, or by the same hash, so the order of draws counts as
 * behaviour. The later tests compare whole renders, between kernels and against a plain read of
 * each sample.
 */
#include "tests/engine/EngineFixture.h"
#include "tests/engine/EngineProbe.h"

#include "engine/drops/DropRead.h"
#include "engine/drops/PitchSteps.h"
#include "engine/timing/UnitHash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <vector>

namespace
{
namespace drops_test
{
using namespace vesk::tolvane;
using vesk::test::EngineRig;

namespace
{
struct Started
{
    std::int64_t sample; // where it began to sound, counted from the first piece
    int index;           // its place in the pool
    Drop drop;           // as it was at the end of its first piece
};

// Runs pieces of 64 samples and lists every drop started, in order. Drops must outlast a piece.
std::vector<Started> collect (EngineRig& rig, int samples, const Transport& transport = vesk::test::standingAlone(),
                              std::int64_t firstSample = 0)
{
    std::vector<Started> started;
    for (int done = 0; done < samples; done += 64)
    {
        const auto before = EngineProbe::drops (*rig.engine).numSpawned();
        rig.run (64, 0.0f, transport);
        std::vector<Started> fresh;
        EngineProbe::drops (*rig.engine).pool().forEachActive ([&] (int index, const Drop& drop)
        {
            // Age counts the samples already sounded, so a drop that began in this piece has an
            // age of 1 to 64. At 64 it began on the piece's first sample; at 1, on its last, done
            // + 63.
            if (drop.age > 0 && drop.age <= 64)
                fresh.push_back ({ firstSample + done + 64 - drop.age, index, drop });
        });
        // The pool is walked by slot, and freed slots are reused, so the walk is not in order of
        // time.
        std::sort (fresh.begin(), fresh.end(), [] (const Started& a, const Started& b)
                   { return a.sample != b.sample ? a.sample < b.sample : a.index < b.index; });
        // Catches a drop that started and ended within the piece: it is counted as spawned but no
        // longer found in the pool.
        EXPECT_EQ ((std::int64_t) fresh.size(), EngineProbe::drops (*rig.engine).numSpawned() - before) << "piece at " << done;
        started.insert (started.end(), fresh.begin(), fresh.end());
    }
    return started;
}

// A rig with the free stream playing a loaded thread at regular spacing.
void freeStreamOnAThread (EngineRig& rig, float density)
{
    rig.putThread (0, vesk::test::makeSound (48000, 48000.0, [] (int i) { return std::sin ((float) i * 0.01f); }));
    rig.values[param::density] = density;
    rig.values[param::chaos] = 0.0f;
    rig.values[param::size] = 100.0f;
    rig.values[param::echoOn] = 0.0f;
}

void holdVoice (Engine& engine, int v, int note, float velocity = 1.0f)
{
    // Puts the voice into the attack directly, with no note message. Its level is left alone, so
    // the attack climbs from wherever it stands, and the countdown of 0 makes the first drop due
    // on the next sample.
    auto& voice = engine.voices[(size_t) v];
    voice.note = note;
    voice.velocity = velocity;
    voice.held = true;
    voice.sustained = false;
    voice.state = Stream::attack;
    voice.countdown = 0.0;
    voice.burst = 0;
    voice.age = ++engine.voiceCounter;
}

// The engine caps every draw just below 1; JUCE's own generator may return 1 - 2^-24.
float capped (juce::Random& random) { return std::min (random.nextFloat(), 0.9999999f); }
}

TEST (Drops, FreeTimingAtChaosZeroIsExactlyRegular)
{
    EngineRig rig;
    freeStreamOnAThread (rig, 10.0f); // 4800 samples apart
    const auto started = collect (rig, 48000);

    ASSERT_EQ (started.size(), 11u); // the last at sample 47999
    EXPECT_EQ (started[0].sample, 0) << "the stream opens with a drop at once";
    // The countdown of the opening drop already counted its own sample; from then on the spacing is exact.
    EXPECT_EQ (started[1].sample, 4799);
    for (size_t k = 2; k < started.size(); ++k)
        EXPECT_EQ (started[k].sample - started[k - 1].sample, 4800) << k;
}

TEST (Drops, GridBurstsStartAtEveryStep)
{
    struct Case { float grid, density; double bpm; int burst; std::int64_t step; };
    // A burst is the density times the length of the step. 14 drops a second over 6000 samples
    // (1/8 s) is 1.75 and gives 2; 20 over 1/4 s gives 5.
    const Case cases[] = {
        { 3.0f, 14.0f, 120.0, 2, 6000 },  // 1/16 at 120: two drops 3000 apart
        { 5.0f, 20.0f, 120.0, 5, 12000 }, // 1/8 at 120: 5 drops 2400 apart
        { 6.0f, 120.0f, 60.0, 8, 48000 }, // 1/4 at 60: held at 8
    };

    for (const auto& c : cases)
    {
        EngineRig rig;
        freeStreamOnAThread (rig, c.density);
        rig.values[param::grid] = c.grid;
        rig.values[param::size] = 20.0f;
        // Stops short of the fourth step even after collect rounds up to whole pieces: 3 * 6000 -
        // 64 = 17936 becomes 281 pieces, or 17984 samples, below 18000.
        const auto started = collect (rig, (int) (3 * c.step) - 64, vesk::test::standingAlone (c.bpm));

        ASSERT_EQ ((int) started.size(), 3 * c.burst) << "grid " << c.grid;
        const auto interval = c.step / c.burst;
        for (size_t k = 0; k < started.size(); ++k)
        {
            const auto step = (std::int64_t) k / c.burst, within = (std::int64_t) k % c.burst;
            // Only the first drop of a burst sits on the step itself. The later ones come one
            // sample early, since the countdown has already counted the first drop's sample: with
            // two per step the starts are 0, 2999, 6000, 8999.
            EXPECT_EQ (started[k].sample, step * c.step + within * interval - (within > 0 ? 1 : 0))
                << "grid " << c.grid << " drop " << k;
        }
    }
}

TEST (Drops, GridFollowsAPlayingHostsBeat)
{
    EngineRig rig;
    freeStreamOnAThread (rig, 14.0f);
    rig.values[param::grid] = 3.0f; // a step every quarter beat
    rig.values[param::size] = 20.0f;

    // The host starts at beat 10.2: the next step (beat 10.25) is 0.05 beats = 1200 samples in.
    Transport transport;
    transport.hasPosition = transport.playing = true;
    transport.bpm = 120.0;
    std::vector<std::int64_t> starts;
    for (int piece = 0; piece < 200; ++piece)
    {
        transport.ppqPosition = 10.2 + piece * 64 * 2.0 / 48000.0;
        for (const auto& s : collect (rig, 64, transport, piece * 64))
            starts.push_back (s.sample);
    }
    ASSERT_GE (starts.size(), 3u);
    EXPECT_EQ (starts[0], 0) << "the first sample finds a step not seen before (the tail of step 40)";
    EXPECT_EQ (starts[1], 1200);
    // The step at 1200 begins a fresh burst and drops the rest of the one opened at 0, whose
    // second drop would have fallen at 2999.
    EXPECT_EQ (starts[2], 1200 + 2999);
}

TEST (Drops, GridSkipsFollowTheHashOnEveryRun)
{
    const auto skippedPattern = []
    {
        EngineRig rig;
        freeStreamOnAThread (rig, 8.0f); // 1/16 at 120 BPM: one drop per step
        rig.values[param::grid] = 3.0f;
        rig.values[param::chaos] = 1.0f;
        rig.values[param::keysOn] = 1.0f;
        rig.values[param::size] = 20.0f;
        // Every voice is held, so each step gives one chance to play per voice, and the set below
        // holds the pairs that took it.
        for (int v = 0; v < Engine::numVoices; ++v)
            holdVoice (*rig.engine, v, 60 + v);

        std::set<std::pair<std::int64_t, int>> played; // (step, voice)
        for (const auto& s : collect (rig, 6000 * 40))
        {
            EXPECT_EQ (s.sample % 6000, 0);
            played.insert ({ s.sample / 6000, s.drop.voice });
        }
        return played;
    };

    const auto first = skippedPattern();
    EXPECT_EQ (first, skippedPattern());

    int sat = 0;
    for (std::int64_t step = 0; step < 40; ++step)
        for (int v = 0; v < Engine::numVoices; ++v)
        {
            // At CHAOS 1 a stream sits a step out when its hash is below 0.7. Each voice has its
            // own seed, 31 + v, so the voices do not all skip the same steps.
            const bool skips = unitHash (step, (std::uint32_t) (31 + v)) < 0.7f;
            EXPECT_EQ (first.count ({ step, v }) == 0, skips) << "step " << step << " voice " << v;
            sat += skips ? 1 : 0;
        }
    // A hash that came out always low or always high would still agree with the check above, so
    // the number of skips is bounded as well.
    EXPECT_GT (sat, 150);
    EXPECT_LT (sat, 300);

    // The free stream hashes with its own seed.
    EngineRig rig;
    freeStreamOnAThread (rig, 8.0f);
    rig.values[param::grid] = 3.0f;
    rig.values[param::chaos] = 1.0f;
    rig.values[param::size] = 20.0f;
    std::set<std::int64_t> steps;
    for (const auto& s : collect (rig, 6000 * 40))
        steps.insert (s.sample / 6000);
    for (std::int64_t step = 0; step < 40; ++step)
        EXPECT_EQ (steps.count (step) == 0, unitHash (step, 97u) < 0.7f) << step;
}

TEST (Drops, FreeStreamStandsStillWithAStillHostUnlessLive)
{
    struct Case { bool hasPosition, playing; float source; bool plays; };
    const Case cases[] = {
        { false, false, 0.0f, true },  // standing alone
        { true, true, 0.0f, true },    // a playing host
        { true, false, 0.0f, false },  // a host that stands still
        { true, false, 1.0f, true },   // ... but the live input goes on
    };

    for (const auto& c : cases)
    {
        EngineRig rig;
        freeStreamOnAThread (rig, 20.0f);
        rig.values[param::source] = c.source;
        Transport transport;
        transport.hasPosition = c.hasPosition;
        transport.playing = c.playing;
        // The beat stays at 4 in each case, the playing host included: the free timing counts
        // samples, so only the two flags and the source decide.
        transport.ppqPosition = 4.0;
        for (int i = 0; i < 100; ++i)
            rig.run (64, 0.1f, transport);
        EXPECT_EQ (EngineProbe::drops (*rig.engine).numSpawned() > 0, c.plays) << c.hasPosition << c.playing << c.source;
        EXPECT_EQ (EngineProbe::freeLevel (*rig.engine) > 0.0f, c.plays);
    }
}

TEST (Drops, SpawnDrawsInItsOwnOrder)
{
    // Slots 1 and 3 loaded, THREAD between them: timing, thread, scatter, spray, direction, pan.
    EngineRig rig;
    rig.putThread (1, vesk::test::makeConstantSound (10000, 48000.0, 0.1f));
    rig.putThread (3, vesk::test::makeConstantSound (20000, 96000.0, 0.1f));
    auto& v = rig.values;
    v[param::thread] = 2.0f;
    v[param::density] = 50.0f;
    v[param::chaos] = 0.5f;
    v[param::scatter] = 10.0f;
    v[param::steps] = (float) stepsFree;
    v[param::spray] = 0.8f;
    v[param::reverse] = 0.5f;
    v[param::pan] = 1.0f;
    v[param::position] = 0.4f;
    v[param::pitch] = 3.0f;
    v[param::fine] = 50.0f;
    const auto started = collect (rig, 48000 / 2);
    ASSERT_GT (started.size(), 10u);

    // Seeded as the engine's generator is. Each draw below has to match one of the engine's in
    // kind and order; one too many or too few shifts all that follow.
    juce::Random mirror (16801);
    double countdown = 0.0;
    std::int64_t sample = 0;
    for (const auto& s : started)
    {
        // The timing draw first, then the drop's own in the fixed order.
        while (true)
        {
            countdown -= 1.0;
            if (countdown <= 0.0)
                break;
            ++sample;
        }
        // The floor of 0.0001 keeps the logarithm finite. 960 samples is the mean spacing at 50
        // drops a second; CHAOS 0.5 keeps half of it fixed and makes the other half exponential,
        // so the gap runs from about 480 samples up to about 4900.
        const float u = std::max (capped (mirror), 0.0001f);
        countdown += 960.0 * (0.5 - 0.5 * std::log ((double) u));
        EXPECT_EQ (s.sample, sample);
        ++sample;

        const int slot = capped (mirror) * 1.0f < 0.5f ? 1 : 3;
        const float pitch = 3.5f + (2.0f * capped (mirror) - 1.0f) * 10.0f;
        const float x = 0.4f + (2.0f * capped (mirror) - 1.0f) * 0.8f * 0.5f;
        // The draw lies in 0 to just under 1, so with this strict comparison REVERSE 0 never
        // reverses and REVERSE 1 always does.
        const bool reversed = 0.5f > capped (mirror);
        const float pan = std::clamp (0.5f + (2.0f * capped (mirror) - 1.0f) * 0.5f, 0.0f, 1.0f);

        EXPECT_EQ (s.drop.thread, slot);
        EXPECT_FLOAT_EQ (s.drop.pitch, pitch);
        EXPECT_FLOAT_EQ (s.drop.start, x - std::floor (x));
        EXPECT_EQ (s.drop.reversed, reversed);
        EXPECT_FLOAT_EQ (s.drop.pan, pan);
        EXPECT_EQ (s.drop.increment < 0.0, reversed);

        const double ratio = slot == 3 ? 2.0 : 1.0; // a 96 kHz sound plays at its own pitch
        EXPECT_NEAR (std::abs (s.drop.increment), std::pow (2.0, pitch / 12.0) * ratio, 1.0e-9);
    }
}

TEST (Drops, SpawnSkipsTheDrawsItHasNoUseFor)
{
    // A live source draws no thread, and SCATTER 0 draws no pitch: timing, spray, direction, pan.
    EngineRig rig;
    auto& v = rig.values;
    v[param::source] = 1.0f;
    v[param::density] = 10.0f;
    v[param::chaos] = 0.0f;
    v[param::scatter] = 0.0f;
    v[param::spray] = 1.0f;
    v[param::reverse] = 0.3f;
    v[param::pan] = 0.6f;
    v[param::position] = 0.1f;
    const auto started = collect (rig, 48000);
    ASSERT_EQ (started.size(), 11u);

    juce::Random mirror (16801);
    for (const auto& s : started)
    {
        // The timing draw is made even at CHAOS 0, where it has no effect on the spacing; leaving
        // it out would shift each later draw.
        mirror.nextFloat(); // timing
        const float x = 0.1f + (2.0f * capped (mirror) - 1.0f) * 1.0f * 0.5f;
        const bool reversed = 0.3f > capped (mirror);
        const float pan = 0.5f + (2.0f * capped (mirror) - 1.0f) * 0.5f * 0.6f;
        EXPECT_TRUE (s.drop.live);
        EXPECT_EQ (s.drop.thread, 0);
        EXPECT_FLOAT_EQ (s.drop.pitch, 0.0f);
        // x runs from -0.4 to 0.6, and a start before the source wraps to its end: -0.2 becomes
        // 0.8.
        EXPECT_FLOAT_EQ (s.drop.start, x - std::floor (x));
        EXPECT_EQ (s.drop.reversed, reversed);
        EXPECT_FLOAT_EQ (s.drop.pan, pan);
    }
}

TEST (Drops, ThreadChoiceByWeave)
{
    struct Case { float thread, weave; std::array<float, 5> levels; std::array<double, 5> shares; };
    // Slots 0, 1 and 3 are loaded. With WEAVE 0 the choice is between the nearest loaded thread on
    // each side, the closer one being likelier: from 1.25, slot 1 is 0.25 away and slot 3 is 1.75
    // away, so slot 1 gets 1.75 / 2 = 0.875. With WEAVE 1 all loaded threads with a level above 0
    // share equally.
    const Case cases[] = {
        { 0.5f, 0.0f, { 0.8f, 0.8f, 0.8f, 0.8f, 0.8f }, { 0.5, 0.5, 0.0, 0.0, 0.0 } },
        { 1.25f, 0.0f, { 0.8f, 0.8f, 0.8f, 0.8f, 0.8f }, { 0.0, 0.875, 0.0, 0.125, 0.0 } }, // 1 and 3 around 1.25
        { 4.0f, 0.0f, { 0.8f, 0.8f, 0.8f, 0.8f, 0.8f }, { 0.0, 0.0, 0.0, 1.0, 0.0 } },   // nothing above: the one below
        { 0.0f, 1.0f, { 0.8f, 0.0f, 0.8f, 0.8f, 0.8f }, { 0.5, 0.0, 0.0, 0.5, 0.0 } },   // every audible thread alike
        { 2.0f, 1.0f, { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f }, { 0.0, 1.0, 0.0, 0.0, 0.0 } },   // none audible: below
    };

    for (const auto& c : cases)
    {
        EngineRig rig;
        for (const int slot : { 0, 1, 3 })
            rig.putThread (slot, vesk::test::makeConstantSound (48000, 48000.0, 0.01f));
        rig.values[param::thread] = c.thread;
        rig.values[param::weave] = c.weave;
        for (int i = 0; i < 5; ++i)
            rig.values[(size_t) (param::thread1Level + i)] = c.levels[(size_t) i];
        // Ten seconds at 120 a second make about 1200 drops. An even share then typically strays
        // by about 0.014, well inside the 0.05 allowed.
        rig.values[param::density] = 120.0f;
        rig.values[param::size] = 10.0f;
        rig.values[param::chaos] = 0.0f;

        std::array<int, 5> counts {};
        const auto started = collect (rig, 48000 * 10);
        for (const auto& s : started)
            ++counts[(size_t) s.drop.thread];
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR ((double) counts[(size_t) i] / (double) started.size(), c.shares[(size_t) i], 0.05)
                << "THREAD " << c.thread << " WEAVE " << c.weave << " slot " << i;
    }
}

TEST (Drops, StepsQuantiseTheScatteredPitch)
{
    EngineRig rig;
    freeStreamOnAThread (rig, 100.0f);
    rig.values[param::scatter] = 24.0f;
    rig.values[param::steps] = (float) stepsOctave;
    rig.values[param::pitch] = -2.0f;
    std::set<float> pitches;
    for (const auto& s : collect (rig, 48000 * 2))
        pitches.insert (s.drop.pitch);
    // Only the scatter offset is quantised and PITCH is added afterwards, so the results are -2
    // plus -24, -12, 0, 12 and 24. Rounding the sum would give multiples of 12. The outermost two
    // need an offset of 18 or more either way, a quarter of the draws between them.
    EXPECT_EQ (pitches, (std::set<float> { -26.0f, -14.0f, -2.0f, 10.0f, 22.0f }));
}

TEST (Drops, KeysModeMovesPitchOrPlace)
{
    struct Case { float mode; int note; float pitch, start; };
    // Note 60 is neutral. Mode 0 adds the distance from it in semitones to the pitch; mode 1 moves
    // the start by a 24th of the source per semitone: 66 gives 0.3 + 6 / 24 = 0.55, and 48 gives
    // 0.3 - 0.5 = -0.2, wrapped to 0.8.
    const Case cases[] = {
        { 0.0f, 72, 12.0f, 0.3f },
        { 0.0f, 48, -12.0f, 0.3f },
        { 1.0f, 72, 0.0f, 0.8f }, // half a source further
        { 1.0f, 48, 0.0f, 0.8f }, // half a source earlier, wrapped
        { 1.0f, 66, 0.0f, 0.55f },
        { 1.0f, 60, 0.0f, 0.3f },
    };

    for (const auto& c : cases)
    {
        EngineRig rig;
        freeStreamOnAThread (rig, 10.0f);
        rig.values[param::keysOn] = 1.0f;
        rig.values[param::keysMode] = c.mode;
        rig.values[param::position] = 0.3f;
        rig.values[param::spray] = 0.0f;
        holdVoice (*rig.engine, 2, c.note, 0.5f);
        const auto started = collect (rig, 64);
        ASSERT_EQ (started.size(), 1u);
        EXPECT_EQ (started[0].drop.voice, 2);
        EXPECT_FLOAT_EQ (started[0].drop.pitch, c.pitch);
        EXPECT_NEAR (started[0].drop.start, c.start, 1.0e-6f);
    }
}

namespace
{
// How far behind the frame about to be written a live drop reads, at the end of a piece.
double behind (const Engine& engine, const Drop& drop)
{
    const double length = (double) EngineProbe::liveLength (engine);
    // The ring wraps, so the difference is folded into 0 up to length: in a ring of 1000 frames
    // with the head about to write frame 11, a drop at 900 gives -889 and so reads 111 frames
    // behind.
    double d = (double) EngineProbe::liveWrite (engine) + 1.0 - drop.position;
    while (d < 0.0)
        d += length;
    while (d >= length)
        d -= length;
    return d;
}
}

TEST (Drops, LiveDropsStayBehindTheWriteHead)
{
    // Straight after a reset there is no room to reach back: a drop starts its margin behind the head.
    {
        EngineRig rig;
        rig.values[param::source] = 1.0f;
        rig.values[param::density] = 50.0f;
        rig.values[param::position] = 0.0f;
        rig.values[param::spray] = 1.0f;
        rig.values[param::size] = 100.0f;
        rig.run (64, 0.2f);
        ASSERT_EQ (EngineProbe::drops (*rig.engine).numSpawned(), 1);
        // At normal speed the drop moves on with the head, so the gap at the end of the piece is
        // the one it started with.
        EXPECT_DOUBLE_EQ (behind (*rig.engine, EngineProbe::drops (*rig.engine).pool()[0]), 64.0);
    }

    // With a full ring, fast drops forwards and backwards never come closer than 64 frames, nor reach
    // further back than the ring holds less the 256 frames a chunk may overwrite.
    EngineRig rig;
    rig.values[param::source] = 1.0f;
    rig.values[param::density] = 40.0f;
    rig.values[param::chaos] = 1.0f;
    rig.values[param::spray] = 1.0f;
    rig.values[param::reverse] = 0.5f;
    rig.values[param::scatter] = 12.0f;
    rig.values[param::steps] = 0.0f;
    // SCATTER spreads this over 12 to 36 semitones, so increments run from 2 to 8. At 8 a forward
    // drop of 19200 samples gains 7 * 19200 = 134400 frames on the head and has to start that much
    // further back.
    rig.values[param::pitch] = 24.0f;
    rig.values[param::size] = 400.0f;
    const int length = EngineProbe::liveLength (*rig.engine);
    // Writes more than one full ring before measuring, so there is old sound to reach back into.
    for (int i = 0; i < length / 64 + 10; ++i)
        rig.run (64, 0.1f);

    double closest = 1.0e9, furthest = 0.0;
    int reversed = 0;
    for (int piece = 0; piece < 48000 * 6 / 64; ++piece)
    {
        rig.run (64, 0.1f);
        EngineProbe::drops (*rig.engine).pool().forEachActive ([&] (int, const Drop& drop)
        {
            closest = std::min (closest, behind (*rig.engine, drop));
            furthest = std::max (furthest, behind (*rig.engine, drop));
            reversed += drop.reversed ? 1 : 0;
        });
    }
    EXPECT_GE (closest, 64.0 - 1.0e-6);
    EXPECT_LE (furthest, (double) length - 256.0 + 1.0e-6);
    EXPECT_GT (EngineProbe::drops (*rig.engine).numSpawned(), 100);
    EXPECT_GT (reversed, 0);
}

TEST (Drops, SlowLiveDropsAreNeverOvertakenByTheOldestFrame)
{
    // A drop slower than real time falls back while the ring moves on under it: it must
    // start far enough from the oldest frame that it never reads across it (a click).
    EngineRig rig;
    rig.values[param::source] = 1.0f;
    rig.values[param::density] = 40.0f;
    rig.values[param::chaos] = 1.0f;
    rig.values[param::spray] = 1.0f;
    rig.values[param::position] = 0.0f;
    rig.values[param::reverse] = 0.5f;
    rig.values[param::scatter] = 0.0f;
    rig.values[param::steps] = 0.0f;
    // Two octaves down is an increment of 0.25. Over 96000 samples a forward drop falls 0.75 *
    // 96000 = 72000 frames further behind, a backwards one 1.25 * 96000 = 120000, and both must
    // still fit.
    rig.values[param::pitch] = -24.0f;
    rig.values[param::size] = 2000.0f;
    const int length = EngineProbe::liveLength (*rig.engine);
    for (int i = 0; i < length / 64 + 10; ++i)
        rig.run (64, 0.1f);

    double furthest = 0.0;
    for (int piece = 0; piece < 48000 * 6 / 64; ++piece)
    {
        rig.run (64, 0.1f);
        EngineProbe::drops (*rig.engine).pool().forEachActive ([&] (int, const Drop& drop)
        {
            furthest = std::max (furthest, behind (*rig.engine, drop));
        });
    }
    EXPECT_GT (EngineProbe::drops (*rig.engine).numSpawned(), 100);
    EXPECT_LE (furthest, (double) length - 256.0 + 1.0e-6);
}

TEST (Drops, SpawnSetsLengthLoudnessAndStretch)
{
    // One drop at sample 0 of a 48000-frame thread read from a quarter of the way in, no spray, centred.
    struct Case { float size, density, threadLevel, reverse; int note; float velocity;
                  int length; float amplitude; double speed; };
    // Loudness is divided by the square root of the overlap, size times density: 0.4 s * 10 = 4
    // halves it. An overlap below 1 gives no boost, as the last row keeps 0.8. Thread level and
    // velocity multiply in: 0.8 * 0.5 * 0.5 = 0.2 for the KEYS rows.
    const Case cases[] = {
        { 100.0f, 10.0f, 0.8f, 0.0f, -1, 1.0f, 4800, 0.8f, 1.0 },   // overlap 1: full level
        { 400.0f, 10.0f, 0.4f, 1.0f, -1, 1.0f, 19200, 0.2f, 1.0 },  // overlap 4 halves it, level 0.4 halves again
        { 100.0f, 40.0f, 0.8f, 0.0f, 72, 0.5f, 4800, 0.2f, 2.0 },   // a KEYS voice: its velocity, its octave up
        { 100.0f, 40.0f, 0.8f, 1.0f, 72, 0.5f, 4800, 0.2f, 2.0 },
        { 0.1f, 10.0f, 0.8f, 0.0f, -1, 1.0f, 16, 0.8f, 1.0 },       // never shorter than 16 samples
    };

    for (const auto& c : cases)
    {
        EngineRig rig;
        freeStreamOnAThread (rig, c.density);
        rig.values[param::size] = c.size;
        rig.values[param::thread1Level] = c.threadLevel;
        rig.values[param::reverse] = c.reverse;
        rig.values[param::position] = 0.25f;
        rig.values[param::spray] = 0.0f;
        rig.values[param::pan] = 0.0f;
        if (c.note >= 0)
        {
            rig.values[param::keysOn] = 1.0f;
            holdVoice (*rig.engine, 0, c.note, c.velocity);
        }

        rig.run (8); // shorter than the shortest drop
        ASSERT_EQ (EngineProbe::drops (*rig.engine).numSpawned(), 1) << "size " << c.size;
        ASSERT_TRUE (EngineProbe::drops (*rig.engine).pool()[0].active);
        const Drop& drop = EngineProbe::drops (*rig.engine).pool()[0];
        EXPECT_EQ (drop.age, 8);
        const double extent = c.speed * c.length;
        const bool reversed = c.reverse > 0.5f;

        EXPECT_EQ (drop.length, c.length) << "size " << c.size;
        EXPECT_FLOAT_EQ (drop.gainLeft, c.amplitude * std::cos (0.5f * 1.57079632679489662f));
        EXPECT_FLOAT_EQ (drop.gainRight, c.amplitude * std::sin (0.5f * 1.57079632679489662f));
        EXPECT_NEAR (drop.span, extent / 48000.0, 1.0e-7);
        EXPECT_EQ (drop.reversed, reversed);
        EXPECT_DOUBLE_EQ (drop.increment, reversed ? -c.speed : c.speed);
        // A backwards drop starts at the far end of the stretch a forward one would cover.
        EXPECT_NEAR (drop.position - drop.age * drop.increment, 12000.0 + (reversed ? extent : 0.0), 1.0e-6)
            << "size " << c.size << " reverse " << c.reverse;
    }
}

TEST (Drops, KeysEnvelopeRisesHoldsFallsAndRestrikesFromWhereItIs)
{
    EngineRig rig; // no source: the envelopes move all the same
    rig.values[param::keysOn] = 1.0f;
    rig.values[param::keysAttack] = 10.0f;  // 480 samples
    rig.values[param::keysRelease] = 5.0f;  // 240 samples (below the row's range, as a host may send)
    auto& voice = rig.engine->voices[4];
    holdVoice (*rig.engine, 4, 64);

    rig.run (240);
    EXPECT_EQ (voice.state, Stream::attack);
    EXPECT_NEAR (voice.level, 0.5f, 1.0e-4f);
    // 470 of the 480 samples are done here and 490 after the next run. Staying 10 samples clear of
    // the end on each side allows for rounding in the summed level.
    rig.run (230);
    EXPECT_EQ (voice.state, Stream::attack);
    rig.run (20);
    EXPECT_EQ (voice.state, Stream::sustain);
    EXPECT_EQ (voice.level, 1.0f);
    rig.run (1000);
    EXPECT_EQ (voice.level, 1.0f) << "sustain holds";

    voice.state = Stream::release;
    rig.run (120);
    EXPECT_EQ (voice.state, Stream::release);
    EXPECT_NEAR (voice.level, 0.5f, 1.0e-4f);

    // Struck again while releasing: the attack climbs from the level it found.
    voice.state = Stream::attack;
    rig.run (120);
    EXPECT_NEAR (voice.level, 0.75f, 1.0e-4f);

    voice.state = Stream::release;
    // The release falls at a fixed rate and not in a fixed time: from 0.75 at 1/240 per sample it
    // takes 180 samples, so it still runs at 170 and is over at 190.
    rig.run (170);
    EXPECT_EQ (voice.state, Stream::release);
    rig.run (20);
    EXPECT_EQ (voice.state, Stream::idle);
    EXPECT_EQ (voice.level, 0.0f);
    EXPECT_EQ (voice.note, -1);
}

TEST (Drops, PoolOfOneHundredNinetyTwoFillsAndStops)
{
    EngineRig rig;
    freeStreamOnAThread (rig, 120.0f);
    rig.values[param::size] = 2000.0f; // 240 drops asked for before the first ends
    for (int i = 0; i < 1500; ++i)
        rig.run (64);
    // At 400 samples apart the last free slot is taken near sample 76400. Later requests find no
    // slot, do not count as spawned and do not cut short a drop that sounds.
    EXPECT_EQ (EngineProbe::drops (*rig.engine).numActive(), 192);
    EXPECT_EQ (EngineProbe::drops (*rig.engine).numSpawned(), 192);
    for (int i = 0; i < 192; ++i)
        EXPECT_TRUE (EngineProbe::drops (*rig.engine).pool()[i].active);
}

TEST (Drops, ReleasedVoiceFadesItsDropsAndEndsThem)
{
    EngineRig rig;
    freeStreamOnAThread (rig, 10.0f);
    rig.values[param::keysOn] = 1.0f;
    rig.values[param::size] = 2000.0f;
    rig.values[param::keysAttack] = 1.0f;
    rig.values[param::keysRelease] = 100.0f;
    holdVoice (*rig.engine, 0, 60);
    // 1280 samples, fewer than the 4800 between drops, so the voice has started just one.
    for (int i = 0; i < 20; ++i)
        rig.run (64);
    ASSERT_EQ (EngineProbe::drops (*rig.engine).numActive(), 1);

    rig.engine->voices[0].state = Stream::release;
    rig.engine->voices[0].held = false;
    int pieces = 0;
    // The voice's next drop falls due during this release, yet the count stays at 1: a releasing
    // voice starts no new ones.
    while (rig.engine->voices[0].state != Stream::idle)
    {
        EXPECT_EQ (EngineProbe::drops (*rig.engine).numActive(), 1) << "the drop sounds on while the voice falls";
        rig.run (64);
        ++pieces;
    }
    EXPECT_NEAR (pieces, 75, 1) << "100 ms at 48 kHz";
    EXPECT_EQ (EngineProbe::drops (*rig.engine).numActive(), 0) << "ended in the piece the voice went idle";
    EXPECT_EQ (rig.engine->voices[0].note, -1);
}

TEST (Drops, ReadingWrapsPastTheEndOfTheSource)
{
    // A drop running off the end of a short periodic sound hears the same as one reading a longer copy of it.
    const auto mixOf = [] (int frames, float position)
    {
        EngineRig rig;
        // A period of exactly 100 frames fits 1000 and 5000 frames without a remainder, so the
        // wave goes on unbroken across the wrap.
        rig.putThread (0, vesk::test::makeSound (frames, 48000.0, [] (int i)
                                                 { return std::sin ((float) (i % 100) * 0.0628318530f); }));
        rig.values[param::density] = 1.0f;
        rig.values[param::position] = position;
        rig.values[param::spray] = 0.0f;
        rig.values[param::size] = 50.0f; // 2400 samples: more than twice round the short sound
        std::vector<float> mix;
        for (int i = 0; i < 50; ++i)
        {
            rig.run (64);
            const auto& left = EngineProbe::mixLeft (*rig.engine);
            mix.insert (mix.end(), left.begin(), left.begin() + 64);
        }
        EXPECT_EQ (EngineProbe::drops (*rig.engine).numSpawned(), 1);
        return mix;
    };

    // Both start at frame 950 (0.95 * 1000 and 0.19 * 5000). The drop covers frames 950 to 3350:
    // the short sound wraps three times on the way, the long one not at all.
    const auto wrapped = mixOf (1000, 0.95f);
    const auto straight = mixOf (5000, 0.19f);
    float loudest = 0.0f;
    for (size_t i = 0; i < wrapped.size(); ++i)
    {
        // The start fractions are floats and can land a hair away from 950, so the match is close
        // and not exact.
        EXPECT_NEAR (wrapped[i], straight[i], 2.0e-4f) << i;
        loudest = std::max (loudest, std::abs (wrapped[i]));
    }
    EXPECT_GT (loudest, 0.1f);
    EXPECT_EQ (std::count_if (wrapped.begin() + 2400, wrapped.end(), [] (float x) { return x != 0.0f; }), 0)
        << "the drop sounds for exactly its length";
}

namespace
{
// A minute's script of keys, releases and grid over two threads with COLOR and ECHO, rendered in 64-sample pieces.
// Each stretch added by `kernel`, or by the engine's own choice where none is given.
std::vector<float> renderScript (DropStretchKernel kernel = nullptr)
{
    EngineRig rig;
    // Set before the first piece, so that one kernel does the whole render.
    if (kernel != nullptr)
        EngineProbe::drops (*rig.engine).setKernel (kernel);
    rig.putThread (0, vesk::test::makeSound (30000, 44100.0, [] (int i) { return std::sin ((float) i * 0.031f); },
                                             [] (int i) { return std::cos ((float) i * 0.017f); }));
    rig.putThread (2, vesk::test::makeSound (20000, 48000.0, [] (int i) { return (float) ((i * 7919) % 200) / 100.0f - 1.0f; }));
    auto& v = rig.values;
    v = vesk::test::defaultValues();
    v[param::thread] = 1.0f;
    v[param::weave] = 0.5f;
    v[param::scatter] = 7.0f;
    v[param::steps] = 4.0f;
    v[param::reverse] = 0.3f;
    v[param::colorOn] = 1.0f;
    v[param::bits] = 0.3f;
    v[param::echoOn] = 1.0f;
    v[param::echoType] = 2.0f;
    std::vector<float> out;
    for (int piece = 0; piece < 1500; ++piece)
    {
        if (piece == 10)
            holdVoice (*rig.engine, 0, 64, 0.7f);
        if (piece == 300)
            holdVoice (*rig.engine, 1, 55, 0.9f);
        if (piece == 700)
            rig.engine->voices[0].state = Stream::release;
        if (piece == 900)
            v[param::keysOn] = 0.0f;
        if (piece == 1100)
            v[param::grid] = 4.0f;
        const auto& b = rig.run (64, 0.05f * std::sin ((float) piece));
        for (int ch = 0; ch < 2; ++ch)
            out.insert (out.end(), b.getReadPointer (ch), b.getReadPointer (ch) + 64);
    }
    return out;
}
}

TEST (Drops, SameScriptRendersBitIdentical)
{
    const auto first = renderScript();
    const auto second = renderScript();
    ASSERT_EQ (first.size(), second.size());
    // Compares bytes, so even 0 and -0 count as different.
    EXPECT_EQ (std::memcmp (first.data(), second.data(), first.size() * sizeof (float)), 0);
    EXPECT_GT (*std::max_element (first.begin(), first.end()), 0.05f);
}

TEST (Drops, EveryKernelRendersTheSameBits)
{
    // Each kernel this processor runs, and the engine's own choice, against the scalar kernel: the same script
    // must come out bit for bit the same.
    struct Way
    {
        const char* name;
        DropStretchKernel kernel;
        bool available;
    };
    const Way ways[] {
        { "SSE2", dropStretchKernels::sse2, true },
        { "AVX2", dropStretchKernels::avx2, dropStretchKernels::avx2Available() },
        { "AVX-512", dropStretchKernels::avx512, dropStretchKernels::avx512Available() },
        { "the engine's own", nullptr, true },
    };

    const auto expected = renderScript (dropStretchKernels::scalar);

    for (const auto& way : ways)
    {
        if (! way.available)
            continue;

        SCOPED_TRACE (way.name);
        const auto out = renderScript (way.kernel);
        ASSERT_EQ (out.size(), expected.size());
        EXPECT_EQ (std::memcmp (out.data(), expected.data(), out.size() * sizeof (float)), 0);
    }
}

TEST (Drops, RenderMatchesTheWrappedReadSampleBySample)
{
    // Drops crossing either end of the source, several turns away from it, crawling, standing at its edge and
    // racing: each sample must be exactly the wrapped four-point read under the envelope table.
    struct Case
    {
        double position, increment;
        int length, shape, slot;
    };
    // Slot 0 has 1000 frames and slot 1 only 20. The first drop passes the end after 8 steps, the
    // standing one at 998.7 takes its fourth tap from frame 0, and the last starts 50000 turns out
    // and moves back nearly a full turn per sample.
    const Case cases[] {
        { 990.25, 1.37, 700, shapeSoft, 0 },     { 5.5, -2.5, 700, shapeDrop, 0 },
        { -3000.2, 16.0, 900, shapeSwell, 0 },  { 500.5, 0.03, 300, shapeGlass, 0 },
        { 998.7, 0.0, 200, shapeSoft, 0 },      { 997.0, 1.0, 257, shapeGlass, 0 },
        { 12.9, -0.7, 640, shapeDrop, 1 },      { 1.0e6 + 0.3, -15.9, 500, shapeSwell, 1 },
    };

    EngineRig rig;
    rig.putThread (0, vesk::test::makeSound (1000, 48000.0, [] (int i) { return std::sin ((float) i * 0.37f); },
                                             [] (int i) { return (float) ((i * 31) % 17) / 17.0f - 0.5f; }));
    rig.putThread (1, vesk::test::makeSound (20, 48000.0, [] (int i) { return (float) (i % 7) - 3.0f; }));
    rig.values[param::keysOn] = 1.0f;
    rig.values[param::colorOn] = rig.values[param::echoOn] = rig.values[param::spaceOn] = 0.0f;
    rig.run (64); // takes the threads over

    auto& engine = *rig.engine;
    auto& voice = engine.voices[0];
    // A voice held at full level makes its envelope a factor of 1, so the drops can be predicted
    // from their own fields.
    voice.note = 60;
    voice.held = true;
    voice.state = Stream::sustain;
    voice.level = 1.0f;
    voice.countdown = 1.0e12; // starts nothing of its own

    std::vector<Drop> expected;
    for (const auto& c : cases)
    {
        // Slots are taken straight from the pool and filled by hand. This goes round the spawn
        // step, which is why the spawn count at the end is still 0.
        auto& drop = EngineProbe::drops (engine).pool()[EngineProbe::drops (engine).pool().acquire()];
        drop.thread = c.slot;
        drop.position = c.position;
        drop.increment = c.increment;
        drop.length = c.length;
        drop.age = 0;
        drop.gainLeft = 0.7f;
        drop.gainRight = -0.4f;
        drop.shape = c.shape;
        drop.voice = 0;
        drop.offset = 0;
        // A copy, advanced separately below as the model of what the engine's drop should do.
        expected.push_back (drop);
    }

    for (int piece = 0; piece < 16; ++piece)
    {
        // Uneven piece lengths shift where a drop's stretches begin and end. The 16 pieces add up
        // to 1006 samples, enough for the longest drop of 900.
        const int n = piece % 3 == 0 ? 61 : 64;
        std::vector<float> left ((size_t) n, 0.0f), right ((size_t) n, 0.0f);

        // Same order as the slots. Float addition depends on order, and the comparison below is
        // exact, so the drops must be summed as the engine sums them.
        for (auto& drop : expected)
        {
            const auto* sample = EngineProbe::audioThread (engine, drop.thread).get();
            const int frames = sample->numFrames();
            for (int k = 0; k < n && drop.age < drop.length; ++k)
            {
                const float e = EngineProbe::drops (engine).shapes().at (drop.shape, drop.age, drop.length) * 1.0f;
                const auto tap = wrappedTap (drop.position, frames);
                // Read times gain, then times envelope: grouping the product differently could
                // change the last bit.
                left[(size_t) k] += hermiteRead (sample->audio.getReadPointer (0), tap) * drop.gainLeft * e;
                // A mono sound feeds both sides from its one channel.
                const int second = sample->audio.getNumChannels() > 1 ? 1 : 0;
                right[(size_t) k] += hermiteRead (sample->audio.getReadPointer (second), tap) * drop.gainRight * e;
                // Added up sample by sample, as start + k * increment would round differently.
                drop.position += drop.increment;
                ++drop.age;
            }
        }

        rig.run (n);
        for (int k = 0; k < n; ++k)
        {
            ASSERT_EQ (EngineProbe::mixLeft (engine)[(size_t) k], left[(size_t) k]) << "piece " << piece << " sample " << k;
            ASSERT_EQ (EngineProbe::mixRight (engine)[(size_t) k], right[(size_t) k]) << "piece " << piece << " sample " << k;
        }
    }

    EXPECT_EQ (EngineProbe::drops (engine).numActive(), 0) << "every drop ends after its length";
    EXPECT_EQ (EngineProbe::drops (engine).numSpawned(), 0);
}
} // namespace drops_test
}
