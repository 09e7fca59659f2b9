/*
 * Draws combo boxes, popup menus, tooltips, an alert and titled panels through the look-and-feel
 * into images, then checks sampled pixels and ink counts against the palette of the skin under
 * test. The base fixture puts skin and look in place and holds the palette from which expected
 * colours are mixed; the panel fixture adds helpers that draw a 200 by 80 panel and measure its
 * badge and heading. Translucent colours are blended over their ground before comparing, since an
 * image holds just the result. Tooltip bounds and label positions are compared as plain numbers.
 */
#include "tests/ui/support/BothSkins.h"
#include "tests/ui/support/ComponentTester.h"
#include "ui/Legible.h"
#include "ui/LookAndFeel.h"
#include "ui/Skin.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
namespace panels_menus_tooltips_test
{
namespace
{
using vesk::tolvane::getPalette;
using vesk::tolvane::LookAndFeel;
using vesk::tolvane::Palette;
using vesk::tolvane::Skin;
using namespace vesk::test;

// The cast selects JUCE's 0 to 255 overload rather than the 0.0 to 1.0 float one, so 0x99 means
// 153 of 255, or 60 percent opaque.
juce::Colour alpha (juce::Colour c, int a) { return c.withAlpha (static_cast<juce::uint8> (a)); }

class Drawing : public ::testing::TestWithParam<Skin>
{
protected:
    // Members are built in declaration order, not in the order written here: the skin comes first,
    // then the look-and-feel, then the palette reference.
    Drawing() : skin (GetParam()), p (getPalette (GetParam())) {}

    ScopedSkin skin;
    ScopedLookAndFeel installed;
    const Palette& p;
    // Refers into the member above, so it has to stay declared after it.
    LookAndFeel& lookAndFeel = installed.lookAndFeel;
};

TEST_P (Drawing, ComboBoxFieldArrowAndHeardOutline)
{
    juce::ComboBox box;
    box.addItem ("SINE", 1);
    box.setSize (120, 24);

    // Arrow centred at (110.5, 12): x 107.5..113.5, y 10.5..14.
    const auto plain = render (box, p.panel);
    EXPECT_TRUE (near (plain.getPixelAt (60, 20), p.sunken));
    EXPECT_TRUE (near (plain.getPixelAt (110, 11), over (alpha (p.text, 0x99), p.sunken), 6));

    box.getProperties().set ("heard", false);
    EXPECT_FALSE (differ (plain, render (box, p.panel))) << "false draws as absent";

    box.getProperties().set ("heard", true);
    const auto heard = render (box, p.panel);
    EXPECT_GT (coverageToward (heard.getPixelAt (60, 1), plain.getPixelAt (60, 1), p.lightAccent, 20), 0.5f);

    // The property goes first, so that being disabled is the one difference from the plain box.
    // The arrow then changes from text at 60 percent to dim at 40 percent (0x66 is 102 of 255).
    box.getProperties().remove ("heard");
    box.setEnabled (false);
    EXPECT_TRUE (near (render (box, p.panel).getPixelAt (110, 11), over (alpha (p.dim, 0x66), p.sunken), 6));
}

TEST_P (Drawing, ComboBoxTextAndFonts)
{
    juce::ComboBox box;
    box.setSize (120, 24);
    juce::Label label;
    lookAndFeel.positionComboBoxText (box, label);

    // The text runs from x 4 to x 108, which leaves the last 12 of the 120 pixels to the arrow's
    // side.
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (4, 0, 104, 24));
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 14.0f);
    EXPECT_EQ (label.findColour (juce::Label::textColourId), p.text);
    EXPECT_EQ (label.getJustificationType(), juce::Justification (juce::Justification::centredLeft));

    EXPECT_FLOAT_EQ (lookAndFeel.getPopupMenuFont().getHeight(), 15.0f);
    EXPECT_EQ (lookAndFeel.getPopupMenuBorderSize(), 4);
}

TEST_P (Drawing, PopupMenuBackgroundIsSunkenWithAFaintBorder)
{
    const auto image = draw (100, 60, [this] (juce::Graphics& g) { lookAndFeel.drawPopupMenuBackground (g, 100, 60); });

    // The fill is opaque and can be compared exactly; the border is a blend, so it gets a
    // tolerance of 2 for rounding.
    EXPECT_EQ (image.getPixelAt (50, 30), p.sunken);
    EXPECT_TRUE (near (image.getPixelAt (0, 30), over (alpha (p.text, 0x4c), p.sunken), 2));
    EXPECT_TRUE (near (image.getPixelAt (50, 59), over (alpha (p.text, 0x4c), p.sunken), 2));
}

