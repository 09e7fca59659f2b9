/*
 * Varies the values of the chosen modules in place, by an amount from 0 to 1. rollRandom wraps the
 * values, the amount and the generator in one Roll, which each module's function then draws from
 * in turn. Because they share the generator, adding, removing or reordering a draw changes what a
 * given seed produces from there on. Some rows of a rolled module are left alone on purpose of the
 * listing, among them FREEZE, KEYS on, MIX, VOLUME and the thread levels.
 */
#include "engine/params/RandomRoll.h"

#include "engine/params/ParamSkew.h"
#include "engine/params/ParamTable.h"

#include <algorithm>
#include <cmath>

namespace vesk::tolvane
{
namespace
{
    // Order matters: rolls up to 0.6 draw from the first five entries only, so 0 comes up three
    // times in five and the rest are octaves. Bolder rolls use all ten.
    constexpr float pitches[] = { 0.0f, 0.0f, 0.0f, 12.0f, -12.0f, 7.0f, -5.0f, 24.0f, -24.0f, 5.0f };

    // Moves a value around its current place along the row's control, so a
    // skewed row moves as far as the control does, not as far as its units.
    float nudge (float value, int row, float amount, juce::Random& random)
    {
        const auto& spec = getParamSpec (row);
        const float position = valueToPosition (spec, value);
        // The reach is 0.12 of the control at amount 0 and all of it at 1; 0.5 gives up to 0.56
        // either way.
        const float offset = (0.88f * amount + 0.12f) * (2.0f * random.nextFloat() - 1.0f);
        const float moved = positionToValue (spec, std::clamp (position + offset, 0.0f, 1.0f));
        // Rows that are not continuous must land on whole numbers.
        return spec.kind == ParamSpec::continuous ? moved : std::round (moved);
    }

    // The roll's draws, each named after what the roll does with it.
    class Roll
    {
    public:
        // Keeps references to the values and the generator, so both must outlive the Roll.
        Roll (ParamValues& v, float a, juce::Random& r) : values (v), amount (a), random (r) {}

        // nextFloat stays below 1, so p = 0 never passes and p = 1 always does.
        bool chance (float p) { return random.nextFloat() < p; }

        float& operator[] (int row) { return values[(size_t) row]; }

        // The qualified name is needed because the member functions hide the free nudge.
        void nudge (int row, float b) { values[(size_t) row] = tolvane::nudge (values[(size_t) row], row, b, random); }
        void nudge (int row) { nudge (row, amount); }

        // Every choice equally likely, the current one included.
        void pick (int row, float p)
        {
            // nextInt excludes its bound, hence the + 1: STEPS, with maximum 5, draws 0..5.
            if (random.nextFloat() <= p)
                values[(size_t) row] = (float) random.nextInt ((int) getParamSpec (row).maxValue + 1);
        }

        void flip (int row, float p)
        {
            if (chance (p))
                values[(size_t) row] = values[(size_t) row] > 0.5f ? 0.0f : 1.0f;
        }

        void cap (int row, float limit) { values[(size_t) row] = std::min (values[(size_t) row], limit); }
        void floor (int row, float limit) { values[(size_t) row] = std::max (values[(size_t) row], limit); }

        ParamValues& values;
        const float amount;
        juce::Random& random;
    };

    void rollThread (Roll& roll)
    {
        const float a = roll.amount;
        roll.nudge (param::position);

        // Scanning stops in 55% of the gentlest rolls and 25% of the boldest; otherwise it is held
        // to half of the row's -2..2 range.
        if (roll.chance (0.55f - 0.3f * a))
        {
            roll[param::scan] = 0.0f;
        }
        else
        {
            roll.nudge (param::scan, a / 2.0f);
            roll[param::scan] = std::clamp (roll[param::scan], -1.0f, 1.0f);
        }

        roll.nudge (param::spray);
        roll.nudge (param::size);
        roll.nudge (param::density);
        // The limit also pulls down a density that was above it before the roll.
        roll.cap (param::density, a > 0.7f ? 120.0f : 60.0f);
        roll.nudge (param::chaos);

        if (roll.chance (0.3f * a))
        {
            const float u = roll.random.nextFloat();
            // Shifts by up to 2a threads either way, so a = 0.5 moves at most one thread, and the
            // clamp stops at the first and last.
            roll[param::thread] = std::clamp (roll[param::thread] + (2.0f * u - 1.0f) * 2.0f * a, 0.0f, 4.0f);
        }

        // When the grid changes, half the draws give FREE and the other half share the six note
        // lengths.
        if (roll.chance (0.5f * a + 0.25f))
            roll[param::grid] = roll.chance (0.5f) ? 0.0f : (float) (1 + roll.random.nextInt (6));
    }

    void rollDrops (Roll& roll)
    {
        const float a = roll.amount;

        if (roll.chance (0.5f * a + 0.3f))
            roll[param::pitch] = pitches[roll.random.nextInt (a > 0.6f ? 10 : 5)];

        // Happens in about 30% of rolls. Even at full amount the reach is 0.88 * 0.3 + 0.12 =
        // 0.384 of the range, about 77 cents.
        if (roll.random.nextFloat() >= 0.7f)
            roll.nudge (param::fine, 0.3f * a);

        if (roll.chance (0.4f))
            roll[param::scatter] = 0.0f;
        else
            roll.nudge (param::scatter);

        // FREE steps sound out of tune on most threads; only a bold roll keeps them.
        roll.pick (param::steps, 0.7f * a + 0.3f);
        // Checked whether or not pick drew, so a FREE setting from before a gentle roll becomes
        // OCTAVE too.
        if (a < 0.6f && (int) roll[param::steps] == 0)
            roll[param::steps] = 2.0f;

        if (roll.chance (0.5f))
            roll[param::reverse] = 0.0f;
        else
            roll.nudge (param::reverse);

        roll.pick (param::shape, 0.7f * a + 0.3f);
        roll.nudge (param::pan);
    }

