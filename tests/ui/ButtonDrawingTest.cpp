/*
 * Renders an 80 by 24 text button over the panel colour and compares single pixels or caption ink
 * with colours worked out from the palette. Each test runs once per skin that bothSkins()
 * supplies: the fixture takes the skin as its parameter and makes it current before building the
 * button. Its paint() then puts style, toggle and mouse state on that one button and returns the
 * picture. The "heard" property, the caption and the enabled flag outlast a render, so a test sets
 * or clears them around the paint() calls they concern.
 */
#include "tests/ui/support/BothSkins.h"
#include "tests/ui/support/ComponentTester.h"
#include "ui/Legible.h"
#include "ui/LookAndFeel.h"
#include "ui/Skin.h"

#include <gtest/gtest.h>

namespace
{
namespace button_drawing_test
{
namespace
{
using vesk::tolvane::getPalette;
using vesk::tolvane::LookAndFeel;
using vesk::tolvane::Palette;
using vesk::tolvane::Skin;
using namespace vesk::test;

// The second argument is an alpha from 0 to 255: 0xd9 is 217, about 85 % opaque.
juce::Colour alpha (juce::Colour c, int a) { return c.withAlpha (static_cast<juce::uint8> (a)); }

// Buttons sit on panels: every render is over the panel colour.
class ButtonDrawing : public ::testing::TestWithParam<Skin>
{
protected:
    // The palette is taken from the test parameter, not from the current skin, so a drawing that
    // ignored the current skin would not match it.
    ButtonDrawing() : skin (GetParam()), p (getPalette (GetParam()))
    {
        button.setSize (80, 24);
        button.setVisible (true);
    }

    // An empty style removes the property, so the button then has no style at all rather than an
    // empty one.
    juce::Image paint (const juce::String& style, bool toggled, juce::Button::ButtonState state = juce::Button::buttonNormal)
    {
        if (style.isNotEmpty())
            button.getProperties().set ("style", style);
        else
            button.getProperties().remove ("style");

        button.setToggleState (toggled, juce::dontSendNotification);
        // Set on each call, so a hover from an earlier render does not carry over into the next
        // picture.
        button.setState (state);
        return render (button, p.panel);
    }

    juce::Colour at (const juce::Image& image, int x, int y) const { return image.getPixelAt (x, y); }

