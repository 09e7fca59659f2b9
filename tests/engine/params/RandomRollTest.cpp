/*
 * Tests rollRandom, which changes the rows of the ticked modules in place, by an amount from 0 to
 * 1, with draws from the caller's generator. The first tests check properties over many seeds:
 * which rows may move, their ranges, the musical limits and the reach of gentle and bold rolls.
 * Replay then repeats the whole roll with a second generator on the same seed and must match it
 * exactly. The order and number of draws are therefore part of the behaviour, and a changed rule
 * in the roll needs the same change in Replay.
 */
#include "engine/params/ParamSkew.h"
#include "engine/params/ParamTable.h"
#include "engine/params/RandomRoll.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace vesk::tolvane::random_roll_test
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

// Works on its own copy of the start values with a fresh generator, so calls with equal arguments
// give equal results and the caller's start stays usable for comparison.
ParamValues rolled (ParamValues values, const juce::StringArray& parts, float amount, juce::int64 seed)
{
    juce::Random random (seed);
    rollRandom (values, parts, amount, random);
    return values;
}

// LFOs count from 1 here, while offsets count from 0: lfoRow (2, 4) is 53 + 5 + 4 = 62, the depth
// of the second LFO.
int lfoRow (int n, int offset) { return param::lfo1On + (n - 1) * param::lfoStride + offset; }

// The rows the roll never touches, whatever is ticked.
std::set<int> heldRows()
{
    // Belonging to a ticked module is not enough for a row to be rolled: WEAVE is in THREAD and
    // still has to stay.
    std::set<int> rows { param::source, param::freeze, param::keysOn, param::mix, param::dryOn, param::output,
                         param::mixLock, param::tempo, param::weave };
    // Relies on the ondrel rows being contiguous from ondrelOn to ondrelPadY.
    for (int row = param::ondrelOn; row <= param::ondrelPadY; ++row)
        rows.insert (row);
    for (int n = 0; n < param::numThreads; ++n)
        rows.insert (param::thread1Level + n);
    return rows;
}
}

TEST (RandomRoll, NoKnownPartChangesNothingAndDrawsNothing)
{
    // Part names are matched with their case, so "thread" and "Lfo" count as unknown, just like
    // "SHORES".
    for (const auto& parts : { juce::StringArray(), juce::StringArray { "SHORES", "thread", "Lfo" } })
    {
        juce::Random random (7), untouched (7);
        auto values = defaults();
        rollRandom (values, parts, 1.0f, random);

        EXPECT_EQ (values, defaults());
        // Both generators began with seed 7, so their next numbers agree only if the roll left its
        // generator alone.
        EXPECT_EQ (random.nextInt(), untouched.nextInt()) << "a draw was taken";
    }
}

