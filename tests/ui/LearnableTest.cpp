/*
 * Checks that a control wrapped in Learnable leaves popup clicks alone, meaning the right button
 * or the left button with Ctrl, and otherwise behaves as the wrapped control does. The slider
 * fixture hands synthetic mouse events straight to the control and watches its value and drag
 * callbacks. The last two tests go through a HeadlessWindow instead, so that button state and
 * mouse listeners take part too. In each gesture the press decides how the drag and release after
 * it are treated, so the order of the calls matters.
 */
#include "tests/ui/support/ComponentTester.h"
#include "ui/IconKey.h"
#include "ui/Learnable.h"
#include "ui/PopupClick.h"

#include <gtest/gtest.h>

namespace
{
namespace learnable_test
{
namespace
{
using vesk::tolvane::ui::IconKey;
using vesk::tolvane::ui::isPopupClick;
using vesk::tolvane::ui::Learnable;
using namespace vesk::test;

// The table has no platform branch: Ctrl with the left button must count wherever the test runs,
// while JUCE's own popup test takes Ctrl in only on Apple systems. Shift and Alt change nothing in
// either direction, and the middle button is no popup click.
TEST (PopupClick, RightButtonOrCtrlHeld)
{
    using M = juce::ModifierKeys;
    // The flags stay a plain int so that a row can combine a button and a key with a bitwise or;
    // popup is the expected answer.
    struct Case { int flags; bool popup; };
    const Case cases[] = {
        { M::rightButtonModifier, true },
        { M::leftButtonModifier | M::ctrlModifier, true },
        { M::rightButtonModifier | M::shiftModifier, true },
        { M::leftButtonModifier, false },
        { M::leftButtonModifier | M::shiftModifier, false },
        { M::leftButtonModifier | M::altModifier, false },
        { M::middleButtonModifier, false },
    };

    // The flags are streamed into the failure message, as nothing else would tell which row
    // failed.
    for (const auto& c : cases)
        EXPECT_EQ (isPopupClick (M (c.flags)), c.popup) << c.flags;

    // The same question asked of a whole mouse event instead of bare modifiers, since the controls
    // and their listeners are handed events.
    juce::Component component;
    EXPECT_TRUE (isPopupClick (mouse::event (component, {}, mouse::ctrlLeft(), {})));
}

// A fader-like slider 200 wide: a plain press at x sets the value there.
class LearnableSlider : public ::testing::Test
{
protected:
    // The range starts at 0 and so does the value, which lets the popup tests compare with exactly
    // 0.0 to show that nothing moved. With no text box the control's width is left to the track.
    LearnableSlider()
    {
        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider.setRange (0.0, 1.0);
        slider.setSize (200, 20);
        slider.setVisible (true);
        // These callbacks tell whether the slider itself saw a gesture begin and end, which its
        // value alone would not show.
        slider.onDragStart = [this] { ++dragStarts; };
        slider.onDragEnd = [this] { ++dragEnds; };
        // Worked out last, because the position of a value depends on the style, range and size
        // set above. The 10 is half the height of 20.
        at = { static_cast<float> (slider.getPositionOfValue (0.75)), 10.0f };
    }