    // Members are built in this order and destroyed in reverse: the skin is current before the
    // look is made, and the button goes before the look it draws with.
    ScopedSkin skin;
    ScopedLookAndFeel installed;
    const Palette& p;
    juce::TextButton button;
    const juce::Rectangle<int> caption { 20, 4, 40, 16 }; // where a short caption lands
};

TEST_P (ButtonDrawing, PillBodyFollowsTheToggleAndTheHover)
{
    // No caption, so the centre shows the body alone.
    const auto on = paint ("pill", true);
    EXPECT_TRUE (near (at (on, 40, 12), over (alpha (p.text, 0xd9), p.panel)));

    const auto off = paint ("pill", false);
    EXPECT_TRUE (near (at (off, 40, 12), p.sunken));
    // Row 0 is the button's top edge, compared with a tolerance of 40 because 40, 12 has already
    // settled the body.
    EXPECT_TRUE (near (at (off, 40, 0), p.outline, 40)) << "outline of the unlit field";

    const auto hovered = paint ("pill", false, juce::Button::buttonOver);
    EXPECT_TRUE (near (at (hovered, 40, 12), p.raised.brighter (0.06f)));
}

TEST_P (ButtonDrawing, MissingOrUnknownStyleDrawsExactlyAsPill)
{
    // With a caption set, the comparison takes in the text as well as the body.
    button.setButtonText ("DRY");

    for (bool toggled : { false, true })
    {
        const auto pill = paint ("pill", toggled);
        EXPECT_FALSE (differ (pill, paint ({}, toggled)));
        EXPECT_FALSE (differ (pill, paint ("zzz", toggled)));
    }
}

TEST_P (ButtonDrawing, AccentAndIndicatorDotFollowTheStyle)
{
    struct Case { const char* style; juce::Colour accent; };
    for (auto c : { Case { "roll", p.rollAccent }, Case { "player", p.rollAccent }, Case { "light", p.lightAccent } })
    {
        SCOPED_TRACE (c.style);
        const auto on = paint (c.style, true);
        EXPECT_TRUE (near (at (on, 40, 12), over (alpha (c.accent, 0xd9), p.panel)));
        EXPECT_TRUE (near (at (on, 6, 12), p.sunken, 6)) << "dot is dark on the lit body";

        const auto off = paint (c.style, false);
        EXPECT_TRUE (near (at (off, 40, 12), p.sunken));
        EXPECT_TRUE (near (at (off, 6, 12), over (alpha (c.accent, 0x73), p.sunken), 6));
    }

    // A pill has no dot.
    EXPECT_TRUE (near (at (paint ("pill", false), 6, 12), p.sunken));
}

TEST_P (ButtonDrawing, HeardStateOtherThanTheToggleIsRinged)
{
    // Toggle off but heard on: drawn lit, with an inner ring in lightAccent
    // (in text when the accent itself is lightAccent).
    struct Case { const char* style; juce::Colour accent; juce::Colour ring; };
    for (auto c : { Case { "pill", p.text, p.lightAccent }, Case { "roll", p.rollAccent, p.lightAccent },
                    Case { "light", p.lightAccent, p.text } })
    {
        SCOPED_TRACE (c.style);
        // Rendered before "heard" is set, so this picture has the lit body without a ring to
        // compare against.
        const auto toggledOn = paint (c.style, true);

        button.getProperties().set ("heard", true);
        const auto heardOn = paint (c.style, false);
        button.getProperties().remove ("heard");

        const auto body = over (alpha (c.accent, 0xd9), p.panel);
        EXPECT_TRUE (near (at (heardOn, 40, 12), body)) << "filled as on";
        EXPECT_FALSE (near (at (toggledOn, 40, 1), at (heardOn, 40, 1), 10)) << "the ring changes the edge";
        // One pixel in from the top edge and one from the left, the colour must lie more than 0.4
        // of the way from body to ring, so a ring missing on either side fails.
        EXPECT_GT (coverageToward (at (heardOn, 40, 1), body, c.ring, 12), 0.4f);
        EXPECT_GT (coverageToward (at (heardOn, 1, 12), body, c.ring, 12), 0.4f);
    }

    // Heard off while the toggle is on: an unlit field with the ring.
    button.getProperties().set ("heard", false);
    const auto heardOff = paint ("pill", true);
    button.getProperties().remove ("heard");
    EXPECT_TRUE (near (at (heardOff, 40, 12), p.sunken));
    EXPECT_GT (coverageToward (at (heardOff, 40, 1), p.sunken, p.lightAccent, 20), 0.4f);
}

TEST_P (ButtonDrawing, CaptionColourFollowsTheState)
{
    button.setButtonText ("LOAD");
    // The quiet colour is raised against the panel, even where the caption then lies on a pill's
    // sunken body.
    const auto quiet = vesk::legible::reach (p.dim, p.panel, 5.0f);

    EXPECT_TRUE (inkIs (paint ("pill", false), caption, p.sunken, quiet));
    EXPECT_TRUE (inkIs (paint ("pill", false, juce::Button::buttonOver), caption, p.raised.brighter (0.06f), p.text));
    EXPECT_TRUE (inkIs (paint ("pill", true), caption, over (alpha (p.text, 0xd9), p.panel), p.sunken));
    EXPECT_TRUE (inkIs (paint ("preset", false), caption, p.panel, over (alpha (p.text, 0xe6), p.panel)));
    EXPECT_TRUE (inkIs (paint ("preset", false, juce::Button::buttonOver), caption, p.panel, p.text));
}

TEST_P (ButtonDrawing, TabDrawsOnlyItsCaptionUntilToggled)
{
    button.setButtonText ("TAB");
    const auto quiet = vesk::legible::reach (p.dim, p.panel, 5.0f);

    const auto off = paint ("tab", false);
    EXPECT_TRUE (inkIs (off, caption, p.panel, quiet));
    // The two strips are rows 0 to 2 and 21 to 23, above and below the caption.
    EXPECT_EQ (countInk (off, { 0, 0, 80, 3 }, p.panel) + countInk (off, { 0, 21, 80, 3 }, p.panel), 0)
        << "no body, no underline";

    const auto on = paint ("tab", true);
    EXPECT_TRUE (inkIs (on, caption, p.panel, p.text));
    EXPECT_TRUE (near (at (on, 40, 22), p.text, 6)) << "underline centred at the bottom";
    EXPECT_TRUE (near (at (on, 25, 22), p.panel)) << "underline is 20 wide";

    EXPECT_TRUE (inkIs (paint ("tab", false, juce::Button::buttonOver), caption, p.panel, over (alpha (p.text, 0xcc), p.panel)));
}

TEST_P (ButtonDrawing, IconAndPresetStylesHaveNoBody)
{
    const auto idle = paint ("icon", false);
    // No caption is set here, so one pixel that differs from the panel is enough to fail.
    EXPECT_EQ (countInk (idle, idle.getBounds(), p.panel, 0), 0);

    const auto hovered = paint ("icon", false, juce::Button::buttonOver);
    EXPECT_TRUE (near (at (hovered, 2, 2), over (alpha (p.text, 0x14), p.panel), 2)) << "faint square";

    const auto preset = paint ("preset", true, juce::Button::buttonDown);
    EXPECT_EQ (countInk (preset, preset.getBounds(), p.panel, 0), 0);
}

TEST_P (ButtonDrawing, DisabledCaptionIsDimRaisedToContrastThree)
{
    // The parent does not own the button; it is destroyed at the end of the test, before the
    // fixture's button, and lets go of it then.
    juce::Component parent;
    parent.addAndMakeVisible (button);
    button.setButtonText ("KEEP");

    // The dim colour moves 35 % of the way to the panel, and is raised again only if that leaves
    // its contrast below 3.
    auto expected = p.dim.withAlpha (1.0f).interpolatedWith (p.panel, 0.35f);
    if (vesk::legible::contrastRatio (expected, p.panel) < 3.0f)
        expected = vesk::legible::reach (expected, p.panel, 3.0f);
    ASSERT_GE (vesk::legible::contrastRatio (expected, p.panel), 3.0f);

    button.setEnabled (false);
    EXPECT_TRUE (inkIs (paint ("tab", true), caption, p.panel, expected)) << "whatever the style";
    // Enabled again, so the next check rests on the parent's flag alone.
    button.setEnabled (true);

    parent.setEnabled (false); // a disabled parent disables the button
    EXPECT_TRUE (inkIs (paint ("preset", false), caption, p.panel, expected));
}

INSTANTIATE_TEST_SUITE_P (BothSkins, ButtonDrawing, bothSkins(), skinName);
}
} // namespace button_drawing_test
}