TEST (RandomRoll, EachPartChangesOnlyItsOwnRows)
{
    const auto held = heldRows();

    for (const auto& part : allParts)
    {
        // Without this flag a part that changed nothing would pass the row checks below unnoticed.
        // Forty seeds give the rarer changes a chance to appear.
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
    // Held means left as found, not put back to the default, so the start gets values of its own.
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
                    // The first bad value ends the test, which avoids a flood of messages. A NaN
                    // fails too, because both comparisons are then false.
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
    // These starts break the limits on purpose: a small nudge alone would leave density near 100
    // or LOW CUT near 1000, so the checks pass only if the limits are applied after the nudge.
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

    // 0.59 lies just below the 0.6 at which STEPS may stay at 0, and 0.7 is the largest amount
    // that still caps density at 60.
    for (const float amount : { 0.0f, 0.3f, 0.59f, 0.7f })
        for (juce::int64 seed = 1; seed <= 60; ++seed)
        {
            const auto v = rolled (start, allParts, amount, seed);
            EXPECT_LE (v[param::density], 60.0f);
            EXPECT_GE (v[param::scan], -1.0f);
            EXPECT_LE (v[param::scan], 1.0f);
            EXPECT_GE (v[param::tone], 500.0f);
            EXPECT_LE (v[param::resonance], 0.8f);
            // The cap on bits grows with the amount, from 0.2 at 0 to 0.62 at 0.7. The small
            // margin allows for rounding.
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

    // Above 0.7 the density cap rises from 60 to 120, so a start of 100 can stay dense.
    EXPECT_GT (densest, 60.0f);
    // At amount 1 the pitch is redrawn with a chance of 0.8 from ten slots, three of them 0. Each
    // other value comes up in about 8 percent of rolls, so 200 seeds should show all eight.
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
    // A draw gives 0 to 18, so a 22 after the roll can only mean that the target was kept.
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

    // At amount 0.5 a target is redrawn with a chance of 0.6 * 0.5 + 0.3 = 0.6, so 300 targets
    // must show both outcomes.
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
    // The largest upward nudge ends at position 0.62, about 316 ms.
    EXPECT_GT (furthest, 0.6f);
    // Nudges have no chance of being skipped for rows such as SIZE, so even the gentlest roll has
    // to change the sound for each seed.
    EXPECT_EQ (changed, 300);
    // Position 0.38 maps to about 51.5 ms, the shortest SIZE one gentle roll can reach from the
    // centre.
    EXPECT_GT (positionToValue (size, nearest), 51.0f);
}

TEST (RandomRoll, LfoDepthIsScaledDownByGentleRolls)
{
    // Full depth is the hardest start for the limit. The scale is 0.5 * amount + 0.5, so at amount
    // 0 it is one half, and at amount 1 the depth would pass unscaled.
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

namespace
{
// The roll step by step, drawing from a twin generator with the same seed, so
// that a draw taken out of turn, skipped or added shows as a different sound.
class Replay
{
public:
    // The amount is used as given, without clamping, so callers must keep it between 0 and 1.
    Replay (ParamValues start, float amountToUse, juce::int64 seed) : v (start), a (amountToUse), random (seed) {}

    // Gives 0 up to but not including 1.
    float u() { return random.nextFloat(); }
    int n (int k) { return random.nextInt (k); }
    // Takes one draw whatever p is. A chance of 0 still uses up a number, so it cannot be skipped
    // as a shortcut without shifting the later draws.
    bool with (float p) { return u() < p; }
    float& operator[] (int row) { return v[(size_t) row]; }

    // Moves a row along its control by one draw. The reach is 0.88 * b + 0.12, from 0.12 of the
    // travel at b = 0 to all of it at b = 1; a draw of 0.5 leaves the place unchanged, and 0 gives
    // the full reach downwards.
    void nudge (int row, float b)
    {
        const auto& spec = getParamSpec (row);
        const float offset = (0.88f * b + 0.12f) * (2.0f * u() - 1.0f);
        // Clamping the position, not the value, keeps the result inside the row's range for skewed
        // rows as well.
        const float moved = std::clamp (valueToPosition (spec, v[(size_t) row]) + offset, 0.0f, 1.0f);
        v[(size_t) row] = positionToValue (spec, moved);
    }

    // A miss costs one draw, a hit two. The comparison includes p itself, unlike with(). Choices
    // run from 0 to maxValue, hence the + 1, and the new choice may equal the old one.
    void pick (int row, float p)
    {
        if (u() <= p)
            v[(size_t) row] = (float) n ((int) getParamSpec (row).maxValue + 1);
    }

    void flip (int row, float p)
    {
        if (with (p))
            v[(size_t) row] = v[(size_t) row] > 0.5f ? 0.0f : 1.0f;
    }

    // Takes no draw, so where a cap stands affects the values but not the sequence of random
    // numbers.
    void cap (int row, float limit) { v[(size_t) row] = std::min (v[(size_t) row], limit); }

    ParamValues run()
    {
        // Allows rows to be written as self[scan] through operator[].
        auto& self = *this;
        using namespace param;

        // THREAD
        nudge (position, a);
        // Scan goes back to 0 with a chance of 0.55 at amount 0, falling to 0.25 at amount 1. Only
        // the other branch draws again, so the number of draws depends on the outcome.
        if (with (0.55f - 0.3f * a))
            self[scan] = 0.0f;
        else
        {
            nudge (scan, a / 2.0f);
            self[scan] = std::clamp (self[scan], -1.0f, 1.0f);
        }
        nudge (spray, a);
        nudge (size, a);
        nudge (density, a);
        cap (density, a > 0.7f ? 120.0f : 60.0f);
        nudge (chaos, a);
        // At amount 0 the chance is 0, yet the draw is still taken. A hit takes a second draw and
        // shifts THREAD by up to twice the amount either way.
        if (with (0.3f * a))
            self[thread] = std::clamp (self[thread] + (2.0f * u() - 1.0f) * 2.0f * a, 0.0f, 4.0f);
        // Up to three draws: whether to change the grid, whether to switch it off, and, if not,
        // which of the entries 1 to 6 to use.
        if (with (0.5f * a + 0.25f))
            self[grid] = with (0.5f) ? 0.0f : (float) (1 + n (6));

        // DROPS
        const float pitches[] { 0, 0, 0, 12, -12, 7, -5, 24, -24, 5 };
        // Up to amount 0.6 only the first five slots count, which are unison three times and one
        // octave up or down. Above it all ten do.
        if (with (0.5f * a + 0.3f))
            self[pitch] = pitches[n (a > 0.6f ? 10 : 5)];
        // The condition is negated, so FINE moves in about 30 percent of rolls, and then with a
        // reduced amount.
        if (! with (0.7f))
            nudge (fine, 0.3f * a);
        if (with (0.4f))
            self[scatter] = 0.0f;
        else
            nudge (scatter, a);
        pick (steps, 0.7f * a + 0.3f);
        // Comes after the pick because a 0 may be freshly picked or left from the start, and both
        // must become 2 in a gentle roll. No draw is involved.
        if (a < 0.6f && (int) self[steps] == 0)
            self[steps] = 2.0f;
        if (with (0.5f))
            self[reverse] = 0.0f;
        else
            nudge (reverse, a);
        pick (shape, 0.7f * a + 0.3f);
        nudge (pan, a);

        // KEYS
        pick (keysMode, 0.35f * a + 0.3f);
        nudge (keysAttack, a);
        nudge (keysRelease, a);

        // COLOR
        flip (colorOn, 0.35f * a + 0.2f);
        nudge (tone, a);
        nudge (resonance, a);
        // The floor follows the nudge, so TONE ends at 500 or higher even when it started below.
        self[tone] = std::max (self[tone], 500.0f);
        cap (resonance, 0.8f);
        nudge (drive, a);
        if (with (0.5f))
            self[bits] = 0.0f;
        else
        {
            nudge (bits, a);
            // Applied only when bits was nudged, as the other branch has already set it to 0. At
            // amount 0.5 the cap is 0.6 * 0.5 + 0.2 = 0.5.
            cap (bits, 0.6f * a + 0.2f);
        }

        // ECHO
        flip (echoOn, 0.35f * a + 0.2f);
        pick (echoType, 0.7f * a + 0.3f);
        pick (echoTime, 0.7f * a + 0.3f);
        nudge (echoFeedback, a);
        cap (echoFeedback, 0.85f);
        nudge (echoWow, a);
        nudge (echoMix, a);
        cap (echoMix, 0.6f);

        // SPACE
        flip (spaceOn, 0.3f * a + 0.15f);
        pick (spaceType, 0.7f * a + 0.3f);
        nudge (spaceSize, a);
        nudge (spaceDecay, a);
        nudge (spaceMix, a);
        cap (spaceDecay, 12.0f);
        cap (spaceMix, 0.6f);

        // MIXER
        nudge (lowCut, 0.6f * a);
        cap (lowCut, 300.0f);
        nudge (width, 0.6f * a);

        // LFO, targets drawn among the 19 before LOW CUT
        for (int lfo = 1; lfo <= numLfos; ++lfo)
        {
            const int first = lfoRow (lfo, 0);
            flip (first, 0.35f * a + 0.2f);
            pick (first + 1, 0.7f * a + 0.3f);
            // A changed rate takes two further draws. The first favours the middle rates 5 to 9
            // with a chance of 0.7 at amount 0 and 0.3 at amount 1; otherwise the second picks
            // from all twelve.
            if (with (0.7f * a + 0.3f))
                self[first + 2] = u() < 0.7f - 0.4f * a ? (float) (5 + n (5)) : (float) n (12);
            if (with (0.6f * a + 0.3f))
                self[first + 3] = (float) n (19);
            nudge (first + 4, a);
            // The scale comes after the nudge, so it also shrinks a depth that was already there:
            // at amount 0 a depth of 0.8 nudged to 0.9 ends at 0.45.
            self[first + 4] = std::clamp (self[first + 4] * (0.5f * a + 0.5f), -1.0f, 1.0f);
        }

        return v;
    }

    // Returned by reference so that the caller's next draw carries on from where run() stopped.
    juce::Random& generator() { return random; }

private:
    ParamValues v;
    const float a;
    juce::Random random;
};
}

TEST (RandomRoll, DrawsComeInTheirFixedOrder)
{
    ParamValues off = defaults();
    // STEPS at 0 makes the gentle amounts reach the replacement by 2, and COLOR switched on lets a
    // flip turn it off.
    off[param::steps] = 0.0f;
    off[param::colorOn] = 1.0f;
    off[param::spaceOn] = 0.0f;

    for (const auto& start : { defaults(), off })
        for (const float amount : { 0.0f, 0.3f, 0.65f, 1.0f })
            for (juce::int64 seed = 1; seed <= 40; ++seed)
            {
                Replay replay (start, amount, seed);
                const auto expected = replay.run();

                auto values = start;
                juce::Random random (seed);
                rollRandom (values, allParts, amount, random);

                // The comparison is exact, so the arithmetic has to round as in rollRandom. The
                // first row that differs usually lies close to the draw that went out of step.
                for (int row = 0; row < kNumParams; ++row)
                    ASSERT_EQ (values[(size_t) row], expected[(size_t) row])
                        << getParamSpec (row).id << ", amount " << amount << ", seed " << seed;

                // Nothing further was drawn.
                EXPECT_EQ (random.nextInt(), replay.generator().nextInt());
            }
}

// At amount 0 a draw of 0.75 moves SIZE from its centre (position 0.5) to 0.56.
TEST (RandomRoll, GentleNudgeOfSizeFromItsCentre)
{
    const auto& size = getParamSpec (param::size);
    // Checks the mapping alone, without a roll: 0.56^(1 / 0.257377) = 0.1051, and 5 + 0.1051 *
    // 1995 = 214.7 ms.
    EXPECT_NEAR (positionToValue (size, 0.5f + 0.12f * (2.0f * 0.75f - 1.0f)), 214.7f, 0.1f);
}
}