TEST_P (Drawing, TooltipBoxBarAndText)
{
    const auto image = draw (160, 40, [this] (juce::Graphics& g) { lookAndFeel.drawTooltip (g, "GRAIN SIZE", 160, 40); });

    const auto edge = over (alpha (p.text, 0x66), p.sunken);
    EXPECT_TRUE (near (image.getPixelAt (1, 20), edge, 2)) << "left bar";
    EXPECT_TRUE (near (image.getPixelAt (80, 0), edge, 2)) << "frame";
    EXPECT_TRUE (near (image.getPixelAt (5, 20), p.sunken, 2));
    // The text area is the box less 11 pixels at either side and 8 above and below: 160 - 22 = 138
    // and 40 - 16 = 24. The bounds test further down adds the same 22 and 16 to the text size.
    EXPECT_TRUE (inkIs (image, { 11, 8, 138, 24 }, p.sunken, p.text));
    EXPECT_EQ (countInk (image, { 100, 4, 50, 30 }, p.sunken), 0) << "a short text stays at the left";
}

// The replace question as the editor asks it: its icon and its text lie whole
// inside the box, a clear margin of the box's own colour between them and its
// edges (the framework's stock look lets the box's edges cut its icon).
TEST_P (Drawing, AnAlertKeepsItsIconAndTextInsideItsBox)
{
    juce::AlertWindow alert ("REPLACE A PRESET", "A RATHER LONG PRESET NAME FROM LAST WINTER IS ALREADY ONE OF MY PRESETS. REPLACE IT?",
                             juce::MessageBoxIconType::QuestionIcon);
    alert.setLookAndFeel (&lookAndFeel);
    alert.addButton ("REPLACE", 1);
    alert.addButton ("CANCEL", 0);
    // These stop the test early because the areas below depend on them: with a width over 200, the
    // title area of w - 90 stays wider than 110.
    ASSERT_GT (alert.getWidth(), 200);
    ASSERT_GT (alert.getHeight(), 100);

    const auto image = render (alert);
    const int w = image.getWidth(), h = image.getHeight();

    // The margin: from 2 to 5 pixels in from each edge, clear of the rounded corners.
    int marked = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // Distance to the nearest edge, counted from 0. In a box 300 wide, x 296 gives 300 - 1
            // - 296 = 3, which is in the margin as long as y is no nearer to its own edges.
            // Distances 0 and 1 are left out, so the box's own edge is not counted as ink.
            const int in = std::min ({ x, y, w - 1 - x, h - 1 - y });
            const bool corner = (x < 10 || x >= w - 10) && (y < 10 || y >= h - 10);
            if (in >= 2 && in <= 5 && ! corner && ! near (image.getPixelAt (x, y), p.panel, 3))
                ++marked;
        }
    EXPECT_EQ (marked, 0) << "ink at the box's edges";

    // An icon there is, to the left of the text, and the title's letters are drawn.
    EXPECT_GT (countInk (image, { 6, 6, 70, 70 }, p.panel), 20) << "the icon";
    EXPECT_GT (countInk (image, { 80, 6, w - 90, 40 }, p.panel), 20) << "the title";
    // The window refers to the look without owning it, so it lets go while both still exist.
    alert.setLookAndFeel (nullptr);
}

TEST_P (Drawing, TooltipLayoutWrapsAtTheWidthInTheBodyFont)
{
    const auto one = LookAndFeel::tooltipLayout ("SHORT", 300.0f);
    const auto many = LookAndFeel::tooltipLayout ("A LONG TIP THAT HAS TO WRAP OVER SEVERAL LINES OF TEXT", 80.0f);

    EXPECT_EQ (one.getNumLines(), 1);
    EXPECT_GT (many.getNumLines(), 2);
    EXPECT_LE (many.getWidth(), 80.0f);
    EXPECT_NEAR (one.getHeight(), LookAndFeel::font (13.5f).getHeight(), 1.0f);
}

TEST_P (Drawing, TooltipOpensAwayFromTheNearerEdges)
{
    const juce::Rectangle<int> area (0, 0, 1000, 800);
    const auto layout = LookAndFeel::tooltipLayout ("TIP", 300.0f);
    // Rounded up, so that a fractional text size still fits in whole pixels.
    const int tw = static_cast<int> (std::ceil (layout.getWidth()));
    const int th = static_cast<int> (std::ceil (layout.getHeight()));

    // The area's centre is (500, 400). A point left of it opens the box to the right, 16 pixels
    // on; a point above it opens the box downward, 20 pixels on. On the other sides the box ends
    // before the point: 900 - tw - 34 puts its right edge at 888, 12 short, and 700 - th - 24 puts
    // its bottom at 692, 8 short.
    EXPECT_EQ (lookAndFeel.getTooltipBounds ("TIP", { 100, 100 }, area), juce::Rectangle<int> (116, 120, tw + 22, th + 16));
    EXPECT_EQ (lookAndFeel.getTooltipBounds ("TIP", { 900, 100 }, area), juce::Rectangle<int> (900 - tw - 34, 120, tw + 22, th + 16));
    EXPECT_EQ (lookAndFeel.getTooltipBounds ("TIP", { 100, 700 }, area), juce::Rectangle<int> (116, 700 - th - 24, tw + 22, th + 16));
    EXPECT_EQ (lookAndFeel.getTooltipBounds ("TIP", { 500, 400 }, area).getPosition(), juce::Point<int> (516, 420))
        << "the centre itself counts as the left and upper half";

    // Near an edge the box is moved inside; a box larger than the area is cut to it.
    EXPECT_TRUE (area.contains (lookAndFeel.getTooltipBounds ("TIP", { 490, 795 }, area)));
    const juce::Rectangle<int> tiny (10, 10, 40, 20);
    EXPECT_EQ (lookAndFeel.getTooltipBounds ("A LONG TIP THAT DOES NOT FIT", { 20, 15 }, tiny), tiny);
}

