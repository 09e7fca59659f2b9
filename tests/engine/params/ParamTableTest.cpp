/*
 * Checks the parameter table and the helpers that read it: the row lookup, the mapping between
 * values and control positions, the beat tables and the list of LFO targets. Rows are addressed by
 * position, so much of this guards the agreement between index constants, ids, modules and ranges.
 * The skew tests take their ranges from the same specs, and the target list is checked against the
 * kinds of the rows it points to.
 */
#include "engine/params/ParamSkew.h"
#include "engine/params/ParamTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace vesk::tolvane::param_table_test
{
namespace
{
TEST (ParamTable, IndexOutsideTheTableClampsToTheNearestRow)
{
    EXPECT_EQ (getParamSpec (-3).id, "source");
    EXPECT_EQ (getParamSpec (75).id, "weave");
    EXPECT_EQ (getParamSpec (1000).id, "weave");
    // Comparing addresses shows that the lookup returns a reference to the last row itself, not a
    // copy or a separate fallback.
    EXPECT_EQ (&getParamSpec (74), &getParamSpec (1000));
}

TEST (ParamTable, RowsAgreeWithTheirIndexConstants)
{
    // Rows built in a loop are reached by arithmetic: with the first LFO at row 53 and a stride of
    // 5, lfo3Target is 53 + 3 + 2 * 5 = 66. Inserting a row without moving the constants would
    // make an id differ here.
    const std::pair<int, const char*> rows[] {
        { param::source, "source" },         { param::freeze, "freeze" },       { param::output, "output" },
        { param::tempo, "tempo" },           { param::lfo1On, "lfo1On" },       { param::lfo1Depth, "lfo1Depth" },
        { param::lfo1Target + 2 * param::lfoStride, "lfo3Target" },             { param::thread, "thread" },
        { param::thread1Level, "thread1Level" }, { param::thread1Level + 2, "thread3Level" }, { param::weave, "weave" },
    };

    for (const auto& [row, id] : rows)
        EXPECT_EQ (getParamSpec (row).id, id) << "row " << row;
}

TEST (ParamTable, IdsAreUniqueAndLoopBuiltRowsAreNamedInDecimal)
{
    std::set<juce::String> ids;

    for (int row = 0; row < kNumParams; ++row)
        ids.insert (getParamSpec (row).id);

    // The set drops duplicates, so its size reaches kNumParams only if no two rows share an id.
    EXPECT_EQ ((int) ids.size(), kNumParams);

    EXPECT_EQ (getParamSpec (71).id, "thread3Level");
    EXPECT_EQ (getParamSpec (71).name, "THREAD 3 LEVEL");
    // Row 62 is the second LFO's last row: 53 + 5 + 4.
    EXPECT_EQ (getParamSpec (62).id, "lfo2Depth");
    EXPECT_EQ (getParamSpec (62).name, "LFO 2 DEPTH");
    EXPECT_EQ (getParamSpec (63).name, "LFO 3");
    EXPECT_EQ (getParamSpec (param::output).name, "VOLUME");
    EXPECT_EQ (getParamSpec (param::freeze).name, "ESCARCHA");
}

TEST (ParamTable, EveryRowIsConsistentWithItsKind)
{
    for (int row = 0; row < kNumParams; ++row)
    {
        const auto& spec = getParamSpec (row);
        // Puts the row's id into each failure message, since the checks below do not name the row
        // themselves.
        SCOPED_TRACE (spec.id.toStdString());

        EXPECT_LE (spec.minValue, spec.defaultValue);
        EXPECT_LE (spec.defaultValue, spec.maxValue);

        switch (spec.kind)
        {
            case ParamSpec::toggle:
                EXPECT_EQ (spec.minValue, 0.0f);
                EXPECT_EQ (spec.maxValue, 1.0f);
                EXPECT_TRUE (spec.defaultValue == 0.0f || spec.defaultValue == 1.0f);
                EXPECT_TRUE (spec.unit.isEmpty());
                EXPECT_TRUE (spec.choices.isEmpty());
                break;

            case ParamSpec::choice:
                EXPECT_EQ (spec.minValue, 0.0f);
                // Choices count from 0, so a row with seven of them has a maximum of 6.
                EXPECT_EQ (spec.maxValue + 1.0f, (float) spec.choices.size());
                // The default is an index into the choices and has to be a whole number.
                EXPECT_EQ (spec.defaultValue, std::floor (spec.defaultValue));
                EXPECT_TRUE (spec.unit.isEmpty());
                break;

            case ParamSpec::continuous:
                EXPECT_LT (spec.minValue, spec.maxValue);
                EXPECT_TRUE (spec.choices.isEmpty());
                // A continuous row needs a unit unless it is one of these three, and these three
                // must have none. A new row without a unit therefore has to be added here.
                EXPECT_EQ (spec.unit.isEmpty(),
                           row == param::ondrelPos || row == param::ondrelPadX || row == param::ondrelPadY);
                break;

            default:
                ADD_FAILURE() << "no row of the table is an integer row";
        }
    }

    // The kind reads as a plain number as well as by name.
    EXPECT_TRUE (getParamSpec (param::grid).kind == 3);
    EXPECT_TRUE (getParamSpec (param::freeze).kind == ParamSpec::toggle);
}

TEST (ParamTable, ChoiceRowsHaveOneChoicePerStep)
{
    const std::pair<int, int> maxima[] {
        { param::source, 1 },        { param::grid, 6 },           { param::steps, 5 },         { param::shape, 3 },
        { param::keysMode, 1 },      { param::echoType, 3 },       { param::echoTime, 7 },      { param::spaceType, 5 },
        { param::ondrelRoute, 6 },   { param::ondrelTideRate, 8 }, { param::ondrelTideShape, 3 },
        { param::ondrelCrossing, 8 },
    };

    for (const auto& [row, maximum] : maxima)
    {
        EXPECT_EQ (getParamSpec (row).maxValue, (float) maximum) << row;
        EXPECT_EQ (getParamSpec (row).choices.size(), maximum + 1) << row;
    }

    for (int n = 0; n < param::numLfos; ++n)
    {
        // Each LFO takes five rows in a fixed order: the switch, then wave, rate, target and depth
        // at offsets 1 to 4.
        const int first = param::lfo1On + n * param::lfoStride;
        EXPECT_EQ (getParamSpec (first + 1).maxValue, 6.0f);
        EXPECT_EQ (getParamSpec (first + 2).maxValue, 11.0f);
        EXPECT_EQ (getParamSpec (first + 3).maxValue, 22.0f);
        // The maximum of 22 must stay one below the number of target names, because the row's
        // value selects a target by its position in that list.
        EXPECT_EQ (getParamSpec (first + 3).choices, getLfoTargetNames());
    }
}

TEST (ParamTable, EachLfoHasItsOwnDefaults)
{
    struct Defaults { float wave, rate, target, depth; };
    // Wave, rate and target are stored as indices. The first LFO, for instance, starts on wave 6,
    // the last shape.
    const Defaults expected[] { { 6, 9, 0, 0.25f }, { 1, 8, 2, 0.3f }, { 5, 3, 6, 0.15f } };

    for (int n = 0; n < param::numLfos; ++n)
    {
        const int first = param::lfo1On + n * param::lfoStride;
        EXPECT_EQ (getParamSpec (first).defaultValue, 0.0f);
        EXPECT_EQ (getParamSpec (first + 1).defaultValue, expected[n].wave);
        EXPECT_EQ (getParamSpec (first + 2).defaultValue, expected[n].rate);
        EXPECT_EQ (getParamSpec (first + 3).defaultValue, expected[n].target);
        EXPECT_EQ (getParamSpec (first + 4).defaultValue, expected[n].depth);
    }
}

TEST (ParamTable, RowsBelongToTheirModules)
{
    // The pairs sit mostly at the edges of the modules, where a shifted row shows first. THREAD
    // has two separate runs, 1 to 8 and 68 to 74, so a module cannot be treated as one block of
    // rows. Unlike getParamSpec, partOf does not clamp: -1 and 75 belong to no module.
    const std::pair<int, const char*> cases[] {
        { 0, "" },       { 1, "THREAD" }, { 8, "THREAD" }, { 9, "DROPS" },  { 15, "DROPS" }, { 16, "KEYS" },
        { 20, "COLOR" }, { 25, "ECHO" },  { 31, "SPACE" }, { 36, "MIXER" }, { 40, "MIXER" }, { 41, "" },
        { 52, "" },      { 53, "LFO" },   { 67, "LFO" },   { 68, "THREAD" }, { 74, "THREAD" }, { -1, "" },
        { 75, "" },
    };

    for (const auto& [row, part] : cases)
        EXPECT_EQ (partOf (row), part) << "row " << row;
}

TEST (ParamSkew, ExponentsOfTheSkewedRows)
{
    // The exponent k solves ((centre - min) / (max - min))^k = 0.5. SIZE runs from 5 to 2000 with
    // its centre at 140, so the fraction is 135 / 1995 = 0.0677 and k = ln 0.5 / ln 0.0677 =
    // 0.2574. A centre below the linear middle gives k under 1, one above it gives k over 1, as
    // for output, and a row without skew has exactly 1.
    const std::pair<int, float> exponents[] {
        { param::size, 0.257377f },     { param::density, 0.317866f },   { param::keysAttack, 0.197215f },
        { param::keysRelease, 0.265999f }, { param::tone, 0.321979f },   { param::spaceDecay, 0.354358f },
        { param::lowCut, 0.343139f },   { param::tempo, 0.660252f },     { param::output, 1.709512f },
        { param::scan, 1.0f },          { param::pitch, 1.0f },          { param::fine, 1.0f },
        { param::lfo1Depth, 1.0f },     { param::position, 1.0f },       { param::width, 1.0f },
    };

    for (const auto& [row, k] : exponents)
        EXPECT_NEAR (skewExponent (getParamSpec (row)), k, 1.0e-6f) << getParamSpec (row).id;
}

TEST (ParamSkew, CentreSitsAtTheMiddleAndPositionsRoundTrip)
{
    const auto& volume = getParamSpec (param::output);
    const auto& size = getParamSpec (param::size);
    const auto& tone = getParamSpec (param::tone);
    const auto& width = getParamSpec (param::width);

    EXPECT_NEAR (valueToPosition (volume, 0.0f), 0.5f, 1.0e-6f);
    EXPECT_NEAR (valueToPosition (size, 140.0f), 0.5f, 1.0e-6f);
    EXPECT_NEAR (positionToValue (tone, 0.5f), 2500.0f, 0.01f);
    EXPECT_NEAR (positionToValue (width, 0.5f), 1.0f, 1.0e-6f);

    // Width is linear and the other three are skewed, so both kinds go through the same end,
    // clamping and round trip checks.
    for (const auto* spec : { &volume, &size, &tone, &width })
    {
        // The lower end must be exact, while the upper end may be off by rounding.
        EXPECT_EQ (positionToValue (*spec, 0.0f), spec->minValue);
        EXPECT_NEAR (positionToValue (*spec, 1.0f), spec->maxValue, 1.0e-3f);
        EXPECT_EQ (valueToPosition (*spec, spec->minValue - 100.0f), 0.0f);
        EXPECT_EQ (valueToPosition (*spec, spec->maxValue + 100.0f), 1.0f);

        for (float p : { 0.1f, 0.3f, 0.7f, 0.9f })
            EXPECT_NEAR (valueToPosition (*spec, positionToValue (*spec, p)), p, 1.0e-5f) << spec->id;
    }
}

TEST (ParamSkew, NonFiniteInputsStayInsideTheRange)
{
    const auto& tone = getParamSpec (param::tone);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    // NaN compares false with everything and can slip through a plain clamp, so it needs a defined
    // result: the low end, in both directions.
    EXPECT_EQ (valueToPosition (tone, nan), 0.0f);
    EXPECT_EQ (valueToPosition (tone, inf), 1.0f);
    EXPECT_EQ (positionToValue (tone, nan), tone.minValue);
    EXPECT_EQ (positionToValue (tone, -inf), tone.minValue);
    EXPECT_NEAR (positionToValue (tone, inf), tone.maxValue, 1.0e-3f);
}

TEST (BeatTables, LengthsAndClampedIndices)
{
    EXPECT_EQ (getGridBeats (0), 0.0);
    EXPECT_EQ (getGridBeats (1), 1.0 / 8.0);
    EXPECT_EQ (getGridBeats (2), 1.0 / 6.0);
    // The grid row stops at 6, so 9 reads the last entry. Index 0 stands for no grid length at all
    // and gives 0 beats.
    EXPECT_EQ (getGridBeats (9), 1.0);
    EXPECT_EQ (getGridBeats (-4), 0.0);

    EXPECT_EQ (getEchoTimeBeats (-1), 0.25);
    EXPECT_EQ (getEchoTimeBeats (3), 0.75);
    EXPECT_EQ (getEchoTimeBeats (4), 2.0 / 3.0);
    EXPECT_EQ (getEchoTimeBeats (99), 2.0);

    EXPECT_EQ (getLfoRateBeats (-1, 4), 1.0 / 8.0);
    EXPECT_EQ (getLfoRateBeats (6, 4), 2.0);
    // The second argument matters for the longer rates: index 7 with 3 gives 3 beats, the argument
    // itself, and index 11 with 4 gives 64, sixteen times it.
    EXPECT_EQ (getLfoRateBeats (7, 3), 3.0);
    EXPECT_EQ (getLfoRateBeats (11, 4), 64.0);
    EXPECT_EQ (getLfoRateBeats (20, 4), 64.0);
}

TEST (LfoTargets, NamesAndRowsInTargetOrder)
{
    const auto names = getLfoTargetNames();
    // Stops the test on a wrong count, since the positions checked below would then mean little.
    ASSERT_EQ (names.size(), 23);
    EXPECT_EQ (names[0], "POSITION");
    EXPECT_EQ (names[5], "SCAN");
    EXPECT_EQ (names[15], "ECHO FEEDBACK");
    // Positions 19 to 22 hold LOW CUT, WIDTH, THREAD and WEAVE. The random roll draws targets
    // below 19 to leave these four out, so reordering the list changes what a roll can reach.
    EXPECT_EQ (names[19], "LOW CUT");
    EXPECT_EQ (names[22], "WEAVE");

    // Every target moves a continuous row, and no row twice.
    std::set<int> rows;

    for (const auto& target : kLfoTargets)
    {
        EXPECT_EQ (getParamSpec (target.row).kind, ParamSpec::continuous) << target.name;
        rows.insert (target.row);
    }

    // A row used by two targets would be stored once and leave the set too small.
    EXPECT_EQ ((int) rows.size(), kNumLfoTargets);
    EXPECT_EQ (kLfoTargets[15].row, param::echoFeedback);
    EXPECT_EQ (kLfoTargets[21].row, param::thread);
}
}
}
