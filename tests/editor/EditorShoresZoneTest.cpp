#include "tests/editor/ThreadsRig.h"

#include <gtest/gtest.h>

namespace
{
namespace editor_shores_zone_test
{
namespace
{
using namespace vesk::test;
using namespace vesk::test::threads;
namespace param = vesk::tolvane::param;

// Live knobs and two stored shores that differ from them in a crossed
// continuous row (POSITION), a crossed choice (GRID) and two kept rows (MIX, TEMPO).
class EditorShoresZoneTest : public ThreadsTest
{
protected:
    void SetUp() override
    {
        openEditor();

        setPlain (param::position, 0.2f);
        setPlain (param::grid, 1.0f);
        setPlain (param::mix, 0.5f);
        setPlain (param::tempo, 120.0f);
        setPlain (param::ondrelOn, 1.0f);
        setPlain (param::ondrelPos, 0.7f);
        setPlain (param::ondrelTide, 1.0f);
        setPlain (param::ondrelPadX, 0.5f);
        setPlain (param::ondrelPadY, 0.5f);

        VeskTolvaneProcessor::ShoreSet set;
        set[1] = shore ("B", 0.4f, 2.0f);
        set[2] = shore ("C", 0.8f, 5.0f);
        processor->putShores (set);

        processor->original = std::array<float, vesk::tolvane::kNumParams> {};
        processor->atOriginal = true;
        clearHistory();
    }

    VeskTolvaneProcessor::Shore shore (const juce::String& name, float position, float grid)
    {
        VeskTolvaneProcessor::Shore s;
        s.name = name;
        for (int row = 0; row < vesk::tolvane::kNumParams; ++row)
            s.values[(size_t) row] = plain (row);
        s.values[param::position] = position;
        s.values[param::grid] = grid;
        s.values[param::mix] = 0.9f;
        s.values[param::tempo] = 90.0f;
        return s;
    }

    void heardOnRoute (float route, float position)
    {
        setPlain (param::ondrelPad, 0.0f);
        setPlain (param::ondrelRoute, route);
        processor->ferry.heardPosition.store (position);
        clearHistory();
    }

