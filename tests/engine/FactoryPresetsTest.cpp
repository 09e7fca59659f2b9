/*
 * Checks the factory presets as plain data, without an engine. One group of tests pins the list
 * itself: its order, its unique names, its ranges and the rows no preset may touch. A second group
 * holds each category to its character through rules run over all its presets, by way of
 * inCategory(), expectAll() and countWhere(). The last group rebuilds chosen sounds from short
 * text cells, read by a small parser of its own that starts from the table's defaults, and
 * compares them with the built presets row by row, so a slip in the preset builder cannot hide in
 * the expected values.
 */
#include "engine/params/ParamTable.h"
#include "engine/presets/FactoryPresets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace vesk::tolvane::factory_presets_test
{
namespace
{
// One category with its preset names, both in list order.
struct Category
{
    const char* name;
    std::vector<const char*> presets;
};

// The whole program list as it must stand. The categories hold 1, 11, 9, 9, 11, 9, 8, 8, 8, 8, 9
// and 10 presets, 101 together, so MIST begins at index 12 and LIVE at 91. Adding, removing or
// moving a preset shifts the indices after it, and then the table in listedSounds() has to follow.
const std::vector<Category>& expectedOrder()
{
    static const std::vector<Category> categories {
        { "INIT", { "INIT" } },
        { "CLOUD", { "Dew On The Wire", "Morning Before Anyone", "Silk Thread", "Breath On The Window",
                     "Held In The Light", "Slow Pearl", "Thread Through The Hall", "Dawn Over The Fence",
                     "Wet Grass", "Pearl Necklace Unstrung", "Spider Asleep" } },
        { "MIST", { "Fog Off The Fjord", "Stillness Of Snow", "A Long Way Down", "Haze Over Salt", "Cold Breath",
                    "Grey Morning Organ", "The Light Moves Slowly", "Under The Ice Shelf", "Water Remembers" } },
        { "RAIN", { "Rain On Tin", "First Drops", "Gutter Overflowing", "Drizzle In The Pines", "Hail Of Seeds",
                    "Leaking Roof", "Puddles On Concrete", "Storm Behind Glass", "Drops Counting Seconds" } },
        { "GLITCH", { "Broken Abacus", "Machine Counting Wrong", "Splinters", "Cracked Data", "Teeth Of The Clock",
                      "Tasted Static", "Skipping Needle", "Code In The Frost", "Misfiring Relay",
                      "Glass Beads On Concrete", "Little Electric Bites" } },
        { "CHOIR", { "Choir Of Drops", "Minor Glass Choir", "Five Bells Of Dew", "Octaves Of Frost",
                     "Voices In The Thread", "Low Monks", "Glass Harmonium", "A Hymn Without Words",
                     "Fifths In The Snow" } },
        { "BACKWARD", { "Rain Falling Up", "Inhale", "Mirror Thread", "Time Unspooling", "Backward Bells",
                        "The Tide Pulls Back", "Sucked Through The Glass", "Unwritten Letter" } },
        { "PLACE", { "Beads On A String", "Twenty Four Stones", "Pages Of The Thread", "Rosary",
                     "Hand Along The Fence", "Keys Of Ice", "Every Key A Moment", "Backwards Index" } },
        { "SWARM", { "Swarm Of Glints", "Frost Crickets", "A Thousand Threads", "Static Lights",
                     "Glitter In The Dark", "Bees In Winter", "Snow Under Lamplight", "Wires Singing" } },
        { "PULSE", { "Drops In Sixteenths", "Ratchets Of Rain", "Triplet Dew", "Pendulum Of Pearls",
                     "Machine Under Frost", "Water Clock", "Loose Beads Falling", "Slow Ratchet" } },
        { "DARK", { "Under The Floorboards", "Coal Seam", "Black Water Hymn", "Cave Drip", "Rust And Smoke",
                    "Night Under Snow", "Engine Room Below", "Lantern In The Mine", "Deep Green" } },
        { "LIVE", { "Live Dew", "Your Voice In Frost", "Echo Of A Moment Ago", "Live Rain", "Drums Into Glass",
                    "Backward Listening", "Guitar Becomes Fog", "Live Choir", "Stutter What I Play",
                    "Live Under Ice" } },
    };
    return categories;
}

// Searches the list from the front and returns the first match. A name that is not there fails the
// test but still gives back the first preset, so the caller has something valid to read and can
// report its own mismatch.
const Preset& presetNamed (const juce::String& name)
{
    for (const auto& preset : getFactoryPresets())
        if (preset.name == name)
            return preset;

    ADD_FAILURE() << "no preset " << name;
    return getFactoryPresets().front();
}

// Collects pointers into the factory list rather than copies, in list order. The name must be
// spelled as in expectedOrder(), since an unknown one gives an empty list with nothing in it to
// check.
std::vector<const Preset*> inCategory (const juce::String& category)
{
    std::vector<const Preset*> found;
    for (const auto& preset : getFactoryPresets())
        if (preset.category == category)
            found.push_back (&preset);
    return found;
}

// Looks a label up in the given row's own choices and returns its index in the form the preset
// values hold it. A missing label fails the test and returns -1, which equals no valid index, so
// the comparison around it fails too. Small whole numbers are exact as floats, so comparing with
// == is sound.
float choice (int row, const char* name)
{
    const int index = getParamSpec (row).choices.indexOf (name);
    EXPECT_GE (index, 0) << name << " is no choice of row " << row;
    return (float) index;
}

float defaultOf (int row) { return getParamSpec (row).defaultValue; }

// LFOs count from 1 and lie lfoStride rows apart. The offsets are 0 for on, 1 for the wave, 2 for
// the rate, 3 for the target and 4 for the depth: lfoRow (2, 2) is the rate of LFO 2.
int lfoRow (int n, int offset) { return param::lfo1On + (n - 1) * param::lfoStride + offset; }

// Both ends belong to the range. A value that is not a number fails it, since both comparisons are
// then false.
bool between (float value, float low, float high) { return value >= low && value <= high; }

int countWhere (const std::vector<const Preset*>& presets, const std::function<bool (const ParamValues&)>& test)
{
    int count = 0;
    for (const auto* preset : presets)
        count += test (preset->values) ? 1 : 0;
    return count;
}

// Checks one rule on every preset of a category, naming the preset that breaks it.
void expectAll (const char* category, const char* rule, const std::function<bool (const ParamValues&)>& test)
{
    // EXPECT rather than ASSERT, so one run names all the presets that break the rule and not just
    // the first.
    for (const auto* preset : inCategory (category))
        EXPECT_TRUE (test (preset->values)) << preset->name << " breaks " << category << ": " << rule;
}
}

TEST (FactoryPresets, ListHoldsTheCategoriesInProgramOrder)
{
    const auto& presets = getFactoryPresets();
    // Stops the test on a wrong size, because fixed indices up to 100 are read further down.
    ASSERT_EQ (presets.size(), 101u);

    // Runs on across the categories without starting over, so a preset that slipped into a
    // neighbouring category shows as a wrong name or category at its exact index.
    size_t index = 0;
    for (const auto& category : expectedOrder())
        for (const auto* name : category.presets)
        {
            ASSERT_LT (index, presets.size());
            EXPECT_EQ (presets[index].name, name) << "index " << index;
            EXPECT_EQ (presets[index].category, category.name) << "index " << index;
            ++index;
        }

    EXPECT_EQ (index, 101u);
    // 91 presets stand before LIVE, the sum of the eleven categories ahead of it, and its ten end
    // the list at index 100.
    EXPECT_EQ (presets[91].name, "Live Dew");
    EXPECT_EQ (presets[100].name, "Live Under Ice");

    std::set<juce::String> names;
    // insert() reports false in second when the name is already there. Names have to be unique
    // because presetNamed() stops at the first match.
    for (const auto& preset : presets)
        EXPECT_TRUE (names.insert (preset.name).second) << "twice: " << preset.name;
}

TEST (FactoryPresets, EveryParameterAndChoiceNameResolves)
{
    // The preset builder collects the names it could not resolve instead of stopping at them. The
    // message prints them one per line, so a single failure shows all the misspellings.
    const auto& faults = getFactoryPresetFaults();
    EXPECT_TRUE (faults.isEmpty()) << faults.joinIntoString ("\n");
}

TEST (FactoryPresets, InitIsTheTableDefaults)
{
    const auto& init = getFactoryPresets().front();
    EXPECT_EQ (init.name, "INIT");
    EXPECT_EQ (init.category, "INIT");

    // Exact equality is right here: INIT should carry the defaults themselves, not values worked
    // out to be near them.
    for (int row = 0; row < kNumParams; ++row)
        EXPECT_EQ (init.values[(size_t) row], defaultOf (row)) << getParamSpec (row).id;
}

TEST (FactoryPresets, EveryValueLiesInItsRowsRange)
{
    for (const auto& preset : getFactoryPresets())
        for (int row = 0; row < kNumParams; ++row)
        {
            const auto& spec = getParamSpec (row);
            const float value = preset.values[(size_t) row];

            EXPECT_TRUE (between (value, spec.minValue, spec.maxValue)) << preset.name << " " << spec.id << " " << value;
            // Rows that are not continuous hold a switch or the index of a choice, so they must be
            // whole. The range check alone would let 1.5 pass between 1 and 2.
            if (spec.kind != ParamSpec::continuous)
            {
                EXPECT_EQ (value, std::round (value)) << preset.name << " " << spec.id;
            }
        }
}

TEST (FactoryPresets, RowsOutsideTheSoundKeepTheirDefaults)
{
    // A preset that set one of these would fail here even with a value inside the row's range. The
    // loops below add whole blocks of rows to the named ones.
    std::vector<int> untouched { param::freeze, param::lowCut, param::mixLock, param::tempo, param::thread, param::weave };
    // Relies on the rows from ondrelOn to ondrelPadY standing together in the table. A row put
    // between them is covered without a change here.
    for (int row = param::ondrelOn; row <= param::ondrelPadY; ++row)
        untouched.push_back (row);
    // All rows of LFO 3 are held at their defaults, which leaves LFO 1 and LFO 2 for the presets
    // to use.
    for (int offset = 0; offset < param::lfoStride; ++offset)
        untouched.push_back (lfoRow (3, offset));
    for (int n = 0; n < param::numThreads; ++n)
        untouched.push_back (param::thread1Level + n);

    for (const auto& preset : getFactoryPresets())
        for (const int row : untouched)
            EXPECT_EQ (preset.values[(size_t) row], defaultOf (row)) << preset.name << " " << getParamSpec (row).id;
}

// The same label stands at different indices in different rows.
TEST (FactoryPresets, ChoicesResolveInTheirOwnRow)
{
    struct Case
    {
        const char* preset;
        int row;
        float index;
    };

    // "1/16" is index 3 in the grid, 0 in the echo time and 1 in an LFO's rate. A label resolved
    // against the wrong row would often still be a valid index there, so the range test could not
    // catch it; these cases can. The comment behind each line gives the label that the index
    // stands for.
    const Case cases[] {
        { "Broken Abacus", param::grid, 3 },               // "1/16"
        { "Machine Counting Wrong", param::echoTime, 0 },  // "1/16"
        { "Misfiring Relay", lfoRow (1, 2), 1 },           // "1/16"
        { "Misfiring Relay", param::grid, 1 },             // "1/32"
        { "Misfiring Relay", lfoRow (1, 1), 5 },           // "RANDOM"
        { "Tasted Static", param::grid, 2 },               // "1/16T"
        { "Triplet Dew", param::grid, 4 },                 // "1/8T"
        { "Triplet Dew", param::echoTime, 4 },             // "1/4T"
        { "Cracked Data", param::echoTime, 1 },            // "1/8T"
        { "Cracked Data", param::grid, 5 },                // "1/8"
        { "Water Clock", param::echoTime, 2 },             // "1/8"
        { "Drops In Sixteenths", param::echoTime, 3 },     // "3/16"
        { "Cave Drip", param::echoTime, 6 },               // "3/8"
        { "Bees In Winter", lfoRow (1, 2), 6 },            // "1/2"
        { "Bees In Winter", lfoRow (1, 3), 11 },           // "TONE"
        { "Slow Ratchet", lfoRow (1, 2), 7 },              // "1 BAR"
        { "Slow Ratchet", param::grid, 6 },                // "1/4"
        { "Water Remembers", param::echoTime, 7 },         // "1/2"
        { "Grey Morning Organ", lfoRow (1, 3), 8 },        // "SCATTER"
        { "A Hymn Without Words", lfoRow (2, 2), 10 },     // "8 BARS"
        { "Lantern In The Mine", param::echoType, 2 },     // "BUCKET"
        { "Backward Bells", param::echoType, 3 },          // "REVERSE"
        { "Haze Over Salt", param::spaceType, 4 },         // "SHIMMER"
        { "Deep Green", param::steps, 4 },                 // "MINOR"
        { "Beads On A String", param::keysMode, 1 },       // "PLACE"
        { "Live Dew", param::source, 1 },                  // "LIVE"
    };

    for (const auto& c : cases)
        EXPECT_EQ (presetNamed (c.preset).values[(size_t) c.row], c.index) << c.preset << " " << getParamSpec (c.row).id;
}

// Two of the listed presets, row for row: what they name, and defaults elsewhere.
TEST (FactoryPresets, ListedPresetsAreTranscribedWhole)
{
    struct Case
    {
        const char* preset;
        // Row to expected value. A row that is absent here is expected at its default, so leaving
        // one out is a statement too.
        std::map<int, float> rows;
    };

    // These values are typed as numbers, with choices as bare indices, so this check leans on no
    // lookup of labels. "Live Dew" names keysOn as 0 because KEYS is on by default; "Lantern In
    // The Mine" plays with KEYS on and therefore leaves keysOn out.
    const Case cases[] {
        { "Lantern In The Mine",
          { { param::position, 0.48f }, { param::spray, 0.2f }, { param::size, 350.0f }, { param::density, 12.0f },
            { param::chaos, 0.4f }, { param::pitch, -12.0f }, { param::scatter, 0.0f }, { param::steps, 2.0f },
            { param::reverse, 0.2f }, { param::shape, 1.0f }, { param::pan, 0.5f }, { param::keysMode, 0.0f },
            { param::keysAttack, 40.0f }, { param::keysRelease, 2500.0f }, { param::colorOn, 1.0f },
            { param::tone, 1400.0f }, { param::resonance, 0.4f }, { param::drive, 0.25f }, { param::bits, 0.0f },
            { param::echoOn, 1.0f }, { param::echoType, 2.0f }, { param::echoTime, 6.0f },
            { param::echoFeedback, 0.5f }, { param::echoWow, 0.2f }, { param::echoMix, 0.25f },
            { param::spaceOn, 1.0f }, { param::spaceType, 0.0f }, { param::spaceSize, 0.8f },
            { param::spaceDecay, 6.0f }, { param::spaceMix, 0.3f }, { param::output, 3.0f } } },
        { "Misfiring Relay",
          { { param::position, 0.35f }, { param::spray, 0.5f }, { param::size, 22.0f }, { param::density, 50.0f },
            { param::chaos, 0.7f }, { param::pitch, -12.0f }, { param::scatter, 12.0f }, { param::steps, 2.0f },
            { param::reverse, 0.4f }, { param::shape, 3.0f }, { param::pan, 0.5f }, { param::colorOn, 1.0f },
            { param::tone, 4000.0f }, { param::resonance, 0.5f }, { param::drive, 0.5f }, { param::bits, 0.4f },
            { param::spaceOn, 0.0f }, { param::grid, 1.0f }, { param::output, -3.0f }, { lfoRow (1, 0), 1.0f },
            { lfoRow (1, 1), 5.0f }, { lfoRow (1, 2), 1.0f }, { lfoRow (1, 3), 0.0f }, { lfoRow (1, 4), 0.4f } } },
        { "Live Dew",
          { { param::position, 0.85f }, { param::spray, 0.1f }, { param::size, 160.0f }, { param::density, 16.0f },
            { param::chaos, 0.4f }, { param::keysOn, 0.0f }, { param::spaceType, 5.0f }, { param::spaceSize, 0.7f },
            { param::spaceDecay, 5.0f }, { param::spaceMix, 0.3f }, { param::source, 1.0f }, { param::mix, 0.6f },
            { param::dryOn, 1.0f } } },
    };

    for (const auto& c : cases)
    {
        const auto& values = presetNamed (c.preset).values;
        for (int row = 0; row < kNumParams; ++row)
        {
            // Walks the whole table and not just the listed rows, so a stray setting shows as
            // well. "Live Dew" lists 13 rows, and all the others must sit at their defaults.
            const auto listed = c.rows.find (row);
            const float expected = listed != c.rows.end() ? listed->second : defaultOf (row);
            EXPECT_EQ (values[(size_t) row], expected) << c.preset << " " << getParamSpec (row).id;
        }
    }
}

TEST (FactoryPresets, CloudIsSoftAndOpenWithoutEcho)
{
    // The rule takes the values by auto&, which becomes a const reference when expectAll() calls
    // it. The label is looked up in the shape row at each call, so a reordered choice list does
    // not break the rule.
    expectAll ("CLOUD", "shape SOFT", [] (auto& v) { return v[param::shape] == choice (param::shape, "SOFT"); });
    expectAll ("CLOUD", "no ECHO", [] (auto& v) { return v[param::echoOn] == 0.0f; });
    expectAll ("CLOUD", "SPACE on", [] (auto& v) { return v[param::spaceOn] == 1.0f; });
    expectAll ("CLOUD", "SIZE 120..900", [] (auto& v) { return between (v[param::size], 120, 900); });
    expectAll ("CLOUD", "DENSITY 4..30", [] (auto& v) { return between (v[param::density], 4, 30); });

    const auto cloud = inCategory ("CLOUD");
    const int cloudOrHall = countWhere (cloud, [] (auto& v) {
        return v[param::spaceType] == choice (param::spaceType, "CLOUD")
            || v[param::spaceType] == choice (param::spaceType, "HALL");
    });
    // More than half, written without a division: of 11 presets at least 6 must use CLOUD or HALL,
    // as 5 * 2 is 10 and not above 11.
    EXPECT_GT (cloudOrHall * 2, (int) cloud.size());
}

TEST (FactoryPresets, MistIsLongSlowAndLow)
{
    expectAll ("MIST", "shape SOFT", [] (auto& v) { return v[param::shape] == choice (param::shape, "SOFT"); });
    // The lower end lies above the 900 at which CLOUD stops, so no drop size can belong to both
    // categories.
    expectAll ("MIST", "SIZE 1100..2000", [] (auto& v) { return between (v[param::size], 1100, 2000); });
    expectAll ("MIST", "DENSITY 2..6", [] (auto& v) { return between (v[param::density], 2, 6); });
    expectAll ("MIST", "KEYS on", [] (auto& v) { return v[param::keysOn] == 1.0f; });
    // Slow keys are part of the category: both the attack and the release have a lower bound, so a
    // preset with a quick key response fails even if its drops are long.
    expectAll ("MIST", "ATTACK 500..2500", [] (auto& v) { return between (v[param::keysAttack], 500, 2500); });
    expectAll ("MIST", "RELEASE 4000..8000", [] (auto& v) { return between (v[param::keysRelease], 4000, 8000); });
    expectAll ("MIST", "PITCH 0 or below", [] (auto& v) { return v[param::pitch] <= 0.0f; });
    expectAll ("MIST", "SPACE on", [] (auto& v) { return v[param::spaceOn] == 1.0f; });
    expectAll ("MIST", "DECAY 6..16", [] (auto& v) { return between (v[param::spaceDecay], 6, 16); });
}

TEST (FactoryPresets, RainIsShortDropsInARealSpace)
{
    const auto rain = inCategory ("RAIN");
    // Two exact counts that together fill the category: of 9 presets one is GLASS and the other 8
    // are DROP, which leaves no room for a third shape.
    EXPECT_EQ (countWhere (rain, [] (auto& v) { return v[param::shape] == choice (param::shape, "GLASS"); }), 1);
    EXPECT_EQ (countWhere (rain, [] (auto& v) { return v[param::shape] == choice (param::shape, "DROP"); }),
               (int) rain.size() - 1);

    expectAll ("RAIN", "SIZE 15..80", [] (auto& v) { return between (v[param::size], 15, 80); });
    // The switch and the type are checked together, because the type row holds a value even while
    // SPACE is off. A fitting type alone would not prove that the space is heard.
    expectAll ("RAIN", "SPACE on as ROOM, PLATE or HALL", [] (auto& v) {
        const float type = v[param::spaceType];
        return v[param::spaceOn] == 1.0f
            && (type == choice (param::spaceType, "ROOM") || type == choice (param::spaceType, "PLATE")
                || type == choice (param::spaceType, "HALL"));
    });
}

TEST (FactoryPresets, GlitchIsGlassOnAGridMostlyDry)
{
    expectAll ("GLITCH", "shape GLASS", [] (auto& v) { return v[param::shape] == choice (param::shape, "GLASS"); });
    expectAll ("GLITCH", "a GRID", [] (auto& v) { return v[param::grid] != choice (param::grid, "FREE"); });
    expectAll ("GLITCH", "VOLUME 0 or below", [] (auto& v) { return v[param::output] <= 0.0f; });
    // An exact count, not a majority: 9 of the 11 presets run without SPACE. Switching it on or
    // off in one of them, or adding a dry one, has to change this number too.
    EXPECT_EQ (countWhere (inCategory ("GLITCH"), [] (auto& v) { return v[param::spaceOn] == 0.0f; }), 9);
}

TEST (FactoryPresets, ChoirIsPlayedInHarmonyInASpace)
{
    expectAll ("CHOIR", "KEYS on", [] (auto& v) { return v[param::keysOn] == 1.0f; });
    expectAll ("CHOIR", "RELEASE 1800..6000", [] (auto& v) { return between (v[param::keysRelease], 1800, 6000); });
    expectAll ("CHOIR", "SPACE on", [] (auto& v) { return v[param::spaceOn] == 1.0f; });

    const auto choir = inCategory ("CHOIR");
    // Counts the presets whose steps are FIFTH, MINOR or PENTA. OCTAVE and FREE are allowed in the
    // category but do not count towards the majority, which for 9 presets means at least 5.
    const int harmonic = countWhere (choir, [] (auto& v) {
        const float steps = v[param::steps];
        return steps == choice (param::steps, "FIFTH") || steps == choice (param::steps, "MINOR")
            || steps == choice (param::steps, "PENTA");
    });
    EXPECT_GT (harmonic * 2, (int) choir.size());
}

TEST (FactoryPresets, BackwardRunsInReverseMostlySwelling)
{
    // At least half of the drops run backward in each preset, so a preset may mix directions but
    // not lean forward.
    expectAll ("BACKWARD", "REVERSE 0.5..1", [] (auto& v) { return between (v[param::reverse], 0.5f, 1.0f); });

    const auto backward = inCategory ("BACKWARD");
    const int swell = countWhere (backward, [] (auto& v) { return v[param::shape] == choice (param::shape, "SWELL"); });
    // For 8 presets at least 5 must be SWELL. Exactly half is not enough, since 4 * 2 is not above
    // 8.
    EXPECT_GT (swell * 2, (int) backward.size());
}

TEST (FactoryPresets, PlacePlaysTheThreadByKey)
{
    expectAll ("PLACE", "KEYS on", [] (auto& v) { return v[param::keysOn] == 1.0f; });
    expectAll ("PLACE", "KEYS MODE PLACE", [] (auto& v) { return v[param::keysMode] == choice (param::keysMode, "PLACE"); });
    // POSITION must be exactly 0 and SPRAY small, so that the key and not the preset's own
    // position or its scatter decides which place of the thread is heard.
    expectAll ("PLACE", "POSITION 0", [] (auto& v) { return v[param::position] == 0.0f; });
    expectAll ("PLACE", "SPRAY at most 0.1", [] (auto& v) { return v[param::spray] <= 0.1f; });
    expectAll ("PLACE", "ATTACK 1..60", [] (auto& v) { return between (v[param::keysAttack], 1, 60); });
}

TEST (FactoryPresets, SwarmIsDenseSprayedAndShort)
{
    // Starts far above the 30 at which CLOUD ends. Density alone does not make a swarm, though:
    // RAIN reaches 110 as well, so the spray and the size are held too.
    expectAll ("SWARM", "DENSITY 70..120", [] (auto& v) { return between (v[param::density], 70, 120); });
    expectAll ("SWARM", "SPRAY 0.3..1", [] (auto& v) { return between (v[param::spray], 0.3f, 1.0f); });
    expectAll ("SWARM", "SIZE 15..120", [] (auto& v) { return between (v[param::size], 15, 120); });
}

TEST (FactoryPresets, PulseFollowsAGridWithEchoInFive)
{
    expectAll ("PULSE", "a GRID", [] (auto& v) { return v[param::grid] != choice (param::grid, "FREE"); });
    // Five of the eight, exactly. A GRID is asked of them all, an echo is not.
    EXPECT_EQ (countWhere (inCategory ("PULSE"), [] (auto& v) { return v[param::echoOn] == 1.0f; }), 5);
}

TEST (FactoryPresets, DarkIsFilteredLowAndPitchedDown)
{
    expectAll ("DARK", "COLOR on", [] (auto& v) { return v[param::colorOn] == 1.0f; });
    expectAll ("DARK", "TONE 600..1600", [] (auto& v) { return between (v[param::tone], 600, 1600); });
    // Whole octaves down, one or two. Both numbers are exact as floats, so == is enough, and a
    // pitch between them such as -19 fails.
    expectAll ("DARK", "PITCH -12 or -24", [] (auto& v) { return v[param::pitch] == -12.0f || v[param::pitch] == -24.0f; });
}

TEST (FactoryPresets, LivePlaysTheInputBesideTheDrySignal)
{
    expectAll ("LIVE", "SOURCE LIVE", [] (auto& v) { return v[param::source] == choice (param::source, "LIVE"); });
    // With KEYS off the drops need no held key, so the input is heard through them as soon as it
    // arrives.
    expectAll ("LIVE", "KEYS off", [] (auto& v) { return v[param::keysOn] == 0.0f; });
    expectAll ("LIVE", "DRY on", [] (auto& v) { return v[param::dryOn] == 1.0f; });
    // Neither end of the mixer is allowed: below 0.5 the drops would sit too far back, above 0.8
    // the dry signal that the rule before asks for would.
    expectAll ("LIVE", "MIX 0.5..0.8", [] (auto& v) { return between (v[param::mix], 0.5f, 0.8f); });
}

// A category is a family of different sounds, not one sound with a knob turned.
TEST (FactoryPresets, SiblingsDifferInSeveralRows)
{
    for (const auto& category : expectedOrder())
    {
        const auto presets = inCategory (category.name);
        // Takes each pair once, as j starts behind i: 11 presets give 55 pairs. INIT has a single
        // preset and so no pair at all.
        for (size_t i = 0; i < presets.size(); ++i)
            for (size_t j = i + 1; j < presets.size(); ++j)
            {
                int differing = 0;
                // Counts the rows with different values, whatever the size of the difference. A
                // changed choice weighs as much as a changed knob.
                for (int row = 0; row < kNumParams; ++row)
                    differing += presets[i]->values[(size_t) row] != presets[j]->values[(size_t) row] ? 1 : 0;

                EXPECT_GE (differing, 5) << presets[i]->name << " and " << presets[j]->name;
            }
    }
}

namespace
{
// A listed sound, cell by cell: THREAD (position spray size density chaos), DROPS
// (pitch scatter STEPS reverse SHAPE pan), KEYS ("MODE attack/release" or "off"),
// COLOR (tone resonance drive bits, switching it on), ECHO (TYPE TIME feedback wow
// mix, switching it on), SPACE ("TYPE size decay mix" switching it on, or "off"),
// then further rows as "id value" and "LFO n WAVE RATE TARGET depth", comma
// separated. An empty cell keeps the rows' defaults.
struct Listed
{
    // The place in the whole factory list, counted from 0 with INIT there, not the place inside
    // the category.
    int index;
    const char* name;
    const char* thread;
    const char* drops;
    const char* keys;
    const char* color;
    const char* echo;
    const char* space;
    const char* other;
};

// A selection from the categories after INIT; presets that are not in it are still held by the
// range and category tests. The cells are written as labels and plain numbers and become row
// values in valuesOf(). The number of words in a cell has to match its module's rows, and labels
// must be spelled as in the parameter table.
const std::vector<Listed>& listedSounds()
{
    static const std::vector<Listed> sounds {
        { 1, "Dew On The Wire", "0.3 0.15 180 18 0.4", "", "",
          "", "", "CLOUD 0.7 5 0.3", "" },
        { 3, "Silk Thread", "0.42 0.05 240 22 0.2", "0 0 OCTAVE 0 SOFT 0.8", "",
          "", "", "PLATE 0.5 3 0.25", "fine -6, width 1.3" },
        { 4, "Breath On The Window", "0.2 0.4 400 9 0.6", "", "",
          "3500 0.1 0 0", "", "CLOUD 0.9 8 0.4", "" },
        { 8, "Dawn Over The Fence", "0.7 0.3 350 14 0.5", "0 7 FIFTH 0 SOFT 0.5", "PITCH 200/2000",
          "", "", "CLOUD 0.8 6 0.3", "LFO 1 DRIFT 4 BARS POSITION 0.2" },
        { 12, "Fog Off The Fjord", "0.4 0.5 1600 3 0.5", "0 12 OCTAVE 0 SOFT 0.5", "PITCH 1500/6000",
          "", "", "CLOUD 1 12 0.4", "output 1" },
        { 15, "Haze Over Salt", "0.82 0.6 1200 5 0.6", "0 7 FIFTH 0.3 SOFT 0.5", "PITCH 800/5000",
          "", "", "SHIMMER 0.8 9 0.3", "" },
        { 17, "Grey Morning Organ", "0.45 0.04 1100 6 0.1", "0 12 OCTAVE 0 SOFT 0.9", "PITCH 500/4000",
          "", "", "PLATE 0.8 6 0.3", "LFO 1 SINE 8 BARS SCATTER 0.2" },
        { 20, "Water Remembers", "0.7 0.3 1300 4 0.4", "0 0 OCTAVE 0.5 SOFT 0.5", "PITCH 900/5000",
          "", "TAPE 1/2 0.5 0.4 0.2", "CLOUD 0.8 8 0.3", "" },
        { 21, "Rain On Tin", "0.5 0.6 35 60 1", "0 12 OCTAVE 0.2 DROP 0.5", "",
          "", "", "ROOM 0.4 1 0.2", "" },
        { 23, "Gutter Overflowing", "0.3 0.8 25 110 0.9", "0 24 FREE 0.3 DROP 0.5", "",
          "6000 0.2 0 0", "", "ROOM 0.5 1.2 0.25", "output -1" },
        { 26, "Leaking Roof", "0.55 0.1 80 3 1", "0 0 OCTAVE 0 DROP 0.3", "",
          "", "TAPE 3/16 0.55 0.2 0.35", "ROOM 0.5 2 0.25", "output 6" },
        { 29, "Drops Counting Seconds", "0.6 0.2 70 2 0.15", "0 12 OCTAVE 0 DROP 0.5", "",
          "", "DIGITAL 1/4 0.4 0.2 0.3", "PLATE 0.6 4 0.3", "output 7" },
        { 30, "Broken Abacus", "0.4 0.3 40 24 0.4", "0 12 OCTAVE 0.3 GLASS 0.5", "",
          "", "", "off", "grid 1/16, output -2" },
        { 33, "Cracked Data", "0.65 0.4 60 16 0.5", "0 12 OCTAVE 0.5 GLASS 0.5", "",
          "5000 0.1 0.3 0.6", "DIGITAL 1/8T 0.3 0.2 0.25", "off", "grid 1/8" },
        { 35, "Tasted Static", "0.5 0.8 18 40 0.6", "0 24 FREE 0.5 GLASS 0.5", "",
          "7000 0.3 0.4 0.7", "", "off", "grid 1/16T, output -4" },
        { 38, "Misfiring Relay", "0.35 0.5 22 50 0.7", "-12 12 OCTAVE 0.4 GLASS 0.5", "",
          "4000 0.5 0.5 0.4", "", "off", "grid 1/32, output -3, LFO 1 RANDOM 1/16 POSITION 0.4" },
        { 41, "Choir Of Drops", "0.5 0.2 300 24 0.4", "0 12 FIFTH 0 SOFT 0.5", "PITCH 400/3000",
          "", "", "HALL 0.8 6 0.35", "" },
        { 43, "Five Bells Of Dew", "0.6 0.2 160 28 0.6", "12 12 PENTA 0 DROP 0.5", "PITCH 20/2500",
          "", "", "PLATE 0.7 5 0.3", "output 3" },
        { 46, "Low Monks", "0.35 0.15 600 14 0.3", "-12 12 FIFTH 0 SOFT 0.5", "PITCH 900/5000",
          "2500 0.15 0 0", "", "HALL 1 10 0.35", "output 2" },
        { 48, "A Hymn Without Words", "0.58 0.2 700 12 0.4", "0 12 MINOR 0 SOFT 0.5", "PITCH 1200/6000",
          "", "", "CLOUD 1 12 0.4", "LFO 2 SINE 8 BARS SCATTER 0.3" },
        { 50, "Rain Falling Up", "0.5 0.4 220 14 0.6", "0 0 OCTAVE 1 SWELL 0.5", "",
          "", "", "CLOUD 0.8 6 0.35", "" },
        { 53, "Time Unspooling", "0.8 0.2 450 10 0.3", "0 0 OCTAVE 0.8 SWELL 0.5", "",
          "", "", "CLOUD 0.9 8 0.35", "scan -0.5, output 4" },
        { 54, "Backward Bells", "0.6 0.3 160 20 0.5", "12 12 PENTA 1 SWELL 0.5", "",
          "", "REVERSE 1/4 0.4 0.2 0.25", "HALL 0.7 5 0.3", "output 3" },
        { 57, "Unwritten Letter", "0.38 0.1 1200 4 0.2", "0 7 FIFTH 1 SWELL 0.5", "PITCH 1500/6000",
          "", "TAPE 1/2 0.45 0.5 0.2", "HALL 0.9 9 0.35", "" },
        { 58, "Beads On A String", "0 0.02 160 10 0.2", "0 0 OCTAVE 0 DROP 0.5", "PLACE 2/500",
          "", "", "ROOM 0.5 1.5 0.2", "" },
        { 59, "Twenty Four Stones", "0 0 90 16 0.1", "0 0 OCTAVE 0 GLASS 0.5", "PLACE 1/200",
          "", "", "off", "grid 1/16" },
        { 61, "Rosary", "0 0.03 220 6 0.15", "0 0 OCTAVE 0 DROP 0.5", "PLACE 3/900",
          "", "TAPE 1/4 0.4 0.2 0.25", "HALL 0.7 5 0.3", "" },
        { 65, "Backwards Index", "0 0.02 180 12 0.2", "0 0 OCTAVE 1 SWELL 0.5", "PLACE 5/600",
          "", "", "ROOM 0.6 2 0.25", "" },
        { 66, "Swarm Of Glints", "0.5 0.7 40 110 0.7", "12 12 OCTAVE 0.3 SOFT 0.5", "",
          "", "", "HALL 0.7 4 0.3", "output -1" },
        { 69, "Static Lights", "0.6 0.6 15 120 1", "12 24 FREE 0.5 GLASS 0.5", "",
          "14000 0.1 0.1 0.25", "", "PLATE 0.5 2.5 0.25", "output -3" },
        { 71, "Bees In Winter", "0.3 0.4 70 100 0.5", "0 1 FREE 0 SOFT 0.5", "",
          "3000 0.4 0.3 0", "", "ROOM 0.5 1.5 0.25", "fine 12, output -3, LFO 1 DRIFT 1/2 TONE 0.3" },
        { 73, "Wires Singing", "0.65 0.3 50 110 0.4", "12 0 OCTAVE 0 SOFT 0.5", "",
          "6000 0.7 0 0", "", "PLATE 0.6 3.5 0.3", "output -2" },
        { 74, "Drops In Sixteenths", "0.4 0.1 70 16 0.2", "0 12 OCTAVE 0 DROP 0.5", "",
          "", "TAPE 3/16 0.35 0.2 0.2", "ROOM 0.5 1.5 0.2", "grid 1/16" },
        { 76, "Triplet Dew", "0.6 0.15 90 12 0.3", "0 7 FIFTH 0 DROP 0.5", "",
          "", "TAPE 1/4T 0.4 0.2 0.25", "PLATE 0.5 3 0.2", "grid 1/8T, output 4" },
        { 79, "Water Clock", "0.7 0.02 60 8 0.1", "0 0 OCTAVE 0 DROP 0.5", "",
          "", "DIGITAL 1/8 0.45 0.2 0.3", "PLATE 0.5 2.5 0.2", "grid 1/8, output 6" },
        { 81, "Slow Ratchet", "0.55 0.1 110 12 0.3", "0 0 OCTAVE 0 GLASS 0.5", "",
          "", "TAPE 1/8 0.4 0.2 0.2", "ROOM 0.5 1.5 0.2", "grid 1/4, LFO 1 RANDOM 1 BAR POSITION 0.3" },
        { 83, "Coal Seam", "0.2 0.3 500 10 0.5", "-24 12 OCTAVE 0 SOFT 0.5", "",
          "700 0.4 0.4 0", "", "HALL 0.8 6 0.3", "" },
        { 85, "Cave Drip", "0.6 0.4 120 3 0.9", "-12 0 OCTAVE 0 DROP 0.5", "",
          "1500 0.5 0 0", "TAPE 3/8 0.55 0.2 0.3", "HALL 1 8 0.4", "output 7" },
        { 89, "Lantern In The Mine", "0.48 0.2 350 12 0.4", "-12 0 OCTAVE 0.2 DROP 0.5", "PITCH 40/2500",
          "1400 0.4 0.25 0", "BUCKET 3/8 0.5 0.2 0.25", "HALL 0.8 6 0.3", "output 3" },
        { 90, "Deep Green", "0.4 0.25 600 10 0.4", "-12 5 MINOR 0 SOFT 0.5", "PITCH 600/4000",
          "1100 0.45 0 0", "", "CLOUD 0.9 9 0.35", "output 4, LFO 1 SINE 4 BARS TONE 0.25" },
        { 91, "Live Dew", "0.85 0.1 160 16 0.4", "", "off",
          "", "", "CLOUD 0.7 5 0.3", "source LIVE, mix 0.6, dryOn on" },
        { 93, "Echo Of A Moment Ago", "0.4 0.2 250 10 0.4", "0 0 OCTAVE 0.3 SOFT 0.5", "off",
          "", "TAPE 1/4 0.45 0.2 0.3", "HALL 0.7 4 0.3", "source LIVE, mix 0.5, dryOn on" },
        { 95, "Drums Into Glass", "0.9 0.05 60 16 0.3", "0 12 OCTAVE 0.4 GLASS 0.5", "off",
          "", "", "off", "source LIVE, grid 1/16, mix 0.5, dryOn on" },
        { 100, "Live Under Ice", "0.5 0.3 600 10 0.4", "-12 0 OCTAVE 0 SOFT 0.5", "off",
          "1400 0.3 0 0", "", "CLOUD 0.9 9 0.4", "source LIVE, mix 0.7, dryOn on, output 3" },
    };
    return sounds;
}

// Finds a row by its id, with upper and lower case as in the table: "dryOn", not "dryon". An
// unknown id fails the test and returns row 0, so the caller's write stays inside the table.
int rowWithId (const juce::String& id)
{
    for (int row = 0; row < kNumParams; ++row)
        if (getParamSpec (row).id == id)
            return row;

    ADD_FAILURE() << "no row " << id;
    return 0;
}

// The values a sound's cells stand for, read without the preset builder.
class Cells
{
public:
    // Starts from the defaults, so a cell that is empty or does not name a row leaves the right
    // expectation behind without further work.
    Cells()
    {
        for (int row = 0; row < kNumParams; ++row)
            values[(size_t) row] = defaultOf (row);
    }

    // Turns one word into a row's value by the kind of the row: a choice by its label, a switch by
    // on or off, anything else as a number.
    void set (int row, const juce::String& text)
    {
        const auto& spec = getParamSpec (row);
        float value = 0.0f;

        // Comes before the number is tried, because many labels look like numbers: "1/16" read as
        // a number would give 1, while in the grid row it is index 3.
        if (spec.kind == ParamSpec::choice)
            value = choice (row, text.toRawUTF8());
        else if (spec.kind == ParamSpec::toggle && (text == "on" || text == "off"))
            value = text == "on" ? 1.0f : 0.0f;
        else
            value = (float) std::strtod (text.toRawUTF8(), nullptr); // as the compiler reads a literal

        values[(size_t) row] = value;
    }

    // Applies one cell to a module, its words going to the rows in the order given. An onRow of -1
    // marks a module without a switch, as THREAD and DROPS are; such a cell may be empty or full
    // but not "off", which needs a row to write to.
    void module (const juce::String& text, int onRow, std::initializer_list<int> rows)
    {
        if (text.isEmpty())
            return;

        // Switches the module off and leaves its other rows at their defaults. That differs from
        // an empty cell, which leaves the switch at its default as well.
        if (text == "off")
        {
            values[(size_t) onRow] = 0.0f;
            return;
        }

        // A filled cell means that the module is on, so the table need not say it: "3500 0.1 0 0"
        // under COLOR also sets colorOn to 1.
        if (onRow >= 0)
            values[(size_t) onRow] = 1.0f;

        const auto words = juce::StringArray::fromTokens (text, " ", "");
        // A cell with a word too few or too many would shift values into the wrong rows. It ends
        // here, before any of them is set, and the message prints the cell.
        ASSERT_EQ (words.size(), (int) rows.size()) << text;

        int word = 0;
        for (const int row : rows)
            set (row, words[word++]);
    }

    // Reads the last cell, a list of any length in any order. An empty cell gives no items and
    // changes nothing.
    void other (const char* cell)
    {
        for (auto item : juce::StringArray::fromTokens (cell, ",", ""))
        {
            // The split at commas leaves the blank after each comma in place. Without the trim, an
            // LFO item behind another one would not be recognised by its first letters.
            item = item.trim();
            if (item.startsWith ("LFO "))
            {
                // LFO n WAVE RATE TARGET depth; a rate of bars and a target may be two words.
                auto words = juce::StringArray::fromTokens (item, " ", "");
                // Naming an LFO switches it on. In "LFO 1 DRIFT 4 BARS POSITION 0.2" word 1 picks
                // the LFO and word 2 is the wave; from word 3 on the places depend on how many
                // words the rate takes.
                const int first = lfoRow (words[1].getIntValue(), 0);
                values[(size_t) first] = 1.0f;
                set (first + 1, words[2]);

                int word = 3;
                // The rate is one word, or two when a word beginning with BAR follows, which
                // covers both "1 BAR" and "4 BARS". In the example "4" and "BARS" become "4 BARS",
                // while in "1/2 TONE" the second word is left for the target.
                juce::String rate = words[word++];
                if (words[word].startsWith ("BAR"))
                    rate << " " << words[word++];
                set (first + 2, rate);

                juce::StringArray target;
                // The last word is the depth, so whatever stands between the rate and it is the
                // target. In the example POSITION is word 5 and 0.2 is word 6, where the loop
                // stops and the depth is read.
                while (word < words.size() - 1)
                    target.add (words[word++]);
                set (first + 3, target.joinIntoString (" "));
                set (first + 4, words[word]);
            }
            else
            {
                // Splits at the first blank only, so the value may hold further ones. "source
                // LIVE" gives the row with id source the label LIVE.
                set (rowWithId (item.upToFirstOccurrenceOf (" ", false, false)),
                     item.fromFirstOccurrenceOf (" ", false, false));
            }
        }
    }

    ParamValues values {};
};

// Builds all expected values of one listed sound. The order of the rows in each list below is the
// order of the words in the cell, so the two must be changed together.
ParamValues valuesOf (const Listed& sound)
{
    Cells cells;
    cells.module (sound.thread, -1, { param::position, param::spray, param::size, param::density, param::chaos });
    cells.module (sound.drops, -1, { param::pitch, param::scatter, param::steps, param::reverse, param::shape, param::pan });
    // The slash between attack and release becomes a blank, so "PITCH 200/2000" splits into three
    // words. This is done for KEYS alone: in the ECHO cell the slash belongs to the label, as in
    // "1/8T".
    cells.module (juce::String (sound.keys).replaceCharacter ('/', ' '), param::keysOn,
                  { param::keysMode, param::keysAttack, param::keysRelease });
    cells.module (sound.color, param::colorOn, { param::tone, param::resonance, param::drive, param::bits });
    // "TAPE 1/2 0.5 0.4 0.2" sets echoOn to 1, then the type, the time, the feedback, the wow and
    // the mix.
    cells.module (sound.echo, param::echoOn,
                  { param::echoType, param::echoTime, param::echoFeedback, param::echoWow, param::echoMix });
    cells.module (sound.space, param::spaceOn, { param::spaceType, param::spaceSize, param::spaceDecay, param::spaceMix });
    cells.other (sound.other);
    return cells.values;
}
}

// Every listed sound, all 75 rows: the cells it names, the defaults everywhere else.
TEST (FactoryPresets, ListedSoundsMatchTheirCellsInEveryRow)
{
    const auto& presets = getFactoryPresets();

    for (const auto& sound : listedSounds())
    {
        // Guards the index from the table before it is used on the list.
        ASSERT_LT ((size_t) sound.index, presets.size());
        const auto& preset = presets[(size_t) sound.index];
        // Shows at once when the table and the list have drifted apart. The row mismatches that
        // follow would then come from comparing two different sounds.
        EXPECT_EQ (preset.name, sound.name) << "index " << sound.index;

        const auto expected = valuesOf (sound);
        // Exact comparison again: a cell such as 0.35 has no exact binary form, so it only matches
        // when the parser and the preset round it to the same float.
        for (int row = 0; row < kNumParams; ++row)
            EXPECT_EQ (preset.values[(size_t) row], expected[(size_t) row]) << sound.name << " " << getParamSpec (row).id;
    }
}
}