    void rollKeys (Roll& roll)
    {
        roll.pick (param::keysMode, 0.35f * roll.amount + 0.3f);
        roll.nudge (param::keysAttack);
        roll.nudge (param::keysRelease);
    }

    void rollColor (Roll& roll)
    {
        const float a = roll.amount;
        roll.flip (param::colorOn, 0.35f * a + 0.2f);
        roll.nudge (param::tone);
        roll.nudge (param::resonance);
        // Limits follow the nudges, because a nudge can reach the whole range of the row.
        roll.floor (param::tone, 500.0f);
        roll.cap (param::resonance, 0.8f);
        roll.nudge (param::drive);

        if (roll.chance (0.5f))
        {
            roll[param::bits] = 0.0f;
        }
        else
        {
            roll.nudge (param::bits);
            // The ceiling grows with the amount, from 0.2 to 0.8.
            roll.cap (param::bits, 0.6f * a + 0.2f);
        }
    }

    void rollEcho (Roll& roll)
    {
        const float a = roll.amount;
        roll.flip (param::echoOn, 0.35f * a + 0.2f);
        roll.pick (param::echoType, 0.7f * a + 0.3f);
        roll.pick (param::echoTime, 0.7f * a + 0.3f);
        roll.nudge (param::echoFeedback);
        // Applied on every roll, so feedback ends at 0.85 or less whatever it was before.
        roll.cap (param::echoFeedback, 0.85f);
        roll.nudge (param::echoWow);
        roll.nudge (param::echoMix);
        roll.cap (param::echoMix, 0.6f);
    }

    void rollSpace (Roll& roll)
    {
        const float a = roll.amount;
        roll.flip (param::spaceOn, 0.3f * a + 0.15f);
        roll.pick (param::spaceType, 0.7f * a + 0.3f);
        roll.nudge (param::spaceSize);
        roll.nudge (param::spaceDecay);
        roll.nudge (param::spaceMix);
        roll.cap (param::spaceDecay, 12.0f);
        roll.cap (param::spaceMix, 0.6f);
    }

    void rollMixer (Roll& roll)
    {
        // A smaller share of the amount keeps these two steadier: at full amount the reach is
        // 0.648 of the control.
        roll.nudge (param::lowCut, 0.6f * roll.amount);
        roll.cap (param::lowCut, 300.0f);
        roll.nudge (param::width, 0.6f * roll.amount);
    }

    void rollLfos (Roll& roll)
    {
        const float a = roll.amount;

        // Targets from LOW CUT on (the mixer, the thread choice, the weave)
        // change the whole sound rather than its texture; the roll leaves them be.
        int targets = getLfoTargetNames().indexOf ("LOW CUT");
        // LOW CUT is entry 19, so draws cover 0..18, POSITION to SPACE MIX. If the name were
        // missing, indexOf would give -1 and all targets would be open.
        if (targets <= 0)
            targets = kNumLfoTargets;

        for (int n = 0; n < param::numLfos; ++n)
        {
            const int first = param::lfo1On + n * param::lfoStride;
            const int wave = first + 1, rate = first + 2, target = first + 3, depth = first + 4;

            roll.flip (first, 0.35f * a + 0.2f);
            roll.pick (wave, 0.7f * a + 0.3f);

            if (roll.chance (0.7f * a + 0.3f))
            {
                // Mostly the musical middle rates ("1/4" to "4 BARS").
                if (roll.random.nextFloat() < 0.7f - 0.4f * a)
                    roll[rate] = (float) (5 + roll.random.nextInt (5));
                else
                    roll[rate] = (float) roll.random.nextInt (12);
            }

            if (roll.chance (0.6f * a + 0.3f))
                roll[target] = (float) roll.random.nextInt (targets);

            // The nudged depth is then scaled by 0.5 to 1, so gentle rolls pull it towards zero:
            // at amount 0 a depth of 0.25 moves to between 0.01 and 0.49, then halves.
            roll.nudge (depth);
            roll[depth] = std::clamp (roll[depth] * (0.5f * a + 0.5f), -1.0f, 1.0f);
        }
    }
}

void rollRandom (ParamValues& values, const juce::StringArray& parts, float amount, juce::Random& random)
{
    // Returns before any draw, leaving the generator where it was.
    if (parts.isEmpty())
        return;

    // NaN is caught first because clamp would let it through. An amount of 0 still changes values,
    // since nudges keep their minimum reach.
    Roll roll (values, std::isnan (amount) ? 0.0f : std::clamp (amount, 0.0f, 1.0f), random);

    // A fixed module order, whatever the order of the list, so a seed repeats.
    if (parts.contains ("THREAD"))
        rollThread (roll);
    if (parts.contains ("DROPS"))
        rollDrops (roll);
    if (parts.contains ("KEYS"))
        rollKeys (roll);
    if (parts.contains ("COLOR"))
        rollColor (roll);
    if (parts.contains ("ECHO"))
        rollEcho (roll);
    if (parts.contains ("SPACE"))
        rollSpace (roll);
    if (parts.contains ("MIXER"))
        rollMixer (roll);
    if (parts.contains ("LFO"))
        rollLfos (roll);
}
}