    // The rows KEEP always sets, whatever was heard.
    void expectCrossingAtRest()
    {
        for (const int row : { (int) param::ondrelOn, (int) param::ondrelPos, (int) param::ondrelTide,
                               (int) param::ondrelPadX, (int) param::ondrelPadY })
            EXPECT_EQ (plain (row), 0.0f) << row;
    }
};

TEST_F (EditorShoresZoneTest, HalfwayBetweenBAndCInterpolatesAndSwitchesToC)
{
    heardOnRoute (2.0f, 0.5f); // A B C D; a = 1.5: from B to C, t = 0.5
    editor->keepKey.onClick();

    EXPECT_NEAR (plain (param::position), 0.6f, 1.0e-5f);
    EXPECT_EQ (plain (param::grid), 5.0f);
    EXPECT_EQ (plain (param::mix), 0.5f);
    EXPECT_NEAR (plain (param::tempo), 120.0f, 1.0e-3f);
    EXPECT_EQ (plain (param::ondrelRoute), 2.0f);
    expectCrossingAtRest();

    EXPECT_EQ (editor->sayText, "ONDREL  |  KEPT  |  THE KNOBS ARE THE BLEND NOW (UNDO TAKES IT BACK)");
    EXPECT_FALSE (processor->original.has_value());
    EXPECT_FALSE (processor->atOriginal);

    // The shores stay as they were.
    ASSERT_TRUE (processor->shores[2].has_value());
    EXPECT_EQ (processor->shores[2]->values[param::position], 0.8f);
}

TEST_F (EditorShoresZoneTest, FarEndOfAThreeShoreRouteBecomesShoreC)
{
    heardOnRoute (1.0f, 1.0f);
    editor->keepBlend();

    EXPECT_NEAR (plain (param::position), 0.8f, 1.0e-6f);
    EXPECT_EQ (plain (param::grid), 5.0f);
    EXPECT_EQ (plain (param::mix), 0.5f);
    expectCrossingAtRest();
}

TEST_F (EditorShoresZoneTest, ARouteReachingAnEmptyShoreTakesTheLiveKnobsThere)
{
    // A B C D E with the ferry heard just past D: from D (empty) towards E (empty).
    heardOnRoute (3.0f, 0.8f);
    editor->keepBlend();

    EXPECT_NEAR (plain (param::position), 0.2f, 1.0e-6f);
    EXPECT_EQ (plain (param::grid), 1.0f);

    // Out-of-range published positions are held to the route: -1 is shore A.
    setPlain (param::ondrelOn, 1.0f);
    heardOnRoute (1.0f, -1.0f);
    editor->keepBlend();
    EXPECT_NEAR (plain (param::position), 0.2f, 1.0e-6f);
}

TEST_F (EditorShoresZoneTest, PadMiddleAveragesTheCornersAndSwitchesToShoreA)
{
    auto set = processor->shores;
    set[3] = shore ("D", 0.6f, 6.0f);
    processor->putShores (set);
    setPlain (param::ondrelPad, 1.0f);
    processor->ferry.heardPadX.store (0.5f);
    processor->ferry.heardPadY.store (0.5f);
    clearHistory();

    editor->keepBlend();

    // Corners A (live 0.2), B 0.4, C 0.8 and D 0.6, a quarter each; the tie goes to A.
    EXPECT_NEAR (plain (param::position), 0.5f, 1.0e-5f);
    EXPECT_EQ (plain (param::grid), 1.0f);
    expectCrossingAtRest();

    // A corner without a shore is the live knobs.
    set[3].reset();
    processor->putShores (set);
    setPlain (param::ondrelOn, 1.0f);
    editor->keepBlend();
    EXPECT_NEAR (plain (param::position), 0.25f * (0.5f + 0.4f + 0.8f + 0.5f), 1.0e-5f);

    // Towards C: x = 0.1, y = 0.9 gives C the largest weight.
    setPlain (param::ondrelOn, 1.0f);
    processor->ferry.heardPadX.store (0.1f);
    processor->ferry.heardPadY.store (0.9f);
    editor->keepBlend();
    EXPECT_EQ (plain (param::grid), 5.0f);
}

TEST_F (EditorShoresZoneTest, OneUndoTakesEverythingBackButTheRandomSnapshot)
{
    heardOnRoute (2.0f, 0.5f);
    const auto before = [this]
    {
        std::array<float, vesk::tolvane::kNumParams> values {};
        for (int row = 0; row < vesk::tolvane::kNumParams; ++row)
            values[(size_t) row] = plain (row);
        return values;
    }();

    editor->keepBlend();
    flush();
    EXPECT_EQ (undoLabels(), juce::StringArray ("ONDREL  KEEP"));

    ASSERT_TRUE (processor->undoManager.undo());
    for (int row = 0; row < vesk::tolvane::kNumParams; ++row)
        EXPECT_NEAR (plain (row), before[(size_t) row], 1.0e-4f) << row;

    EXPECT_EQ (plain (param::ondrelOn), 1.0f);
    EXPECT_NEAR (plain (param::ondrelPos), 0.7f, 1.0e-6f);
    EXPECT_FALSE (processor->original.has_value());
}

TEST_F (EditorShoresZoneTest, CrossingOffKeepsNothing)
{
    setPlain (param::ondrelOn, 0.0f);
    heardOnRoute (2.0f, 0.5f);

    editor->keepKey.onClick();
    flush();

    EXPECT_EQ (editor->sayText, "ONDREL IS OFF  |  NOTHING TO KEEP");
    EXPECT_FALSE (processor->undoManager.canUndo());
    EXPECT_NEAR (plain (param::position), 0.2f, 1.0e-6f);
    EXPECT_TRUE (processor->original.has_value());
    EXPECT_TRUE (processor->atOriginal);
}
}
} // namespace editor_shores_zone_test
}