//==============================================================================
class PanelDrawing : public Drawing
{
protected:
    // Drawn over the palette's background because the panel fill is translucent; ground() mixes
    // its expected colour from the same two.
    juce::Image panel (const juce::String& title, bool lit)
    {
        return draw (200, 80, [&] (juce::Graphics& g) { LookAndFeel::drawPanel (g, { 0.0f, 0.0f, 200.0f, 80.0f }, 1.0f, title, lit); },
                     p.background);
    }

    juce::Colour ground() const { return over (alpha (p.panel, 0xdb), p.background); }
    // Counts pixels of the bare badge colour in a 20 by 13 area, 260 in all. The callers' limit of
    // 150 leaves room for the digits, which are drawn in another colour.
    int badgePixels (const juce::Image& image, bool lit) const
    {
        const auto badge = over (lit ? alpha (p.text, 0xd1) : alpha (p.dim, 0x99), ground());
        return countNear (image, { 12, 10, 20, 13 }, badge, 4);
    }
    // Looks from fromX to x 198 whatever the start, so the panel's right outline is not taken for
    // heading ink: from 34 the width is 200 - 34 - 2 = 164.
    int headingInk (const juce::Image& image, int fromX) const { return countInk (image, { fromX, 9, 200 - fromX - 2, 15 }, ground()); }

    const juce::Rectangle<int> headingArea { 38, 9, 150, 15 };
};

TEST_P (PanelDrawing, BoxAndOutline)
{
    const auto lit = panel ({}, true);
    EXPECT_TRUE (near (lit.getPixelAt (100, 40), ground(), 1));
    EXPECT_TRUE (near (lit.getPixelAt (0, 40), p.outline, 2));
    // Starts 4 pixels in, clear of the outline just checked.
    EXPECT_EQ (countInk (lit, { 4, 4, 190, 70 }, ground(), 1), 0) << "no title, nothing more";

    const auto unlit = panel ({}, false);
    EXPECT_TRUE (near (unlit.getPixelAt (0, 40), over (alpha (p.outline, 0x80), ground()), 2));
}

TEST_P (PanelDrawing, ZoneTitleDrawsBadgeAndHeading)
{
    const auto lit = panel ("01  EL HILO", true);
    EXPECT_GT (badgePixels (lit, true), 150);
    // Inside the badge the roles turn round: the badge colour is the ground and the sunken colour
    // is the ink.
    EXPECT_TRUE (inkIs (lit, { 14, 10, 16, 13 }, over (alpha (p.text, 0xd1), ground()), p.sunken, 0.5f, 10)) << "number";
    EXPECT_TRUE (inkIs (lit, headingArea, ground(), over (alpha (p.text, 0xd9), ground())));

    const auto unlit = panel ("01  EL HILO", false);
    EXPECT_GT (badgePixels (unlit, false), 150);
    EXPECT_TRUE (inkIs (unlit, headingArea, ground(), vesk::legible::reach (p.dim, p.panel, 5.0f)));
}

TEST_P (PanelDrawing, TitlesWithoutANumberHaveNoBadge)
{
    // A badge needs the title to begin with its number: "A1 TITLE" has a digit, but second, and is
    // drawn as heading alone. "12" is the opposite case, a badge with no heading after it.
    struct Case { const char* title; bool badge; bool heading; };
    for (auto c : { Case { "WXYZ", false, true }, Case { "12", true, false }, Case { " X", false, true },
                    Case { "A1 TITLE", false, true } })
    {
        SCOPED_TRACE (c.title);
        const auto image = panel (c.title, true);
        EXPECT_EQ (badgePixels (image, true) > 150, c.badge);

        // With a badge, the search starts at x 34, just past the badge area's end at 32. Without
        // one it starts at 12, where the badge would have been.
        if (c.badge)
            EXPECT_EQ (headingInk (image, 34), 0);
        else
            EXPECT_GT (headingInk (image, 12), 0) << "heading starts at the panel's left inset";
    }
}

INSTANTIATE_TEST_SUITE_P (BothSkins, Drawing, bothSkins(), skinName);
// A derived fixture is a suite of its own in GoogleTest: it needs its own instantiation, and it
// does not run the base fixture's tests again.
INSTANTIATE_TEST_SUITE_P (BothSkins, PanelDrawing, bothSkins(), skinName);
}
} // namespace panels_menus_tooltips_test
}