    Learnable<juce::Slider> slider;
    int dragStarts = 0;
    int dragEnds = 0;
    // Where the slider shows 0.75, far enough from the starting 0 that a press let through by
    // mistake cannot go unnoticed.
    juce::Point<float> at;
};

// Press, drag and release all carry the popup modifiers. The second round starts from what the
// first left behind, so a value or a drag count changed by the right button would also fail the
// Ctrl round.
TEST_F (LearnableSlider, PopupClicksNeitherMoveNorStartADrag)
{
    for (auto mods : { mouse::right(), mouse::ctrlLeft() })
    {
        mouse::press (slider, at, mods);
        mouse::drag (slider, at, at + juce::Point<float> (30.0f, 0.0f), mods);
        mouse::release (slider, at, at + juce::Point<float> (30.0f, 0.0f), mods);
        EXPECT_EQ (slider.getValue(), 0.0);
        EXPECT_EQ (dragStarts, 0);
    }
}

// The slider is given a double-click value of 0.5, so a double-click that got through would show
// as 0.5 instead of the starting 0.0.
TEST_F (LearnableSlider, TwoPopupClicksInARowAreNoDoubleClick)
{
    slider.setDoubleClickReturnValue (true, 0.5);

    for (auto mods : { mouse::right(), mouse::ctrlLeft() })
    {
        mouse::press (slider, at, mods);
        mouse::release (slider, at, at, mods);
        // The second click is built by hand with a click count of 2, followed by the double-click
        // call, which is the sequence a control receives for two quick clicks.
        slider.mouseDown (mouse::event (slider, at, mods, at, 2));
        slider.mouseUp (mouse::event (slider, at, mods, at, 2));
        slider.mouseDoubleClick (mouse::event (slider, at, mods, at, 2));
        EXPECT_EQ (slider.getValue(), 0.0) << "not put back to its default";
    }
}

// The counterpart to the popup tests: the same press position does move the slider when no popup
// modifier is held, so those tests do not pass merely because the events miss.
TEST_F (LearnableSlider, PlainClicksAndDragsAreTheSlidersOwn)
{
    mouse::press (slider, at);
    // The position is a pixel on a track under 200 pixels or so, hence the tolerance; one pixel is
    // worth roughly 0.005.
    EXPECT_NEAR (slider.getValue(), 0.75, 0.01);
    EXPECT_EQ (dragStarts, 1);

    const juce::Point<float> further (static_cast<float> (slider.getPositionOfValue (0.25)), 10.0f);
    mouse::drag (slider, at, further);
    EXPECT_NEAR (slider.getValue(), 0.25, 0.01);
    mouse::release (slider, at, further);

    slider.setDoubleClickReturnValue (true, 0.5);
    mouse::doubleClick (slider, at);
    // Exact this time, because the value comes from the double-click setting and not from a pixel
    // position.
    EXPECT_EQ (slider.getValue(), 0.5);
}

// Ctrl pressed or let go halfway through a press changes nothing: the press
// decides for its own drag and release.
TEST_F (LearnableSlider, ThePressDecidesForItsDragAndRelease)
{
    const juce::Point<float> further (static_cast<float> (slider.getPositionOfValue (0.25)), 10.0f);

    mouse::press (slider, at);
    mouse::drag (slider, at, further);
    EXPECT_NEAR (slider.getValue(), 0.25, 0.01);
    // Only the release carries Ctrl. Judged by its own modifiers it would be held back, and
    // dragEnds would stay at 0 with the gesture left open.
    mouse::release (slider, at, further, mouse::ctrlLeft());
    EXPECT_EQ (dragStarts, 1);
    EXPECT_EQ (dragEnds, 1) << "the gesture is closed";

    // The first gesture left the value near 0.25; it goes back to 0 so that the popup rounds below
    // can again compare exactly.
    slider.setValue (0.0);
    // The reverse order: a popup press followed by a plain drag and release. Judged singly, those
    // two would reach a slider that never saw the press. The counts stay at 1 from the first
    // gesture.
    for (auto mods : { mouse::right(), mouse::ctrlLeft() })
    {
        mouse::press (slider, at, mods);
        mouse::drag (slider, at, further);
        mouse::release (slider, at, further);
        EXPECT_EQ (slider.getValue(), 0.0) << "a popup press does not turn into a drag";
        EXPECT_EQ (dragStarts, 1);
        EXPECT_EQ (dragEnds, 1);
    }

    // Whatever the popup press made the control remember must end with its release, or this plain
    // press would be swallowed as well.
    mouse::press (slider, at);
    EXPECT_EQ (dragStarts, 2) << "the next plain press is a press again";
    mouse::release (slider, at, at);
    EXPECT_EQ (dragEnds, 2);
}

// Covers a stock JUCE button and the project's own IconKey, both through juce::Button pointers so
// that one loop can hold them.
TEST (Learnable, ButtonsAndIconKeysAreNotPressedByPopupClicks)
{
    Learnable<juce::TextButton> button ("DRY");
    Learnable<IconKey> key ("UNDO", IconKey::undo);

    for (juce::Button* b : { static_cast<juce::Button*> (&button), static_cast<juce::Button*> (&key) })
    {
        SCOPED_TRACE (b->getName());
        int clicks = 0;
        b->onClick = [&clicks] { ++clicks; };
        b->setSize (40, 20);
        b->setVisible (true);

        mouse::click (*b, { 20.0f, 10.0f }, mouse::right());
        mouse::click (*b, { 20.0f, 10.0f }, mouse::ctrlLeft());
        EXPECT_EQ (clicks, 0);
        // A popup press must not leave the button drawn or held as pressed, even though no click
        // came of it.
        EXPECT_FALSE (b->isDown());

        // The plain click at the same place proves that the button was reachable all along.
        mouse::click (*b, { 20.0f, 10.0f });
        EXPECT_EQ (clicks, 1);
    }

    EXPECT_EQ (key.kind, IconKey::undo) << "constructed with the icon key's own arguments";
}

// A button has the same rule as the slider, in both orders: a plain press clicks although Ctrl is
// down at the release, and a Ctrl press does not click although Ctrl is up by then.
TEST (Learnable, PlainPressReleasedWithCtrlHeldStillClicks)
{
    Learnable<juce::TextButton> button ("LOCK");
    button.setBounds (0, 0, 40, 20);
    int clicks = 0;
    button.onClick = [&clicks] { ++clicks; };

    // The button is the window's content and sits at the origin, so 20, 10 is its centre in window
    // coordinates too.
    HeadlessWindow window (button);
    window.press ({ 20.0f, 10.0f });
    window.release ({ 20.0f, 10.0f }, mouse::ctrlLeft());
    EXPECT_EQ (clicks, 1);
    EXPECT_FALSE (button.isDown());

    window.press ({ 20.0f, 10.0f }, mouse::ctrlLeft());
    window.release ({ 20.0f, 10.0f });
    EXPECT_EQ (clicks, 1) << "a ctrl-press stays a popup click when Ctrl is let go first";
    EXPECT_FALSE (button.isDown());
}

// The whole road through a window: the owner listens to every child's mouse,
// as the editor does, and answers popup clicks itself.
TEST (Learnable, OwnerListeningToItsChildrenGetsThePopupClick)
{
    // Notes the component each popup press landed on. eventComponent is the child that was
    // pressed, not the owner doing the listening.
    struct Owner : juce::Component
    {
        void mouseDown (const juce::MouseEvent& e) override
        {
            if (isPopupClick (e))
                popupsOn.push_back (e.eventComponent);
        }
        std::vector<juce::Component*> popupsOn;
    } owner;

    Learnable<juce::Slider> knob (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    knob.setRange (0.0, 1.0);
    owner.setSize (240, 60);
    owner.addAndMakeVisible (knob);
    knob.setBounds (20, 20, 200, 20);
    // The true asks for the events of nested children as well; without it the owner would hear
    // nothing of presses on the knob.
    owner.addMouseListener (&owner, true);

    HeadlessWindow window (owner);

    // Turns a knob value into a window point. The knob lies at 20, 20 and is 20 high, so its
    // positions move right by 20 and its middle row is at 20 + 10 = 30.
    const auto inKnob = [&knob] (double value)
    {
        return juce::Point<float> (20.0f + static_cast<float> (knob.getPositionOfValue (value)), 30.0f);
    };

    window.click (inKnob (0.8), mouse::right());
    window.click (inKnob (0.8), mouse::ctrlLeft());
    // Both halves matter here: the knob did not act on the clicks, yet its listener was still told
    // of them, one entry per click.
    EXPECT_EQ (knob.getValue(), 0.0);
    EXPECT_EQ (owner.popupsOn, (std::vector<juce::Component*> { &knob, &knob }));

    // The owner's mouseDown runs for this press too, but its own check keeps the press out of the
    // list, which stays at 2.
    window.press (inKnob (0.6));
    window.drag (inKnob (0.3));
    window.release (inKnob (0.3));
    EXPECT_NEAR (knob.getValue(), 0.3, 0.01);
    EXPECT_EQ (owner.popupsOn.size(), 2u) << "a plain press is no popup click";
}
}
} // namespace learnable_test
}
