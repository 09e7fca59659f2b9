/*
 * Feeds mouse, wheel and key events to a pad panel of 700 x 300 and checks what reaches the engine
 * and what gets painted. A press or drag writes the axis parameters at once, while the targets
 * they steer move only when the engine ticks, so tests that read a target tick between the event
 * and the check. With hold off a release undoes the touch, which is why tests that need the dot to
 * stay switch hold on first. Tests with a look of their own drop the panel and open another on the
 * same engine, because the style is handed over at construction.
 */
#include "tests/ui/pad/PadPanelRig.h"

#include "pad/Drive.h"
#include "tests/ui/support/ComponentTester.h"

#include <gtest/gtest.h>

namespace
{
namespace pad_surface_test
{
using vesk::test::PanelRig;
namespace mouse = vesk::test::mouse;

namespace
{
// These index both axisParams and moveAxis, and are the same numbers the learn callback receives
// for the four axes.
constexpr int X = 0, Y = 1, Z = 2, W = 3;

// The pad square at 700 x 300 is (218, 42, 332, 246); its inner square, where
// values map to pixels, is 8 px further in.
const juce::Rectangle<float> inner { 226.0f, 50.0f, 316.0f, 230.0f };

// Turns axis values into a panel position. Y is flipped, since pixels grow downwards while the
// axis grows upwards: at (0.25, 0.75) is x = 226 + 79 = 305 and y = 280 - 172.5 = 107.5.
juce::Point<float> at (float x, float y) { return { inner.getX() + x * inner.getWidth(), inner.getBottom() - y * inner.getHeight() }; }

// Combines the left button with the given keys, because a key flag alone would describe an event
// with no button down.
juce::ModifierKeys held (int keys) { return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | keys); }

// GoogleTest builds the fixture anew for each TEST_F, so a test starts from the default pad (on,
// axis mode, hold off, X and Y at 0.5) whatever the one before it did.
class PadSurface : public ::testing::Test
{
protected:
    // Reads the engine's own parameter, not anything the panel keeps, so a check on it proves that
    // the event got through.
    float axis (int a) { return rig.engine->axisParams[(size_t) a]->getValue(); }

    // Puts an axis somewhere, and lets the engine take it over.
    void place (int a, float v)
    {
        // The move alone changes just the axis. The tick after it makes the engine notice and
        // carry the axis's target along.
        rig.moveAxis (a, v);
        rig.tick();
        rig.tick (500.0); // the touch closes
    }

