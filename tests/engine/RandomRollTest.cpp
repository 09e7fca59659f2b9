#include "engine/ParamSkew.h"
#include "engine/ParamTable.h"
#include "engine/RandomRoll.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace vesk::tolvane
{
namespace
{
const juce::StringArray allParts { "THREAD", "DROPS", "KEYS", "COLOR", "ECHO", "SPACE", "MIXER", "LFO" };

ParamValues defaults()
{
    ParamValues values {};
    for (int row = 0; row < kNumParams; ++row)
        values[(size_t) row] = getParamSpec (row).defaultValue;
    return values;
}

ParamValues rolled (ParamValues values, const juce::StringArray& parts, float amount, juce::int64 seed)
{
    juce::Random random (seed);
    rollRandom (values, parts, amount, random);
    return values;
}

int lfoRow (int n, int offset) { return param::lfo1On + (n - 1) * param::lfoStride + offset; }

// The rows the roll never touches, whatever is ticked.
std::set<int> heldRows()
{
    std::set<int> rows { param::source, param::freeze, param::keysOn, param::mix, param::dryOn, param::output,
                         param::mixLock, param::tempo, param::weave };
    for (int row = param::ondrelOn; row <= param::ondrelPadY; ++row)
        rows.insert (row);
    for (int n = 0; n < param::numThreads; ++n)
        rows.insert (param::thread1Level + n);
    return rows;
}
}

TEST (RandomRoll, NoKnownPartChangesNothingAndDrawsNothing)
{
    for (const auto& parts : { juce::StringArray(), juce::StringArray { "SHORES", "thread", "Lfo" } })
    {
        juce::Random random (7), untouched (7);
        auto values = defaults();
        rollRandom (values, parts, 1.0f, random);

        EXPECT_EQ (values, defaults());
        EXPECT_EQ (random.nextInt(), untouched.nextInt()) << "a draw was taken";
    }
}

TEST (RandomRoll, EachPartChangesOnlyItsOwnRows)
{
    const auto held = heldRows();

    for (const auto& part : allParts)
    {
        bool changedAny = false;

        for (juce::int64 seed = 1; seed <= 40; ++seed)
        {
            const auto before = defaults();
            const auto after = rolled (before, { part }, 1.0f, seed);

            for (int row = 0; row < kNumParams; ++row)
            {
                if (after[(size_t) row] == before[(size_t) row])
                    continue;

                changedAny = true;
                EXPECT_EQ (partOf (row), part) << getParamSpec (row).id << " changed by " << part;
                EXPECT_EQ (held.count (row), 0u) << getParamSpec (row).id << " is never rolled";
            }
        }

        EXPECT_TRUE (changedAny) << part;
    }
}

TEST (RandomRoll, HeldRowsStayWhateverIsTicked)
{
    auto start = defaults();
    start[param::mix] = 0.4f;
    start[param::output] = -6.0f;
    start[param::freeze] = 1.0f;
    start[param::weave] = 0.7f;

    for (juce::int64 seed = 1; seed <= 30; ++seed)
    {
        const auto after = rolled (start, allParts, 1.0f, seed);
        for (const int row : heldRows())
            EXPECT_EQ (after[(size_t) row], start[(size_t) row]) << getParamSpec (row).id;
    }
}

TEST (RandomRoll, ValuesStayInRangeAndChoicesWhole)
{
    // Start from the extremes too, so caps and floors meet values from both sides.
    ParamValues low {}, high {};
    for (int row = 0; row < kNumParams; ++row)
    {
        low[(size_t) row] = getParamSpec (row).minValue;
        high[(size_t) row] = getParamSpec (row).maxValue;
    }

    for (const auto& start : { defaults(), low, high })
        for (const float amount : { -0.2f, 0.0f, 0.35f, 0.7f, 1.0f, 1.5f })
            for (juce::int64 seed = 1; seed <= 25; ++seed)
            {
                const auto after = rolled (start, allParts, amount, seed);
                for (int row = 0; row < kNumParams; ++row)
                {
                    const auto& spec = getParamSpec (row);
                    const float value = after[(size_t) row];
                    ASSERT_TRUE (value >= spec.minValue && value <= spec.maxValue) << spec.id << " " << value;
                    if (spec.kind != ParamSpec::continuous)
                    {
                        ASSERT_EQ (value, std::round (value)) << spec.id;
                    }
                }
            }
}

TEST (RandomRoll, MusicalLimitsHoldAfterTheRoll)
{
    auto start = defaults();
    start[param::density] = 100.0f;
    start[param::scan] = 1.8f;
    start[param::tone] = 200.0f;
    start[param::resonance] = 1.0f;
    start[param::bits] = 1.0f;
    start[param::echoFeedback] = 1.0f;
    start[param::echoMix] = 1.0f;
    start[param::spaceDecay] = 20.0f;
    start[param::spaceMix] = 1.0f;
    start[param::lowCut] = 1000.0f;
    start[param::steps] = 0.0f;

    for (const float amount : { 0.0f, 0.3f, 0.59f, 0.7f })
        for (juce::int64 seed = 1; seed <= 60; ++seed)
        {
            const auto v = rolled (start, allParts, amount, seed);
            EXPECT_LE (v[param::density], 60.0f);
            EXPECT_GE (v[param::scan], -1.0f);
            EXPECT_LE (v[param::scan], 1.0f);
            EXPECT_GE (v[param::tone], 500.0f);
            EXPECT_LE (v[param::resonance], 0.8f);
            EXPECT_LE (v[param::bits], 0.6f * amount + 0.2f + 1.0e-6f);
            EXPECT_LE (v[param::echoFeedback], 0.85f);
            EXPECT_LE (v[param::echoMix], 0.6f);
            EXPECT_LE (v[param::spaceDecay], 12.0f);
            EXPECT_LE (v[param::spaceMix], 0.6f);
            EXPECT_LE (v[param::lowCut], 300.0f);
            if (amount < 0.6f)
            {
                EXPECT_NE (v[param::steps], 0.0f) << "a gentle roll never leaves STEPS at FREE";
            }
        }
}

TEST (RandomRoll, BoldRollsReachFurther)
{
    auto start = defaults();
    start[param::density] = 100.0f;

    float densest = 0.0f;
    std::set<float> pitches;

    for (juce::int64 seed = 1; seed <= 200; ++seed)
    {
        const auto v = rolled (start, { "THREAD", "DROPS" }, 1.0f, seed);
        densest = std::max (densest, v[param::density]);
        pitches.insert (v[param::pitch]);
    }

    EXPECT_GT (densest, 60.0f);
    EXPECT_EQ (pitches, (std::set<float> { 0, 12, -12, 7, -5, 24, -24, 5 }));

    // A gentle roll keeps to unison and octaves.
    for (juce::int64 seed = 1; seed <= 200; ++seed)
    {
        const float pitch = rolled (start, { "DROPS" }, 0.5f, seed)[param::pitch];
        EXPECT_TRUE (pitch == 0.0f || pitch == 12.0f || pitch == -12.0f) << pitch;
    }
}

TEST (RandomRoll, LfoTargetsStayAmongTheTextureRows)
{
    auto start = defaults();
    for (int n = 1; n <= param::numLfos; ++n)
        start[(size_t) lfoRow (n, 3)] = 22.0f; // WEAVE

    int kept = 0, moved = 0;
    for (juce::int64 seed = 1; seed <= 100; ++seed)
    {
        const auto v = rolled (start, { "LFO" }, 0.5f, seed);
        for (int n = 1; n <= param::numLfos; ++n)
        {
            const float target = v[(size_t) lfoRow (n, 3)];
            if (target == 22.0f)
                ++kept;
            else
            {
                ++moved;
                EXPECT_LT (target, 19.0f) << "never LOW CUT, WIDTH, THREAD or WEAVE";
            }
        }
    }

    EXPECT_GT (kept, 0);
    EXPECT_GT (moved, 0);
}

// Even at amount 0 a roll moves things: a nudge travels up to 0.12 of the
// control, measured along the row's skew, so SIZE from its centre (140 ms,
// the middle of its control) stays between the positions 0.38 and 0.62.
TEST (RandomRoll, AmountZeroStillNudgesAlongTheSkew)
{
    const auto& size = getParamSpec (param::size);
    float nearest = 1.0f, furthest = 0.0f;
    int changed = 0;

    for (juce::int64 seed = 1; seed <= 300; ++seed)
    {
        const auto v = rolled (defaults(), { "THREAD" }, 0.0f, seed);
        const float position = valueToPosition (size, v[param::size]);
        EXPECT_NEAR (position, 0.5f, 0.12f + 1.0e-5f) << v[param::size];
        nearest = std::min (nearest, position);
        furthest = std::max (furthest, position);
        changed += v != defaults() ? 1 : 0;
    }

    // Uniform along the control: both ends are reached (a linear nudge of
    // 0.12 x 1995 ms would instead spread SIZE from 5 to 379 ms).
    EXPECT_LT (nearest, 0.4f);
    EXPECT_GT (furthest, 0.6f);
    EXPECT_EQ (changed, 300);
    EXPECT_GT (positionToValue (size, nearest), 51.0f);
}

TEST (RandomRoll, LfoDepthIsScaledDownByGentleRolls)
{
    auto start = defaults();
    for (int n = 1; n <= param::numLfos; ++n)
        start[(size_t) lfoRow (n, 4)] = 1.0f;

    for (juce::int64 seed = 1; seed <= 50; ++seed)
    {
        const auto v = rolled (start, { "LFO" }, 0.0f, seed);
        for (int n = 1; n <= param::numLfos; ++n)
            EXPECT_LE (v[(size_t) lfoRow (n, 4)], 0.5f); // nudged at most to 1, then halved
    }
}

TEST (RandomRoll, SeededRollsRepeat)
{
    const auto first = rolled (defaults(), allParts, 0.6f, 1234);
    EXPECT_EQ (rolled (defaults(), allParts, 0.6f, 1234), first);
    EXPECT_NE (rolled (defaults(), allParts, 0.6f, 1235), first);

    // Module order is fixed, whatever the order of the list or repeats in it.
    EXPECT_EQ (rolled (defaults(), { "LFO", "SHORES", "MIXER", "THREAD", "LFO" }, 0.6f, 99),
               rolled (defaults(), { "THREAD", "MIXER", "LFO" }, 0.6f, 99));

    // Out-of-range amounts act as the nearest end.
    EXPECT_EQ (rolled (defaults(), allParts, 1.5f, 5), rolled (defaults(), allParts, 1.0f, 5));
    EXPECT_EQ (rolled (defaults(), allParts, -0.2f, 5), rolled (defaults(), allParts, 0.0f, 5));
}
}
