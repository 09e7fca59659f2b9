// The checks every effect unit passes, one row per unit and character: silence gives exact zeros, and the
// shortcut the units take on silence sounds as the full run; a reset (or a change of character, or a new
// prepare) gives back the prepared unit; two units alike sound alike; a unit that adds a wet signal adds
// nothing before it is prepared.
#include "engine/effects/Color.h"
#include "engine/effects/Echo.h"
#include "engine/effects/ExactZeros.h"
#include "engine/effects/SpaceReverb.h"
#include "tests/engine/BitPrint.h"
#include "tests/engine/effects/EffectRun.h"
#include "tests/engine/effects/SpaceParams.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace
{
namespace effect_units_test
{
using namespace vesk::tolvane;
using vesk::test::fixedNoise;
using vesk::test::Stereo;
using vesk::test::unevenChunks;

namespace
{
constexpr double rate = 48000.0;

bool sameBits (const Stereo& a, const Stereo& b)
{
    return a.size() == b.size() && std::memcmp (a.left.data(), b.left.data(), sizeof (float) * a.size()) == 0
           && std::memcmp (a.right.data(), b.right.data(), sizeof (float) * a.size()) == 0;
}

bool sameBits (const float* a, const float* b, int n)
{
    return std::memcmp (a, b, sizeof (float) * (size_t) n) == 0;
}

bool holdsOnlyZeros (const Stereo& signal)
{
    return vesk::holdsOnlyZeros (signal.left.data(), (int) signal.size())
           && vesk::holdsOnlyZeros (signal.right.data(), (int) signal.size());
}

// Where the script of the shortcut's check goes silent and sounds again, in samples.
struct Marks
{
    int length, lead, from, to;
    std::uint32_t seed;
};

// Silence up to `lead`, noise, silence from `from` to `to`, noise again, on both sides.
struct Script
{
    explicit Script (const Marks& m)
        : left (fixedNoise ((size_t) m.length, m.seed, 0.8f)), right (fixedNoise ((size_t) m.length, m.seed + 1, 0.8f)),
          lead (m.lead), from (m.from), to (m.to)
    {
        for (auto* side : { &left, &right })
        {
            std::fill (side->begin(), side->begin() + lead, 0.0f);
            std::fill (side->begin() + from, side->begin() + to, 0.0f);
        }
    }

    int length() const { return (int) left.size(); }

    std::vector<float> left, right;
    int lead, from, to;
};

// One unit in one character.
template <typename U>
struct Row
{
    using Unit = U;
    using Settings = typename Unit::Settings;

    std::string name;

    // The shortcut's script and the settings at one of its samples: from the second silence on a new character,
    // which cuts the tail (a tail left to die settles on the smallest floats, see isAtRest), and a setting that
    // glides through the silences.
    Marks marks;
    std::function<Settings (int at, const Script&)> settingsAt;

    // What the other checks play. SPACE keeps its size glide through a reset, so its rows keep SIZE where a
    // fresh reverb starts.
    Settings sounding;
    std::optional<Settings> otherCharacter; // a change to it cuts the tail; none for a unit without characters
    std::vector<int> runsBeforeReset;       // lengths of the loud runs that a reset has to undo

    std::function<bool (const Unit&)> atRest;                       // none for a unit that keeps no line
    std::function<void (const Unit&, const Unit&)> expectSameState; // what the output does not show
    bool addsWetSignal = true; // ECHO and SPACE add to their output; COLOR replaces it
};

using AnyRow = std::variant<Row<Color>, Row<Echo>, Row<SpaceReverb>>;

template <typename Unit>
void PrintTo (const Row<Unit>& row, std::ostream* os)
{
    *os << row.name;
}

std::string rowName (const testing::TestParamInfo<AnyRow>& param)
{
    return std::visit ([] (const auto& row) { return row.name; }, param.param);
}

std::vector<AnyRow> rows()
{
    std::vector<AnyRow> table;

    // Every character after every other, the size gliding through the silences.
    const char* spaceNames[] { "Hall", "Room", "Plate", "Spring", "Shimmer", "Cloud" };
    for (int type = 0; type < 6; ++type)
    {
        Row<SpaceReverb> row;
        row.name = std::string ("Space") + spaceNames[type];
        row.marks = { (int) (2.0 * rate), (int) (0.4 * rate) + 3, (int) (0.8 * rate), (int) (1.6 * rate) + 13, 5u };
        row.settingsAt = [type] (int at, const Script& s)
        {
            return vesk::test::spaceParams (at < s.from ? type : (type + 1) % 6, at < s.lead || at >= s.from ? 0.9f : 0.2f, 0.2f, 0.7f);
        };
        row.sounding = vesk::test::spaceParams (type, 0.5f, 3.0f, 1.0f);
        row.otherCharacter = vesk::test::spaceParams ((type + 1) % 6, 0.5f, 3.0f, 1.0f);

        // A reset zeroes only what was written since the last clear: runs that wrap the diffusers (3000
        // samples), the first lines and the shimmer line (5000) or every buffer (13000).
        row.runsBeforeReset = { 100, 3000, 5000, 13000 };
        row.atRest = [] (const SpaceReverb& reverb) { return reverb.isAtRest(); };
        row.expectSameState = [] (const SpaceReverb& a, const SpaceReverb& b)
        {
            EXPECT_EQ (a.smoothedSize(), b.smoothedSize());
            EXPECT_EQ (a.framesToClear(), b.framesToClear());
        };
        table.push_back (row);
    }

    // Every character after every other, with wow, the delay gliding to a new tempo through the silences.
    const char* echoNames[] { "Tape", "Digital", "Bucket", "Reverse" };
    for (int type = 0; type < 4; ++type)
    {
        const auto settings = [] (int t, double bpm, float feedback, float mix)
        {
            Echo::Settings s;
            s.type = t;
            s.delayBeats = 0.25;
            s.bpm = bpm;
            s.feedback = feedback;
            s.wow = 0.6f;
            s.mix = mix;
            return s;
        };

        Row<Echo> row;
        row.name = std::string ("Echo") + echoNames[type];
        row.marks = { (int) (3.0 * rate), (int) (0.5 * rate) + 7, (int) (1.0 * rate), (int) (2.5 * rate) + 29, 17u };
        row.settingsAt = [type, settings] (int at, const Script& s)
        {
            const double bpm = at < s.lead || at >= s.from ? 90.0 : 120.0;
            return settings (at < s.from ? type : (type + 1) % 4, bpm, 0.3f, 0.8f);
        };
        row.sounding = settings (type, 120.0, 0.5f, 1.0f);
        row.otherCharacter = settings ((type + 1) % 4, 120.0, 0.5f, 1.0f);

        // The lines hold 192016 samples and a render after the reset first reads the far end of them, 6000
        // samples behind the head, which only a run that nearly or fully went round has written.
        row.runsBeforeReset = { 100, 190000, 200000 };
        row.atRest = [] (const Echo& echo) { return echo.isAtRest(); };
        row.expectSameState = [] (const Echo& a, const Echo& b) { EXPECT_EQ (a.smoothedDelay(), b.smoothedDelay()); };
        table.push_back (row);
    }

    // Drive and bits on and off; TONE glides through the silences.
    struct ColorCase { const char* name; float drive, bits; };
    for (const auto& c : { ColorCase { "Plain", 0.0f, 0.0f }, ColorCase { "Driven", 0.6f, 0.0f },
                           ColorCase { "Crushed", 0.0f, 0.4f }, ColorCase { "DrivenAndCrushed", 0.9f, 0.7f } })
    {
        const auto settings = [c] (float tone)
        {
            Color::Settings s;
            s.on = true;
            s.tone = tone;
            s.resonance = 0.8f;
            s.drive = c.drive;
            s.bits = c.bits;
            return s;
        };

        Row<Color> row;
        row.name = std::string ("Color") + c.name;
        row.marks = { (int) (2.0 * rate), (int) (0.2 * rate) + 1, (int) (0.6 * rate), (int) (1.7 * rate) + 5, 23u };
        row.settingsAt = [settings] (int at, const Script& s) { return settings (at < s.from ? 900.0f : 4000.0f); };
        row.sounding = settings (900.0f);
        row.runsBeforeReset = { 100, 3000 };
        row.expectSameState = [] (const Color& a, const Color& b) { EXPECT_EQ (a.smoothedTone(), b.smoothedTone()); };
        row.addsWetSignal = false;
        table.push_back (row);
    }

    return table;
}

// What the shortcut's check learns about one pass: whether the skipping unit was at rest in the second
// silence and where the sound came back both times, and whether the two runs ever parted.
struct Pass
{
    bool restedInSilence = false;
    bool restedAtReturn = true;
    int firstDifference = -1;
};

// Runs two units in step over the script in chunks of every length; every chunk goes into an output that holds
// -0.0f on entry, so a +0.0f added where the full run adds one shows.
template <typename Unit>
Pass runInStep (const Row<Unit>& row, Unit& skipping, Unit& full, const Script& script)
{
    const auto atRest = [&row] (const Unit& unit) { return ! row.atRest || row.atRest (unit); };

    Pass pass;
    std::vector<float> skippedL, skippedR, fullL, fullR;

    for (int done = 0, k = 0; done < script.length(); ++k)
    {
        const int n = std::min (unevenChunks[k % 8], script.length() - done);

        for (const int onset : { script.lead, script.to })
            if (done <= onset && onset < done + n)
                pass.restedAtReturn = pass.restedAtReturn && atRest (skipping);

        for (auto* out : { &skippedL, &skippedR, &fullL, &fullR })
            out->assign ((size_t) n, -0.0f);

        const auto settings = row.settingsAt (done, script);
        const float* const inL = script.left.data() + done;
        const float* const inR = script.right.data() + done;
        skipping.process (settings, { inL, inR, skippedL.data(), skippedR.data(), n });
        full.process (settings, { inL, inR, fullL.data(), fullR.data(), n });

        if (done >= script.from && done + n <= script.to && atRest (skipping))
            pass.restedInSilence = true;

        if (pass.firstDifference < 0
            && ! (sameBits (skippedL.data(), fullL.data(), n) && sameBits (skippedR.data(), fullR.data(), n)))
            pass.firstDifference = done;

        done += n;
    }

    return pass;
}

std::vector<AnyRow> rowsThatAdd()
{
    auto table = rows();
    const auto replacesItsOutput = [] (const AnyRow& row)
    { return ! std::visit ([] (const auto& r) { return r.addsWetSignal; }, row); };
    std::erase_if (table, replacesItsOutput);
    return table;
}

class EffectUnits : public testing::TestWithParam<AnyRow>
{
};

class EffectUnitsThatAdd : public EffectUnits
{
};
}

TEST_P (EffectUnits, SilenceGivesExactZerosWithOrWithoutTheShortcut)
{
    std::visit (
        [] (const auto& row)
        {
            using Unit = typename std::decay_t<decltype (row)>::Unit;

            for (const bool skips : { true, false })
            {
                SCOPED_TRACE (skips ? "shortcut" : "full run");
                Unit unit;
                unit.prepare (rate, 256);
                unit.setSkipsSilence (skips);
                EXPECT_TRUE (holdsOnlyZeros (vesk::test::render (unit, Stereo::silence ((size_t) rate), row.sounding,
                                                                 unevenChunks)));
                if (row.atRest)
                {
                    EXPECT_TRUE (row.atRest (unit));
                }
            }
        },
        GetParam());
}

// Silence from the start, sound, a silence whose tail is cut by a change of character, then sound again must
// come out bit for bit as the full run gives it.
TEST_P (EffectUnits, TheShortcutForSilenceSoundsAsTheFullRun)
{
    const juce::ScopedNoDenormals noDenormals;

    std::visit (
        [] (const auto& row)
        {
            using Unit = typename std::decay_t<decltype (row)>::Unit;

            const Script script (row.marks);
            Unit skipping, full;
            skipping.prepare (rate, 256);
            full.prepare (rate, 256);
            full.setSkipsSilence (false);

            const auto pass = runInStep (row, skipping, full, script);

            // A unit that keeps no line is at rest whenever its input is silent.
            if (row.atRest)
            {
                EXPECT_TRUE (pass.restedInSilence) << "the cut tail left exact zeros, so the shortcut ran";
                EXPECT_TRUE (pass.restedAtReturn) << "the sound came back to a unit at rest";
            }

            EXPECT_EQ (pass.firstDifference, -1) << "the first chunk that differs from the full run";
            row.expectSameState (skipping, full);
        },
        GetParam());
}

// A reset zeroes only what was written since the last clear; whatever ran before, a reset unit must sound
// exactly as a freshly prepared one, whether the reset comes from reset(), from a change of character inside
// process or from a new prepare after a run at another rate.
TEST_P (EffectUnits, AResetUnitSoundsAsAFreshOne)
{
    std::visit (
        [] (const auto& row)
        {
            using Unit = typename std::decay_t<decltype (row)>::Unit;

            const Stereo in { fixedNoise (20000, 1u, 0.9f), fixedNoise (20000, 2u, 0.9f) };
            Unit fresh;
            fresh.prepare (rate, 256);
            const auto expected = vesk::test::render (fresh, in, row.sounding, 256);

            enum Way { byReset, byCharacterChange, byPrepare };
            for (const int before : row.runsBeforeReset)
                for (const Way way : { byReset, byCharacterChange, byPrepare })
                {
                    if (way == byCharacterChange && ! row.otherCharacter)
                        continue;

                    const char* const wayName[] { "reset", "character change", "prepare" };
                    SCOPED_TRACE (testing::Message() << before << " samples before, " << wayName[way]);
                    Unit unit;
                    unit.prepare (way == byPrepare ? 96000.0 : rate, 256);
                    const auto loud = Stereo::mono (fixedNoise ((size_t) before, 9u, 1.0f));
                    const auto& settingsBefore = way == byCharacterChange ? *row.otherCharacter : row.sounding;
                    vesk::test::render (unit, loud, settingsBefore, before);

                    if (way == byReset)
                        unit.reset();
                    else if (way == byPrepare)
                        unit.prepare (rate, 256);

                    EXPECT_TRUE (sameBits (vesk::test::render (unit, in, row.sounding, 256), expected));
                }
        },
        GetParam());
}

TEST_P (EffectUnits, TwoUnitsAlikeSoundAlikeBitForBit)
{
    std::visit (
        [] (const auto& row)
        {
            using Unit = typename std::decay_t<decltype (row)>::Unit;

            const Stereo in { fixedNoise ((size_t) rate, 3u, 0.9f), fixedNoise ((size_t) rate, 4u, 0.9f) };
            Unit a, b;
            a.prepare (rate, 256);
            b.prepare (rate, 256);
            const auto first = vesk::test::render (a, in, row.sounding, unevenChunks);

            EXPECT_TRUE (sameBits (first, vesk::test::render (b, in, row.sounding, unevenChunks)));
            EXPECT_FALSE (holdsOnlyZeros (first)) << "the row's settings must make the unit sound";
        },
        GetParam());
}

TEST_P (EffectUnitsThatAdd, AddNothingBeforeTheyArePrepared)
{
    std::visit (
        [] (const auto& row)
        {
            using Unit = typename std::decay_t<decltype (row)>::Unit;

            Unit unit;
            std::vector<float> in (64, 1.0f), outL (64, 0.25f), outR (64, 0.25f);
            unit.process (row.sounding, { in.data(), in.data(), outL.data(), outR.data(), 64 });
            EXPECT_EQ (outL, std::vector<float> (64, 0.25f));
            EXPECT_EQ (outR, std::vector<float> (64, 0.25f));
        },
        GetParam());
}

INSTANTIATE_TEST_SUITE_P (EveryUnit, EffectUnits, testing::ValuesIn (rows()), rowName);
INSTANTIATE_TEST_SUITE_P (EveryUnit, EffectUnitsThatAdd, testing::ValuesIn (rowsThatAdd()), rowName);
} // namespace effect_units_test
}