    PanelRig rig;
};
}

//==============================================================================
TEST_F (PadSurface, PressesMapOntoTheInnerSquareAndOnlyInsideThePad)
{
    struct Case
    {
        // In panel coordinates, as the panel receives it.
        juce::Point<float> press;
        float x, y;
    };

    // The two raw points lie in the 8 px border. For (218, 42) the mapping gives x = (218 - 226) /
    // 316 = -0.025 and y = (280 - 42) / 230 = 1.03, clamped to 0 and 1. (549, 287) is the last
    // pixel inside the pad and clamps the other way.
    const Case cases[] {
        { at (0.0f, 0.0f), 0.0f, 0.0f },       { at (1.0f, 1.0f), 1.0f, 1.0f }, { at (0.25f, 0.75f), 0.25f, 0.75f },
        { { 218.0f, 42.0f }, 0.0f, 1.0f },     // the pad's own corner, outside the inner square: clamped
        { { 549.0f, 287.0f }, 1.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        // The axes are read while the button is still down and without a tick, so the press itself
        // must have written them.
        mouse::press (*rig.panel, c.press);
        EXPECT_NEAR (axis (X), c.x, 1.0e-5f) << c.press.toString();
        EXPECT_NEAR (axis (Y), c.y, 1.0e-5f) << c.press.toString();
        mouse::release (*rig.panel, c.press, c.press);
        rig.engine->set ("hold", true); // keep the press's values from here on
    }

    // Right and bottom edges and the controls around are no part of the pad.
    rig.engine->set ("hold", true);
    // The pad's right and bottom edges are exclusive: 218 + 332 = 550 and 42 + 246 = 288 are
    // already outside, while 549 and 287 above still counted. 217 and 41 are one pixel short of
    // the left and top edges.
    for (const auto& outside : { juce::Point<float> (550.0f, 100.0f), juce::Point<float> (300.0f, 288.0f),
                                 juce::Point<float> (217.0f, 100.0f), juce::Point<float> (300.0f, 41.0f) })
    {
        mouse::press (*rig.panel, outside);
        EXPECT_FALSE (rig.engine->touching) << outside.toString();
        mouse::release (*rig.panel, outside, outside);
    }
    // Each press that opened a gesture must have closed it by now, and the presses outside must
    // not have left one behind.
    EXPECT_EQ (rig.gestures.stillOpen(), 0);
}

TEST_F (PadSurface, ReleaseWithHoldOffPutsTheTargetsAndTheDotBack)
{
    // Moves Z off its start before the touch, so that spray has a value set through the pad to
    // come back to.
    place (Z, 0.2f);
    // Taken before the press, since these are the values the release has to restore.
    const float position = rig.value ("position"), size = rig.value ("size"), spray = rig.value ("spray");
    const float x = axis (X), y = axis (Y);
    const int changes = rig.engine->changeCount;

    mouse::press (*rig.panel, at (0.8f, 0.9f));
    EXPECT_TRUE (rig.engine->touching);
    // Without this tick the targets would not have moved yet, and the restoring below would prove
    // nothing.
    rig.tick();
    mouse::drag (*rig.panel, at (0.8f, 0.9f), at (0.6f, 0.3f));
    rig.tick();
    // X and Y steer position and size one to one here, so the drag's end point (0.6, 0.3) is also
    // the expected pair of target values.
    EXPECT_NEAR (rig.value ("position"), 0.6f, 1.0e-5f);
    EXPECT_NEAR (rig.value ("size"), 0.3f, 1.0e-5f);
    rig.moveAxis (Z, 0.7f); // Z moved during the touch (a controller, a wheel)
    rig.tick();

    // The release must end the touch, close the gesture and restore the targets in one go; no tick
    // follows before the checks.
    mouse::release (*rig.panel, at (0.8f, 0.9f), at (0.6f, 0.3f));

    EXPECT_FALSE (rig.engine->touching);
    EXPECT_FALSE (rig.engine->gestureOpen);
    EXPECT_FLOAT_EQ (rig.value ("position"), position);
    EXPECT_FLOAT_EQ (rig.value ("size"), size);
    EXPECT_FLOAT_EQ (rig.value ("spray"), spray) << "Z's target springs back too";
    EXPECT_FLOAT_EQ (axis (X), x);
    EXPECT_FLOAT_EQ (axis (Y), y);
    // Z's axis and its target part ways here: the touch did not move Z itself, so Z keeps 0.7
    // while spray returns to the value it had at the press.
    EXPECT_FLOAT_EQ (axis (Z), 0.7f) << "Z itself stays";
    // Compared with "greater than", so the test does not depend on how many changes a release
    // counts as.
    EXPECT_GT (rig.engine->changeCount, changes);
    EXPECT_EQ (rig.gestures.stillOpen(), 0);

    // Putting the dot back was no move: the next tick moves nothing.
    rig.tick();
    // If the engine took the restored X and Y for a new move, this tick would write the targets
    // again and open a gesture.
    EXPECT_FLOAT_EQ (rig.value ("position"), position);
    EXPECT_FALSE (rig.engine->gestureOpen);
}

TEST_F (PadSurface, ReleaseWithHoldOnLeavesEverythingWhereItWas)
{
    rig.engine->set ("hold", true);
    mouse::press (*rig.panel, at (0.6f, 0.3f));
    rig.tick();
    mouse::release (*rig.panel, at (0.6f, 0.3f), at (0.6f, 0.3f));

    // Both the target and the axis are checked, since a release with hold off would have put both
    // back.
    EXPECT_NEAR (rig.value ("position"), 0.6f, 1.0e-5f);
    EXPECT_NEAR (axis (X), 0.6f, 1.0e-5f);
    EXPECT_FALSE (rig.engine->gestureOpen);
    EXPECT_EQ (rig.gestures.stillOpen(), 0);
}

TEST_F (PadSurface, OptionAndShiftDragZAndWInAxisModeOnly)
{
    // Up by the pad's full height (246 px) raises Z from 0 to 1; further stays at 1.
    mouse::press (*rig.panel, { 300.0f, 270.0f }, held (juce::ModifierKeys::altModifier));
    EXPECT_FLOAT_EQ (axis (Z), 0.0f) << "nothing moves at the press";
    // The drag is measured from the press point, not from where the pointer lies in the pad: 123
    // px up out of 246 is 0.5. The 100 px to the side must not reach X.
    mouse::drag (*rig.panel, { 300.0f, 270.0f }, { 400.0f, 270.0f - 123.0f }, held (juce::ModifierKeys::altModifier));
    EXPECT_FLOAT_EQ (axis (Z), 0.5f);
    mouse::drag (*rig.panel, { 300.0f, 270.0f }, { 400.0f, 270.0f - 246.0f }, held (juce::ModifierKeys::altModifier));
    EXPECT_FLOAT_EQ (axis (Z), 1.0f);
    // From 270 to -100 is 370 px, or 1.5 times the height, so the value has to be clamped. The
    // pointer has also left the pad, which does not end the drag.
    mouse::drag (*rig.panel, { 300.0f, 270.0f }, { 400.0f, -100.0f }, held (juce::ModifierKeys::altModifier));
    EXPECT_FLOAT_EQ (axis (Z), 1.0f);
    EXPECT_FLOAT_EQ (axis (X), 0.5f) << "X and Y stay";
    mouse::release (*rig.panel, { 300.0f, 270.0f }, { 400.0f, -100.0f });

    rig.engine->set ("hold", true);
    mouse::press (*rig.panel, { 300.0f, 200.0f }, held (juce::ModifierKeys::shiftModifier));
    // 61.5 / 246 = 0.25 on W. The tolerance of 0.003 is worth about 0.7 px of drag.
    mouse::drag (*rig.panel, { 300.0f, 200.0f }, { 300.0f, 200.0f - 61.5f }, held (juce::ModifierKeys::shiftModifier));
    EXPECT_NEAR (axis (W), 0.25f, 0.003f);
    mouse::release (*rig.panel, { 300.0f, 200.0f }, { 300.0f, 138.5f });

    // In corner mode the same drag is a plain one.
    rig.engine->set ("corners", true);
    // Setting a key on the engine does not update the panel's controls by itself, so the panel is
    // brought to corner mode by hand.
    rig.panel->refresh();
    const float z = axis (Z);
    // With Alt held in corner mode X and Y follow the pointer to (0.3, 0.9), and Z, which Alt
    // would move in axis mode, keeps its value.
    mouse::press (*rig.panel, at (0.2f, 0.4f), held (juce::ModifierKeys::altModifier));
    mouse::drag (*rig.panel, at (0.2f, 0.4f), at (0.3f, 0.9f), held (juce::ModifierKeys::altModifier));
    EXPECT_NEAR (axis (X), 0.3f, 1.0e-5f);
    EXPECT_NEAR (axis (Y), 0.9f, 1.0e-5f);
    EXPECT_FLOAT_EQ (axis (Z), z);
    mouse::release (*rig.panel, at (0.2f, 0.4f), at (0.3f, 0.9f));
    EXPECT_EQ (rig.gestures.stillOpen(), 0);
}

TEST_F (PadSurface, ReleaseWithTheDriveOnMakesTheReleasePointTheNewCentre)
{
    rig.engine->setDrive (true);
    // Phase and drift step are set away from their starting values, so that the restart at the
    // release can be seen.
    rig.engine->drivePhase = 0.4;
    rig.engine->driftStep = 3;

    mouse::press (*rig.panel, at (0.3f, 0.6f));
    mouse::drag (*rig.panel, at (0.3f, 0.6f), at (0.2f, 0.7f));
    rig.tick();
    mouse::release (*rig.panel, at (0.3f, 0.6f), at (0.2f, 0.7f));

    // The drive goes on from where the finger let go: the centre takes the last drag point, not
    // the press point, and the path starts over with phase 0 and drift step -1.
    EXPECT_NEAR (rig.engine->driveCentre.x, 0.2f, 1.0e-5f);
    EXPECT_NEAR (rig.engine->driveCentre.y, 0.7f, 1.0e-5f);
    EXPECT_EQ (rig.engine->drivePhase, 0.0);
    EXPECT_EQ (rig.engine->driftStep, -1);
    EXPECT_FALSE (rig.engine->gestureOpen);
    // Hold is off here, which would normally restore the target. A running drive overrides that.
    EXPECT_NEAR (rig.value ("position"), 0.2f, 1.0e-5f) << "no spring back while driving";
    EXPECT_EQ (rig.gestures.stillOpen(), 0);
}

TEST_F (PadSurface, PopupClickAsksForLearnOfAllFourAxesAndMovesNothing)
{
    for (const auto mods : { mouse::right(), mouse::ctrlLeft() })
    {
        // Both kinds of popup click share one rig, so the first round's request has to go before
        // the second is counted.
        rig.learns.clear();
        mouse::press (*rig.panel, at (0.9f, 0.9f), mods);
        mouse::release (*rig.panel, at (0.9f, 0.9f), at (0.9f, 0.9f), mods);

        ASSERT_EQ (rig.learns.size(), 1u);
        EXPECT_EQ (rig.learns[0].axes, (std::vector<int> { 0, 1, 2, 3 }));
        EXPECT_EQ (rig.learns[0].title, "THE PAD");
        EXPECT_EQ (rig.learns[0].at, rig.panel.get());
        EXPECT_FLOAT_EQ (axis (X), 0.5f);
        // The count runs over the whole life of the rig, so in the second round it still covers
        // the first.
        EXPECT_EQ (rig.gestures.totalBegins(), 0);
    }
}

TEST_F (PadSurface, PressingWhileOffSaysSoAndOpensNothing)
{
    rig.engine->set ("on", false);
    mouse::press (*rig.panel, at (0.9f, 0.9f));
    mouse::drag (*rig.panel, at (0.9f, 0.9f), at (0.1f, 0.1f));
    mouse::release (*rig.panel, at (0.9f, 0.9f), at (0.1f, 0.1f));

    // The joined text must be exactly one line: the press speaks, and the drag and release that
    // follow it add nothing.
    EXPECT_EQ (rig.said.joinIntoString ("\n"), "PAD IS OFF  |  PRESS ON");
    EXPECT_FALSE (rig.engine->touching);
    EXPECT_FALSE (rig.engine->gestureOpen);
    EXPECT_FLOAT_EQ (axis (X), 0.5f);
    EXPECT_EQ (rig.gestures.totalBegins(), 0);
}

TEST_F (PadSurface, TheWheelMovesZOrWithShiftWInAxisModeOnly)
{
    struct Case
    {
        juce::ModifierKeys mods;
        float dx, dy;
        int axis;
        float expected;
    };

    // The cases share one rig and add up; half the wheel delta is added each time. Z goes 0 + 0.1
    // = 0.1, then 0.1 + 0.15 = 0.25, then 0.25 - 0.1 = 0.15, and at last 0.15 + 4.5 is clamped to
    // 1. W starts from 0 and takes 0.4 / 2 = 0.2.
    const Case cases[] {
        { {}, 0.0f, 0.2f, Z, 0.1f },
        { juce::ModifierKeys (juce::ModifierKeys::shiftModifier), 0.0f, 0.4f, W, 0.2f },
        { {}, 0.3f, -0.1f, Z, 0.25f },  // mostly sideways: the horizontal delta
        { {}, -0.2f, 0.2f, Z, 0.15f },  // equal sizes take the horizontal one
        { {}, 0.0f, 9.0f, Z, 1.0f },
    };

    for (const auto& c : cases)
    {
        juce::MouseWheelDetails wheel {};
        wheel.deltaX = c.dx;
        wheel.deltaY = c.dy;
        rig.panel->mouseWheelMove (mouse::event (*rig.panel, at (0.5f, 0.5f), c.mods, at (0.5f, 0.5f)), wheel);
        EXPECT_NEAR (axis (c.axis), c.expected, 1.0e-5f) << c.dx << " " << c.dy;
    }

    juce::MouseWheelDetails wheel {};
    // Z stands at 1, so the delta points down: if either event below were accepted, Z would drop
    // to 0.8.
    wheel.deltaY = -0.4f;
    rig.panel->mouseWheelMove (mouse::event (*rig.panel, { 100.0f, 100.0f }, {}, { 100.0f, 100.0f }), wheel);
    EXPECT_FLOAT_EQ (axis (Z), 1.0f) << "outside the pad";

    rig.engine->set ("corners", true);
    rig.panel->mouseWheelMove (mouse::event (*rig.panel, at (0.5f, 0.5f), {}, at (0.5f, 0.5f)), wheel);
    EXPECT_FLOAT_EQ (axis (Z), 1.0f) << "corner mode";
    // The wheel moves an axis without opening a gesture on it, even in the cases above that did
    // change Z and W.
    EXPECT_EQ (rig.gestures.totalBegins(), 0);
}

TEST_F (PadSurface, PlainEscapeClosesThroughOnClose)
{
    const juce::KeyPress escape (juce::KeyPress::escapeKey);
    // Returning false leaves the key unused, so JUCE can offer it to other components. With
    // Command or Shift held, Escape is not the panel's.
    EXPECT_FALSE (rig.panel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::commandModifier, 0)));
    EXPECT_FALSE (rig.panel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE (rig.panel->keyPressed (juce::KeyPress ('a')));
    EXPECT_EQ (rig.closes, 0);

    EXPECT_TRUE (rig.panel->keyPressed (escape));
    EXPECT_EQ (rig.closes, 1);
    rig.click ("close");
    EXPECT_EQ (rig.closes, 2);

    // With nothing to call, Escape must also be reported as unused rather than swallowed.
    rig.panel->onClose = nullptr;
    EXPECT_FALSE (rig.panel->keyPressed (escape));
    rig.click ("close"); // nothing to call
}

TEST_F (PadSurface, ClosingTheWindowMidDragLetsGoOfThePad)
{
    mouse::press (*rig.panel, at (0.8f, 0.8f));
    rig.tick();
    // Makes sure a gesture really is open, or the checks after the panel's end would pass for
    // nothing.
    EXPECT_NE (rig.gestures.stillOpen(), 0);

    // The engine outlives the panel. If the panel went away without ending the touch, no release
    // would ever arrive to close the gesture.
    rig.panel.reset();

    EXPECT_FALSE (rig.engine->touching);
    EXPECT_FALSE (rig.engine->gestureOpen);
    EXPECT_EQ (rig.gestures.stillOpen(), 0);
}

TEST_F (PadSurface, TheFullRoadOfAPressThroughAWindow)
{
    // Here the events enter through a window instead of going straight to the panel, so finding
    // the component under the pointer is tested too.
    vesk::test::HeadlessWindow window (*rig.panel);
    window.press (at (0.25f, 0.25f));
    EXPECT_TRUE (rig.engine->touching);
    window.drag (at (0.75f, 0.5f));
    EXPECT_NEAR (axis (X), 0.75f, 1.0e-5f);
    window.release (at (0.75f, 0.5f));
    EXPECT_FALSE (rig.engine->touching);

    // The child's bounds are in panel coordinates, the same ones the presses above used, and the
    // click has to land on the button and not on the panel behind it.
    window.click (rig.child ("on").getBounds().getCentre().toFloat());
    EXPECT_FALSE (rig.engine->isOn());
}

//==============================================================================
TEST_F (PadSurface, TheTimerRefreshesWhenTheEngineChanged)
{
    rig.engine->set ("on", false); // as an undo or a preset would
    // The button still shows the old state at this point, which proves that the timer call and
    // nothing earlier brings it up to date.
    EXPECT_EQ (rig.button ("on").getButtonText(), "ON");
    rig.panel->timerCallback();
    EXPECT_EQ (rig.button ("on").getButtonText(), "OFF");
}

TEST_F (PadSurface, TheTrailFadesOverTwentyFiveTicks)
{
    vesk::pad::Style style;
    // Dropped first because open() builds the new panel before the assignment would destroy the
    // old one; this way two panels never share the engine.
    rig.panel.reset();
    rig.open (style);
    rig.engine->set ("hold", true);

    // Away from the quarter grid and the labels.
    const auto old = at (0.6f, 0.4f);
    // at (0.6, 0.4) is (415.6, 188), so the pixel watched is (416, 188).
    const juce::Point<int> pixel (juce::roundToInt (old.x), juce::roundToInt (old.y));
    const auto fresh = at (0.1f, 0.9f);

    mouse::click (*rig.panel, old);
    rig.panel->timerCallback(); // records and ages it once
    // Moves the dot away, so that the watched pixel shows only the trail and not the dot on top of
    // it.
    mouse::click (*rig.panel, fresh);
    rig.panel->timerCallback();

    const auto trailAt = [&] { return vesk::test::render (*rig.panel).getPixelAt (pixel.x, pixel.y); };
    // The trail is accent over the pad's fill, at 0.35 opacity when new and falling evenly to 0 at
    // age 1.
    const auto expected = [&] (float age) { return style.padFill.overlaidWith (style.accent.withAlpha ((1.0f - age) * 0.35f)); };

    // Two timer calls so far, so the age is 2 / 25 = 0.08 and the opacity 0.92 * 0.35 = 0.32.
    EXPECT_TRUE (vesk::test::near (trailAt(), expected (0.08f), 2)) << trailAt().toDisplayString (true);

    for (int tick = 3; tick <= 12; ++tick)
        rig.panel->timerCallback();
    // After twelve calls the age is 12 / 25 = 0.48.
    EXPECT_TRUE (vesk::test::near (trailAt(), expected (0.48f), 2)) << trailAt().toDisplayString (true);

    for (int tick = 13; tick <= 24; ++tick)
        rig.panel->timerCallback();
    // At age 24 / 25 only 0.014 of opacity is left, so the comparison allows no tolerance at all.
    EXPECT_FALSE (vesk::test::near (trailAt(), style.padFill, 0)) << "still there at its 24th tick";

    rig.panel->timerCallback();
    EXPECT_TRUE (vesk::test::near (trailAt(), style.padFill, 0)) << "gone at its 25th";
}

TEST_F (PadSurface, TheDotIsAccentWhileTouchedAndTheOffVeilCoversThePad)
{
    vesk::pad::Style style;
    juce::String paintedTitle;
    style.title = "WXYZ";
    style.panelPainter = [&paintedTitle] (juce::Graphics&, juce::Rectangle<float>, const juce::String& title) { paintedTitle = title; };
    rig.panel.reset();
    rig.open (style);

    const auto dot = at (0.5f, 0.5f).toInt();
    auto image = vesk::test::render (*rig.panel);
    EXPECT_EQ (paintedTitle, "WXYZ");
    // Sampled 3 px off the centre in both directions, which is still inside the dot.
    EXPECT_TRUE (vesk::test::near (image.getPixelAt (dot.x + 3, dot.y + 3), style.text, 2));

    // Set directly instead of pressing, so the dot changes colour without moving.
    rig.engine->touching = true;
    image = vesk::test::render (*rig.panel);
    EXPECT_TRUE (vesk::test::near (image.getPixelAt (dot.x + 3, dot.y + 3), style.accent, 2));
    rig.engine->touching = false;

    rig.engine->set ("on", false);
    image = vesk::test::render (*rig.panel);
    // 0xB2 is 178 of 255, so the veil covers about 70 percent and the pad's fill shows through.
    const auto veiled = style.padFill.overlaidWith (style.background.withAlpha ((juce::uint8) 0xB2));
    EXPECT_TRUE (vesk::test::near (image.getPixelAt (530, 120), veiled, 2)) << image.getPixelAt (530, 120).toDisplayString (true);
}

TEST_F (PadSurface, TheValuesLineShowsOnlyWhenXOrYHasATarget)
{
    const auto dot = at (0.3f, 0.5f);
    rig.engine->set ("hold", true);
    mouse::click (*rig.panel, dot);
    // The dot is at (320.8, 165), so the box starts at (347, 131), to the right of and above it.
    const juce::Rectangle<int> box (juce::roundToInt (dot.x + 26.0f), juce::roundToInt (dot.y - 34.0f), 236, 12);
    const auto bright = [] (juce::Colour c) { return c.getBrightness() > 0.6f; };

    EXPECT_GT (vesk::test::countPixels (vesk::test::render (*rig.panel), box, bright), 20);

    // Only the X and Y targets are emptied. Z and W keep theirs, and that is not enough to show
    // the line.
    rig.engine->set ("t0", juce::String());
    rig.engine->set ("t1", juce::String());
    EXPECT_EQ (vesk::test::countPixels (vesk::test::render (*rig.panel), box, bright), 0);
}

TEST_F (PadSurface, TheDrivePreviewAndTheCornerGlowAreDrawn)
{
    const vesk::pad::Style style;
    const auto accentInk = [&style] (juce::Colour c) { return vesk::test::coverageToward (c, style.padFill, style.accent) > 0.15f; };
    const juce::Rectangle<int> pad (218, 42, 332, 246);

    // A CIRCLE of size 0.7 round the middle passes right of the dot.
    EXPECT_EQ (vesk::test::countPixels (vesk::test::render (*rig.panel), pad, accentInk), 0);
    rig.engine->setDrive (true);
    // Size 0.7 spans the whole circle, so its radius is 0.35 and its rightmost point lies at 0.5 +
    // 0.35 = 0.85, about x = 494. The small box allows for the curve's exact place.
    const auto right = at (0.85f, 0.5f).toInt();
    EXPECT_GT (vesk::test::countPixels (vesk::test::render (*rig.panel), juce::Rectangle<int> (right.x - 2, right.y - 4, 5, 8), accentInk), 0);

    // Corner mode: the dot glows towards the nearest corner most.
    rig.engine->setDrive (false);
    rig.engine->set ("corners", true);
    rig.panel->refresh();
    rig.moveAxis (X, 0.7f);
    rig.moveAxis (Y, 0.7f);
    const auto image = vesk::test::render (*rig.panel);
    const auto glow = [&] (juce::Point<float> corner)
    {
        // Looks halfway between the dot and the corner and takes the strongest of 5 x 5 pixels, as
        // a thin line may miss the exact midpoint.
        const auto middle = ((at (0.7f, 0.7f) + corner) * 0.5f).toInt();
        const auto strongest = vesk::test::strongestInk (image, juce::Rectangle<int> (5, 5).withCentre (middle), style.padFill);
        return vesk::test::coverageToward (image.getPixelAt (strongest.x, strongest.y), style.padFill, style.accent);
    };

    const float towardsX = glow (inner.getTopRight());
    const float towardsY = glow (inner.getBottomLeft());
    // The dot at (0.7, 0.7) is 0.3 from the top right corner on each axis and 0.7 from the bottom
    // left one. The far corner's line must be fainter, but still there.
    EXPECT_GT (towardsX, 0.3f);
    EXPECT_GT (towardsY, 0.0f);
    EXPECT_GT (towardsX, towardsY + 0.2f);
}

// The hint and the size label go to the owner's line painter with their
// wordings, the preferred first, in their boxes; without one, the panel draws
// the first wording itself.
TEST_F (PadSurface, TheHintAndTheSizeLabelGoToTheLinePainter)
{
    struct Drawn
    {
        juce::StringArray wordings;
        float height;
        juce::Rectangle<float> box;
    };

    std::vector<Drawn> drawn;
    vesk::pad::Style style;
    // Gives back a font one unit taller than asked for, so a height of 12 below proves that the
    // panel used this function and not a font of its own.
    style.font = [] (float height) { return juce::Font (height + 1.0f); };
    style.linePainter = [&drawn] (juce::Graphics&, const juce::StringArray& wordings, const juce::Font& font,
                                  juce::Rectangle<float> box, juce::Justification justification)
    {
        EXPECT_EQ (justification.getFlags(), juce::Justification::centredLeft);
        drawn.push_back ({ wordings, font.getHeight(), box });
    };
    rig.panel.reset();
    rig.open (style);
    rig.engine->set ("template", "MY LONG EVENING PAD");
    rig.engine->set ("size", 0.25);
    vesk::test::render (*rig.panel);

    // One render calls the painter exactly twice, the hint first and the size label second; the
    // indices below rely on that order.
    ASSERT_EQ (drawn.size(), 2u);
    // Each wording is shorter than the one before: the template's name goes first, then the
    // gestures from the last to the first.
    EXPECT_EQ (drawn[0].wordings, (juce::StringArray {
                                      "MY LONG EVENING PAD   DRAG X / Y   ALT-DRAG Z   SHIFT-DRAG W   RIGHT-CLICK: MIDI LEARN",
                                      "DRAG X / Y   ALT-DRAG Z   SHIFT-DRAG W   RIGHT-CLICK: MIDI LEARN",
                                      "DRAG X / Y   ALT-DRAG Z   SHIFT-DRAG W",
                                      "DRAG X / Y   ALT-DRAG Z",
                                      "DRAG X / Y",
                                  }));
    EXPECT_EQ (drawn[0].box, (juce::Rectangle<float> (64.0f, 12.0f, 550.0f, 24.0f)));
    EXPECT_EQ (drawn[1].wordings, (juce::StringArray { "SIZE  25%" }));
    EXPECT_EQ (drawn[1].box, (juce::Rectangle<float> (560.0f, 136.0f, 128.0f, 14.0f)));
    for (const auto& line : drawn)
        EXPECT_FLOAT_EQ (line.height, 12.0f) << "the font the look gives for 11";

    // No template: the gestures alone.
    drawn.clear();
    rig.engine->set ("template", juce::String());
    // The painter appends to the list, so it was cleared first; otherwise index 0 would still be
    // the hint with the template's name.
    vesk::test::render (*rig.panel);
    ASSERT_FALSE (drawn.empty());
    EXPECT_EQ (drawn[0].wordings[0], "DRAG X / Y   ALT-DRAG Z   SHIFT-DRAG W   RIGHT-CLICK: MIDI LEARN");

    // Without a line painter the hint is still drawn, in the dim text colour.
    rig.panel.reset();
    rig.open();
    const auto image = vesk::test::render (*rig.panel);
    // The wide tolerance of 40 lets partly covered pixels at the letters' edges count as dim text.
    EXPECT_GT (vesk::test::countPixels (image, { 64, 12, 550, 24 },
                                        [] (juce::Colour c) { return vesk::test::near (c, vesk::pad::Style().dimText, 40); }), 20);
}
} // namespace pad_surface_test
}
