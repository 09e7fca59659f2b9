#include "PadRig.h"

#include "pad/Drive.h"

#include <gtest/gtest.h>

namespace
{
namespace drive_test
{
using vesk::test::PadRig;

namespace
{
constexpr int X = 0, Y = 1, Z = 2, W = 3;
constexpr int circle = 0, figure8 = 1, sweep = 2, bounce = 3, square = 4, drift = 5;
constexpr int quarterNote = 0, oneBar = 2;

void startDrive (PadRig& rig, int shape, int rate, bool hostPlays, double ppq = 0.0)
{
    rig.engine->set ("shape", shape);
    rig.engine->set ("rate", rate);
    rig.engine->hostPlaying = hostPlays;
    rig.engine->hostPpq = ppq;
    rig.engine->setDrive (true);
}

float axis (PadRig& rig, int i) { return rig.engine->axisParams[(size_t) i]->getValue(); }
}

TEST (PadDrive, ShapesPutTheirPointsWhereTheyShould)
{
    struct Case
    {
        int shape;
        double phase;
        float x, y;
    };

    // Size 1 around the middle: the point is 0.5 + 0.5 u.
    const Case cases[] {
        { circle, 0.0, 1.0f, 0.5f },      { circle, 0.25, 0.5f, 1.0f },  { circle, 0.5, 0.0f, 0.5f },
        { circle, 0.75, 0.5f, 0.0f },     { 9, 0.25, 0.5f, 1.0f },       { -1, 0.5, 0.0f, 0.5f },
        { figure8, 0.125, 0.5f + 0.5f * std::sqrt (0.5f), 0.75f },       { figure8, 0.375, 0.5f + 0.5f * std::sqrt (0.5f), 0.25f },
        { sweep, 0.25, 1.0f, 0.5f },      { sweep, 0.75, 0.0f, 0.5f },   { sweep, 0.1, 0.5f + 0.5f * (float) std::sin (0.2 * juce::MathConstants<double>::pi), 0.5f },
        { bounce, 0.0, 0.0f, 0.5f },      { bounce, 0.25, 0.5f, 0.75f }, { bounce, 0.5, 1.0f, 0.0f },
        { square, 0.0, 0.0f, 0.0f },      { square, 0.025, 0.0f, 0.5f }, { square, 0.1, 0.0f, 1.0f },
        { square, 0.3, 1.0f, 1.0f },      { square, 0.55, 1.0f, 0.0f },  { square, 0.8, 0.0f, 0.0f },
        { square, -0.2, 0.0f, 0.0f },     { square, -0.45, 1.0f, 0.0f }, { square, -0.7, 1.0f, 1.0f },
        { square, 1.3, 1.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        const auto p = vesk::pad::drivePoint (c.shape, c.phase, 1.0f, 0.5f, 0.5f);
        EXPECT_NEAR (p.x, c.x, 1.0e-5f) << "shape " << c.shape << " phase " << c.phase;
        EXPECT_NEAR (p.y, c.y, 1.0e-5f) << "shape " << c.shape << " phase " << c.phase;
    }
}

TEST (PadDrive, PointsScaleWithTheSizeAndStayOnThePad)
{
    const auto small = vesk::pad::drivePoint (circle, 0.5, 0.5f, 0.3f, 0.4f);
    EXPECT_NEAR (small.x, 0.05f, 1.0e-6f);
    EXPECT_NEAR (small.y, 0.4f, 1.0e-6f);

    const auto edge = vesk::pad::drivePoint (circle, 0.0, 1.0f, 0.9f, 0.9f);
    EXPECT_EQ (edge.x, 1.0f);

    const auto lost = vesk::pad::drivePoint (square, std::numeric_limits<double>::quiet_NaN(), 1.0f, 0.5f, 0.5f);
    EXPECT_TRUE (std::isfinite (lost.x) && std::isfinite (lost.y));
}

TEST (PadDrive, NamesAndTurnLengths)
{
    EXPECT_EQ (vesk::pad::driveShapeName (1), "FIGURE 8");
    EXPECT_EQ (vesk::pad::driveShapeName (5), "DRIFT");
    EXPECT_EQ (vesk::pad::driveRateName (2), "1 BAR");
    EXPECT_EQ (vesk::pad::driveRateName (5), "8 BARS");

    const double beats[] { 1, 2, 4, 8, 16, 32 };
    for (int rate = 0; rate < 6; ++rate)
        EXPECT_EQ (vesk::pad::driveBeats (rate), beats[rate]);
}

TEST (PadDrive, FollowsThePlayingHostsPosition)
{
    struct Case
    {
        int shape;
        double ppq;
        float x, y;
    };

    // 1 BAR is four quarter notes; size 0.7 around the middle.
    const Case cases[] { { circle, 2.0, 0.15f, 0.5f }, { square, 1.2, 0.85f, 0.85f }, { circle, 5.0, 0.5f, 0.85f } };

    for (const auto& c : cases)
    {
        PadRig rig;
        startDrive (rig, c.shape, oneBar, true, c.ppq);
        rig.tick();
        rig.tick (5000.0); // the host's position alone counts, not the time between ticks

        EXPECT_NEAR (axis (rig, X), c.x, 1.0e-5f) << c.shape << " at " << c.ppq;
        EXPECT_NEAR (axis (rig, Y), c.y, 1.0e-5f) << c.shape << " at " << c.ppq;
        EXPECT_EQ (rig.engine->drivePhase, 0.0);
    }
}

TEST (PadDrive, StandingAloneRunsOnItsOwnClockAtTheTempo)
{
    PadRig rig;
    rig.engine->hostBpm = 120.0;
    startDrive (rig, circle, quarterNote, false);

    rig.tick(); // the first tick has no time step
    EXPECT_NEAR (axis (rig, X), 0.85f, 1.0e-5f);

    rig.tick (125.0); // a quarter of a turn at two turns a second
    EXPECT_NEAR (rig.engine->drivePhase, 0.25, 1.0e-9);
    EXPECT_NEAR (axis (rig, X), 0.5f, 1.0e-5f);
    EXPECT_NEAR (axis (rig, Y), 0.85f, 1.0e-5f);

    // After a stall the drive moves on by a quarter of a second at most.
    rig.tick (7000.0);
    EXPECT_NEAR (rig.engine->drivePhase, 0.75, 1.0e-9);
}

TEST (PadDrive, MovesOnlyXAndYAndItsMovesReachTheTargets)
{
    PadRig rig;
    const float z = axis (rig, Z), w = axis (rig, W);
    rig.engine->hostBpm = 97.0;
    startDrive (rig, figure8, quarterNote, false);

    for (int n = 0; n < 50; ++n)
        rig.tick (16.0);

    EXPECT_EQ (axis (rig, Z), z);
    EXPECT_EQ (axis (rig, W), w);

    // The target follows the axis one tick behind, like a move by hand.
    const float x = axis (rig, X);
    rig.tick (16.0);
    EXPECT_FLOAT_EQ (rig.value ("position"), x);

    // The gesture stays open while the drive runs, however long.
    EXPECT_TRUE (rig.engine->gestureOpen);
    EXPECT_EQ (rig.gestures.begins ("position"), 1);
}

TEST (PadDrive, PausesUnderTheHandAndStopsWithThePadOff)
{
    PadRig rig;
    startDrive (rig, circle, quarterNote, false);
    rig.tick();
    rig.tick (16.0);

    rig.engine->touching = true;
    const float held = axis (rig, X);
    rig.tick (50.0);
    EXPECT_EQ (axis (rig, X), held);

    rig.engine->touching = false;
    rig.engine->set ("on", false);
    const float off = axis (rig, X);
    rig.tick (50.0);
    EXPECT_EQ (axis (rig, X), off);
}

TEST (PadDrive, DriftGlidesFromTheCentreToANewPointEachQuarterTurn)
{
    PadRig rig;
    rig.engine->hostBpm = 60.0;
    rig.engine->set ("size", 0.4);
    startDrive (rig, drift, quarterNote, false); // a turn a second: a leg every 250 ms

    rig.tick();
    EXPECT_FLOAT_EQ (axis (rig, X), 0.5f); // the first leg starts at the centre
    EXPECT_FLOAT_EQ (axis (rig, Y), 0.5f);

    const auto firstTo = rig.engine->driftTo;
    EXPECT_LE (std::abs (firstTo.x - 0.5f), 0.2f + 1.0e-6f);
    EXPECT_LE (std::abs (firstTo.y - 0.5f), 0.2f + 1.0e-6f);

    rig.tick (125.0); // half way through the quarter: half way along the eased leg
    EXPECT_EQ (rig.engine->driftTo, firstTo);
    EXPECT_NEAR (axis (rig, X), 0.5f + 0.5f * (firstTo.x - 0.5f), 1.0e-5f);
    EXPECT_NEAR (axis (rig, Y), 0.5f + 0.5f * (firstTo.y - 0.5f), 1.0e-5f);

    rig.tick (100.0);
    EXPECT_EQ (rig.engine->driftTo, firstTo); // never a new point within a quarter

    rig.tick (50.0); // into the next quarter
    EXPECT_EQ (rig.engine->driftStep, 1);
    EXPECT_EQ (rig.engine->driftFrom, firstTo);
}

TEST (PadDrive, DriftInAHostsCountInStartsFromTheCentre)
{
    PadRig rig;
    rig.engine->set ("size", 0.4);
    startDrive (rig, drift, oneBar, true, -1.0); // quarter turn number -1

    rig.tick();
    EXPECT_EQ (rig.engine->driftStep, -1);
    EXPECT_EQ (rig.engine->driftFrom, (juce::Point<float> (0.5f, 0.5f)));
    EXPECT_FLOAT_EQ (axis (rig, X), 0.5f);
    EXPECT_FLOAT_EQ (axis (rig, Y), 0.5f);

    const auto to = rig.engine->driftTo;
    rig.engine->hostPpq = -0.5;
    rig.tick();
    EXPECT_EQ (rig.engine->driftTo, to);
    EXPECT_NEAR (axis (rig, X), 0.5f + 0.5f * (to.x - 0.5f), 1.0e-5f);

    // Restarting sends the next leg out from the centre again.
    rig.engine->recentreDrive();
    rig.engine->hostPpq = 0.0;
    rig.tick();
    EXPECT_EQ (rig.engine->driftFrom, rig.engine->driveCentre);
}

TEST (PadDrive, DriftPutBackToMinusOneStartsItsNextLegAtTheCentre)
{
    PadRig rig;
    rig.engine->hostBpm = 60.0;
    rig.engine->set ("size", 0.4);
    startDrive (rig, drift, quarterNote, false);

    rig.tick();
    rig.tick (125.0);
    rig.tick (250.0); // well into the second leg, away from the centre
    ASSERT_EQ (rig.engine->driftStep, 1);

    // What the pad window does after a shape is picked.
    rig.engine->driftStep = -1;
    rig.tick (16.0);

    EXPECT_EQ (rig.engine->driftStep, 1);
    EXPECT_EQ (rig.engine->driftFrom, rig.engine->driveCentre);
}
} // namespace drive_test
}
