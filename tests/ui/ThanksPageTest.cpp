/*
 * Checks the thanks page: its table of names, the clickable name spot, and the page's layout,
 * scrolling, keys, timer and painting. Setting the page's size lays out its items, which hold
 * text, style, font and bounds in content coordinates; painting and hit-testing then apply the
 * scroll, and the clock decides how much has faded in. Tests write the clock and scroll directly
 * or call the timer callback by hand, so nothing waits for real time. Painting tests often compare
 * two pictures taken at the same clock, so that the moving light cancels out and only the thing
 * under test differs.
 */
#include "tests/ui/support/ComponentTester.h"
#include "tests/ui/support/LinesFit.h"
#include "ui/JuceCompat.h"
#include "ui/Skin.h"
#include "ui/ThanksEntries.h"
#include "ui/ThanksNameSpot.h"
#include "ui/ThanksPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace
{
namespace thanks_page_test
{
namespace
{
using vesk::thanks::Entry;
using vesk::thanks::NameSpot;
using vesk::thanks::Page;
using namespace vesk::test;

// How light a pixel is: its strongest channel.
int level (juce::Colour c)
{
    // Taking the strongest channel gives one number to compare, whatever tint the text or the
    // light has.
    return std::max ({ c.getRed(), c.getGreen(), c.getBlue() });
}

//==============================================================================
TEST (ThanksNameSpot, OnlyAPlainReleaseInsideTheSpotCallsOnClick)
{
    struct Case
    {
        const char* what;
        juce::ModifierKeys mods;
        juce::Point<float> at;
        int clicks;
    };

    // The spot is 120 x 32, so (119.5, 31.5) is still inside its last pixel, while x = 121 and y =
    // -3 are just outside. The press is at (20, 16) in each case; what changes is the button and
    // where it is let go.
    const Case cases[] = {
        { "left, inside", mouse::left(), { 20.0f, 16.0f }, 1 },
        { "left, on the last pixel", mouse::left(), { 119.5f, 31.5f }, 1 },
        { "right, inside", mouse::right(), { 20.0f, 16.0f }, 0 },
        { "ctrl-left, inside", mouse::ctrlLeft(), { 20.0f, 16.0f }, 0 },
        { "left, dragged off to the right", mouse::left(), { 121.0f, 16.0f }, 0 },
        { "left, dragged off above", mouse::left(), { 20.0f, -3.0f }, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A fresh spot and counter per case, so a click from one case cannot hide a missing one in
        // the next.
        NameSpot spot;
        spot.setSize (120, 32);
        int clicks = 0;
        spot.onClick = [&] { ++clicks; };

        mouse::release (spot, { 20.0f, 16.0f }, c.at, c.mods);
        EXPECT_EQ (clicks, c.clicks);
    }

    // The same along the framework's own road, where a release reports the button let go.
    NameSpot spot;
    spot.setBounds (20, 12, 120, 32);
    int clicks = 0;
    spot.onClick = [&] { ++clicks; };
    {
        // The inner block takes the window down before the spot it shows, which is declared
        // outside.
        HeadlessWindow window (spot);
        window.click ({ 30.0f, 10.0f }, mouse::right());
        window.click ({ 30.0f, 10.0f }, mouse::ctrlLeft());
        // The count is checked before the plain click, so it shows that neither the right nor the
        // ctrl click was reported.
        EXPECT_EQ (clicks, 0);
        window.click ({ 30.0f, 10.0f });
        EXPECT_EQ (clicks, 1);
    }

    NameSpot unwired;
    unwired.setSize (120, 32);
    mouse::click (unwired, { 20.0f, 16.0f }); // nothing to call, nothing happens
}

TEST (ThanksEntries, TableHasADedicationFourSectionsOfNamesAndAClosingLine)
{
    const auto& rows = vesk::thanks::entries;
    // 80 rows are one dedication, four headings, 74 names and one closing line. The test stops
    // here on a mismatch, since front(), back() and rows[1] rely on there being rows.
    ASSERT_EQ (rows.size(), 80u);

    EXPECT_EQ (rows.front().kind, Entry::dedication);
    EXPECT_EQ (rows.back().kind, Entry::closing);

    juce::StringArray headings;
    int names = 0;

    for (const auto& row : rows)
    {
        // The pointers are asserted first because the string comparison and juce::String below
        // read through them.
        ASSERT_NE (row.text, nullptr);
        ASSERT_NE (row.note, nullptr);
        EXPECT_STRNE (row.text, "");

        const bool hasNote = juce::String (row.note).isNotEmpty();
        // Comparing two truth values checks both directions: these two kinds must have a note, and
        // headings and names must not.
        EXPECT_EQ (hasNote, row.kind == Entry::dedication || row.kind == Entry::closing) << row.text;

        if (row.kind == Entry::heading)
            headings.add (row.text);
        else if (row.kind == Entry::name)
            ++names;
    }

    EXPECT_EQ (headings.joinIntoString ("|"), "FAMILY|FRIENDS|COMMUNITY|INSPIRATION");
    EXPECT_EQ (names, 74);
    EXPECT_EQ (rows[1].kind, Entry::heading) << "the first section starts right after the dedication";

    // Stops one short of the end, so rows[i + 1] stays in range; the last row has already been
    // checked to be the closing line. A heading followed by another heading fails here.
    for (size_t i = 1; i + 1 < rows.size(); ++i)
    {
        if (rows[i].kind == Entry::heading)
        {
            EXPECT_EQ (rows[i + 1].kind, Entry::name) << "no section is empty";
        }
    }
}

//==============================================================================
class ThanksPage : public ::testing::Test
{
protected:
    // 1000 x 864 is the page's canvas size; with it the column is 920 wide and starts at x = 40.
    ThanksPage() { page.setSize (1000, 864); }

    // Names share one font height, which the layout test verifies, so the first one found speaks
    // for the rest. Returns 0 when there are none.
    static float nameSize (const Page& p)
    {
        for (const auto& item : p.items)
            if (item.style == Page::Style::name)
                return item.font.getHeight();
        return 0.0f;
    }

    // Gives the positions of a style's items in ascending order, so a caller can step to the
    // neighbouring item, such as the note after a feature line.
    static std::vector<size_t> itemsOf (const Page& p, Page::Style style)
    {
        std::vector<size_t> found;
        for (size_t i = 0; i < p.items.size(); ++i)
            if (p.items[i].style == style)
                found.push_back (i);
        return found;
    }

    // The page painted at a clock time, with or without its items.
    juce::Image paintAt (float clock, bool withItems = true)
    {
        // Sets the time directly, without the timer. Emptying the items leaves the bare surface,
        // so the list is copied first and put back after rendering; the layout is untouched for
        // the next call.
        page.clock = clock;
        auto kept = page.items;
        if (! withItems)
            page.items.clear();
        auto image = render (page);
        page.items = kept;
        return image;
    }

    ScopedLookAndFeel installed;
    // Declared after the look and feel, so the page is destroyed before the look and feel is
    // released.
    Page page { "VESK TOLVANE" };
};

TEST_F (ThanksPage, LaysOutTitleLineThenNamesInCentredRowsOfTheColumn)
{
    const auto& items = page.items;
    ASSERT_GT (items.size(), 80u);

    EXPECT_EQ (items[0].text, "THANK YOU");
    EXPECT_EQ (items[0].style, Page::Style::heading);
    EXPECT_EQ (items[0].bounds.getX(), 40.0f) << "colW = 920, left = 40 on the canvas";
    EXPECT_EQ (items[0].bounds.getWidth(), 920.0f);
    EXPECT_EQ (items[0].bounds.getHeight(), 18.0f);
    EXPECT_EQ (items[1].text, "VESK TOLVANE exists because of these people.");
    EXPECT_EQ (items[1].style, Page::Style::note);
    EXPECT_EQ (items[1].bounds.getY(), items[0].bounds.getBottom());

    // The order equals the position in the list; the fade-in goes by it, from the title on.
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ (items[i].order, static_cast<float> (i));

    // Every table row reappears in order: names upper-cased, headings as written.
    juce::StringArray expected, laidOut;
    for (const auto& row : vesk::thanks::entries)
        if (row.kind == Entry::name)
            expected.add (juce::String (row.text).toUpperCase());
    for (auto i : itemsOf (page, Page::Style::name))
        laidOut.add (items[i].text);
    EXPECT_EQ (laidOut, expected);

    juce::StringArray headings;
    for (auto i : itemsOf (page, Page::Style::heading))
        headings.add (items[i].text);
    EXPECT_EQ (headings.joinIntoString ("|"), "THANK YOU|FAMILY|FRIENDS|COMMUNITY|INSPIRATION");

    // Rows: names sharing a y. Each is centred on the page and fits the
    // column, and a row ends only where the next name of the section would
    // have made it wider than the column.
    const float H = nameSize (page);
    // The gap between names is 30 at the full size of 17 and shrinks with them: at H = 16.5 it is
    // about 29.1.
    const float gap = 30.0f * H / 17.0f;
    int rows = 0;

    // The loop has no step of its own, because the body moves i on, either past one other item or
    // past a whole row.
    for (size_t i = 0; i < items.size(); )
    {
        if (items[i].style != Page::Style::name)
        {
            ++i;
            continue;
        }

        size_t end = i;
        float sum = 0.0f;
        // Names of a row are given the same y, so exact float equality is enough to group them.
        while (end < items.size() && items[end].style == Page::Style::name && items[end].bounds.getY() == items[i].bounds.getY())
        {
            EXPECT_EQ (items[end].bounds.getHeight(), 1.75f * H);
            EXPECT_EQ (items[end].font.getHeight(), H);
            // An item's bounds are 4 wider than the width used for its text, 2 on each side, so
            // that is taken off again.
            sum += items[end].bounds.getWidth() - 4.0f;
            ++end;
        }

        // A row of n names has n - 1 gaps. Three names of 200 with gaps of 30 make 660.
        const float rowWidth = sum + static_cast<float> (end - i - 1) * gap;
        const float from = items[i].bounds.getX() + 2.0f, to = items[end - 1].bounds.getRight() - 2.0f;
        EXPECT_NEAR (to - from, rowWidth, 0.01f);
        EXPECT_LE (rowWidth, 920.0f);
        EXPECT_GE (from, 40.0f);
        EXPECT_NEAR ((from + to) / 2.0f, 500.0f, 0.01f);

        // The next item is a name only if the section goes on in a new row; after the last row of
        // a section there is nothing to prove.
        if (end < items.size() && items[end].style == Page::Style::name)
        {
            // A row of 850 with a gap of 30 may be followed on a new line by a name of 45, since
            // 925 is over 920, but not by one of 35.
            EXPECT_GT (rowWidth + gap + items[end].bounds.getWidth() - 4.0f, 920.0f) << items[end].text << " would have fit";
        }

        ++rows;
        i = end;
    }

    EXPECT_GE (rows, 8);
}

TEST_F (ThanksPage, DedicationAndClosingAreSizedByTheNamesAndCarryTheirNotes)
{
    const float H = nameSize (page);
    const auto features = itemsOf (page, Page::Style::feature);
    // Two features are expected in table order, the dedication first and the closing line second.
    // The test stops otherwise, as both indices are used right below.
    ASSERT_EQ (features.size(), 2u);

    const auto& rows = vesk::thanks::entries;
    const auto& dedication = page.items[features[0]];
    // A feature's note is laid out directly after it, so it is the next item.
    const auto& dedicationNote = page.items[features[0] + 1];
    const auto& closing = page.items[features[1]];
    const auto& closingNote = page.items[features[1] + 1];

    EXPECT_EQ (dedication.text, juce::String (rows.front().text).toUpperCase());
    // Sizes hang on the name size H, so they shrink with it: at 17 the dedication is 35.7 high, at
    // 11 it is 23.1.
    EXPECT_FLOAT_EQ (dedication.font.getHeight(), 2.1f * H);
    EXPECT_FLOAT_EQ (dedication.bounds.getHeight(), 2.6f * H);

    EXPECT_EQ (dedicationNote.text, rows.front().note);
    EXPECT_EQ (dedicationNote.style, Page::Style::note);
    EXPECT_EQ (dedicationNote.bounds.getWidth(), 600.0f);
    // 600 wide and centred on 1000: (1000 - 600) / 2 = 200.
    EXPECT_EQ (dedicationNote.bounds.getX(), 200.0f);
    // Up to 90 characters get the height of one line, longer notes the larger 38.
    EXPECT_EQ (dedicationNote.bounds.getHeight(), juce::String (rows.front().note).length() < 91 ? 20.0f : 38.0f);

    EXPECT_EQ (closing.text, juce::String (rows.back().text).toUpperCase());
    EXPECT_FLOAT_EQ (closing.font.getHeight(), 1.15f * H);
    EXPECT_FLOAT_EQ (closing.bounds.getHeight(), 1.9f * H);
    EXPECT_EQ (closingNote.text, rows.back().note);
    EXPECT_EQ (closingNote.bounds.getHeight(), 20.0f);
    // Compares addresses, so it shows that the closing note is the last item in the list and not
    // merely equal to it.
    EXPECT_EQ (&closingNote, &page.items.back());
}

TEST_F (ThanksPage, ShrinksTheNamesInHalfPixelStepsOnlyAsFarAsItMustAndCentresWhatFits)
{
    // Room to spare: full-size names, content centred in the space above the footer.
    page.setSize (1000, 3000);
    // The rest of the test measures against the height of the full-size content, so it is
    // pointless to go on if the names are not at 17 here.
    ASSERT_EQ (nameSize (page), 17.0f);
    const float fullHeight = page.contentHeight;
    // 30 pixels at the bottom are kept for the footer.
    const float avail = 3000.0f - 30.0f;
    // At full size the content has 34 above its first item and 24 below its last, so both are
    // taken off to find the true space over and under it.
    const float top = page.items.front().bounds.getY() - 34.0f;
    const float bottom = avail - (page.items.back().bounds.getBottom() + 24.0f);
    EXPECT_NEAR (top, (avail - fullHeight) / 2.0f, 0.01f);
    EXPECT_NEAR (top, bottom, 0.01f);

    // Exactly enough room still takes 17; one pixel less shrinks.
    page.setSize (1000, static_cast<int> (std::ceil (fullHeight)) + 30);
    EXPECT_EQ (nameSize (page), 17.0f);
    // With a content height of 1200.4, the page above is 1231 and leaves 1201, which is enough;
    // this one is 1229 and leaves 1199, which is not.
    page.setSize (1000, static_cast<int> (std::floor (fullHeight)) + 29);
    EXPECT_EQ (nameSize (page), 16.5f);

    for (int height : { 864, 700, 560, 300 })
    {
        SCOPED_TRACE (height);
        page.setSize (1000, height);
        const float H = nameSize (page);
        EXPECT_GE (H, 11.0f);
        // Halves are exact in binary, so the remainder can be compared with 0 directly.
        EXPECT_EQ (std::fmod (H, 0.5f), 0.0f);

        // At the floor of 11 the content may overflow, so the fit is required only above it.
        if (H > 11.0f)
        {
            EXPECT_LE (page.contentHeight, static_cast<float> (height) - 30.0f);
        }
    }

    // Even 11-pixel names do not fit here: the content keeps its height and starts at the top.
    page.setSize (1000, 300);
    EXPECT_EQ (nameSize (page), 11.0f);
    EXPECT_GT (page.contentHeight, 270.0f);
    // Without room to centre, the content begins at 0 and the first item keeps just its scaled top
    // margin, 34 * 11 / 17 = 22.
    EXPECT_FLOAT_EQ (page.items.front().bounds.getY(), 34.0f * 11.0f / 17.0f);
}

TEST_F (ThanksPage, TheNextLargerSizeWouldNotHaveFitted)
{
    for (int height : { 864, 700, 560 })
    {
        SCOPED_TRACE (height);
        page.setSize (1000, height);
        const float H = nameSize (page);
        // At 17 there is no larger size to look for, so the heights must be ones that shrink the
        // names.
        ASSERT_LT (H, 17.0f);

        // The least height that takes the next size up: its content did not fit here.
        int low = height, high = 4000;
        // Bisects the height, keeping low at one that still gives size H and high at one that
        // gives more. From 864 to 4000 it takes about a dozen layouts, and high ends as the least
        // height with larger names.
        while (high - low > 1)
        {
            const int mid = (low + high) / 2;
            // Calls the layout directly, so the component keeps its size while other heights are
            // tried.
            page.build (1000.0f, static_cast<float> (mid));
            (nameSize (page) > H ? high : low) = mid;
        }
        page.build (1000.0f, static_cast<float> (high));
        // The larger size must be the very next step, and its content height, measured at that
        // size, must exceed what the original height offers.
        EXPECT_EQ (nameSize (page), H + 0.5f);
        EXPECT_GT (page.contentHeight, static_cast<float> (height) - 30.0f);
    }
}

TEST_F (ThanksPage, WheelAndKeysScrollWithinTheContentOnlyWhenItOverflows)
{
    page.setSize (400, 160); // narrow and low: much to scroll
    // The furthest scroll is the content height less the visible part, 160 - 30 = 130.
    const float most = page.contentHeight - 130.0f;
    ASSERT_GT (most, 600.0f);

    const auto wheel = [&] (float dy)
    {
        juce::MouseWheelDetails details {};
        details.deltaY = dy;
        page.mouseWheelMove (mouse::event (page, { 500, 100 }, {}, { 500, 100 }), details);
    };
    const auto key = [&] (int code, juce::ModifierKeys mods = {}) { return page.keyPressed (juce::KeyPress (code, mods, 0)); };

    // A wheel step of 1 moves 160 pixels, and a negative delta moves down the page: 0 + 160 = 160.
    wheel (-1.0f);
    EXPECT_FLOAT_EQ (page.scroll, 160.0f);
    // Half a step back: 160 - 80 = 80. Three full steps back would then give 80 - 480 = -400,
    // which is held at 0.
    wheel (0.5f);
    EXPECT_FLOAT_EQ (page.scroll, 80.0f);
    wheel (3.0f);
    EXPECT_FLOAT_EQ (page.scroll, 0.0f);

    // Arrow keys move 120 and page keys 500, so the position goes 120, 620, then 500 after one
    // step up.
    EXPECT_TRUE (key (juce::KeyPress::downKey));
    EXPECT_FLOAT_EQ (page.scroll, 120.0f);
    EXPECT_TRUE (key (juce::KeyPress::pageDownKey));
    EXPECT_FLOAT_EQ (page.scroll, 620.0f);
    EXPECT_TRUE (key (juce::KeyPress::upKey));
    EXPECT_FLOAT_EQ (page.scroll, 500.0f);
    // Twenty presses ask for 10000 pixels, far more than needed, so the scroll has to stop at its
    // limit.
    for (int i = 0; i < 20; ++i)
        key (juce::KeyPress::pageDownKey);
    EXPECT_FLOAT_EQ (page.scroll, most);
    EXPECT_TRUE (key (juce::KeyPress::pageUpKey));
    EXPECT_FLOAT_EQ (page.scroll, most - 500.0f);

    // A key with a modifier must be refused and leave the scroll alone, so that the shortcut can
    // be handled elsewhere.
    for (auto mods : { juce::ModifierKeys::shiftModifier, juce::ModifierKeys::ctrlModifier,
                       juce::ModifierKeys::altModifier, juce::ModifierKeys::commandModifier })
    {
        EXPECT_FALSE (key (juce::KeyPress::downKey, juce::ModifierKeys (mods)));
        EXPECT_FLOAT_EQ (page.scroll, most - 500.0f);
    }
    EXPECT_FALSE (key ('a'));
    EXPECT_FALSE (key (juce::KeyPress::homeKey));

    // A taller page clamps the scroll to what is left to scroll.
    page.setSize (1000, 3000);
    // The content now fits, so the limit is 0 and the old position cannot stay. The page-down key
    // still counts as handled although there is nothing to move.
    EXPECT_EQ (page.scroll, 0.0f);
    wheel (-2.0f);
    EXPECT_TRUE (key (juce::KeyPress::pageDownKey));
    EXPECT_EQ (page.scroll, 0.0f);
}

TEST_F (ThanksPage, AnyClickOrReturnEscSpaceClosesAndStopsTheTimer)
{
    int closes = 0;
    page.onClose = [&] { ++closes; };

    for (auto mods : { mouse::left(), mouse::right(), mouse::ctrlLeft() })
    {
        // The timer is started again on each round, because the previous close stopped it and the
        // check would otherwise pass by itself.
        page.startTimer (33);
        // Unlike the name spot, the page accepts right and ctrl clicks too.
        mouse::click (page, { 3.0f, 3.0f }, mods);
        EXPECT_FALSE (page.isTimerRunning());
    }
    EXPECT_EQ (closes, 3);

    for (int code : { juce::KeyPress::returnKey, juce::KeyPress::escapeKey, juce::KeyPress::spaceKey })
    {
        page.startTimer (33);
        EXPECT_TRUE (page.keyPressed (juce::KeyPress (code)));
        EXPECT_FALSE (page.isTimerRunning());
    }
    EXPECT_EQ (closes, 6);

    page.startTimer (33);
    // Shift with Esc is not a close: the key is refused, the timer goes on and the count stays at
    // six.
    EXPECT_FALSE (page.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (page.isTimerRunning());
    EXPECT_EQ (closes, 6);

    // Unwired, a close still stops the animation.
    page.onClose = nullptr;
    mouse::click (page, { 3.0f, 3.0f });
    EXPECT_FALSE (page.isTimerRunning());
}

TEST_F (ThanksPage, ShowOverCoversTheHostAndRestartsTheFadeInEveryTime)
{
    juce::Component host, sibling;
    host.setSize (1000, 864);
    host.addAndMakeVisible (sibling);
    // Made small first, so that filling the host afterwards is a visible change.
    page.setSize (10, 10);
    EXPECT_TRUE (page.getWantsKeyboardFocus());

    page.showOver (host);
    EXPECT_EQ (page.getParentComponent(), &host);
    EXPECT_EQ (page.getBounds(), host.getLocalBounds());
    EXPECT_TRUE (page.isVisible());
    EXPECT_TRUE (page.isTimerRunning());
    EXPECT_EQ (page.getTimerInterval(), 33);
    // No onClose was set, so showOver() has supplied one; the Esc key then exercises it.
    ASSERT_TRUE (page.onClose != nullptr);

    // The closing it fills in hides the page and stops the clock.
    page.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (page.isVisible());
    EXPECT_FALSE (page.isTimerRunning());

    // Reopened after scrolling and a while of animation, with something put in front of it.
    page.scroll = 40.0f;
    page.clock = 7.0f;
    // Puts the sibling on top, at the last child index, so that the page has something to come in
    // front of.
    sibling.toFront (false);
    ASSERT_EQ (host.getChildComponent (1), &sibling);
    page.showOver (host);
    // Still two children, so showing the page again moved it rather than adding it twice.
    EXPECT_EQ (host.getNumChildComponents(), 2);
    EXPECT_EQ (host.getChildComponent (1), &page) << "the page comes to the front";
    EXPECT_EQ (page.scroll, 0.0f);
    EXPECT_EQ (page.clock, 0.0f);
    EXPECT_EQ (page.getTimerInterval(), 33);
    EXPECT_TRUE (page.isVisible());

    // An owner's own closing is kept.
    int closes = 0;
    // Replaces the closing that showOver() supplied. The next showOver() must fill in its own only
    // when there is none, so the click reaches this counter and the page is not hidden.
    page.onClose = [&] { ++closes; };
    page.showOver (host);
    mouse::click (page, { 500.0f, 400.0f });
    EXPECT_EQ (closes, 1);
    EXPECT_TRUE (page.isVisible()) << "the owner's closing decides what happens";

    // The host is local and goes away before the page, which belongs to the fixture, so the page
    // is detached first.
    host.removeChildComponent (&page);
}

TEST_F (ThanksPage, TakesTheKeyboardFocusWhenShownInAWindow)
{
    juce::Component host;
    host.setSize (1000, 864);
    // Keyboard focus needs a component that is showing in a window, so the host is placed in one
    // before the page is shown.
    HeadlessWindow window (host);

    page.showOver (host);
    // false asks about the page itself, not about its children.
    EXPECT_TRUE (page.hasKeyboardFocus (false));
    host.removeChildComponent (&page);
}

TEST_F (ThanksPage, ClockCountsTimerPeriodsAndHalvesTheRateAfterThreeSeconds)
{
    juce::Component host;
    host.setSize (1000, 864);
    page.showOver (host);

    // The callback is called by hand, so 90 ticks take no real time. They come to 90 * 0.033 =
    // 2.97 s, still under the three seconds, and the interval stays at 33.
    for (int tick = 1; tick <= 90; ++tick)
        page.timerCallback();
    EXPECT_NEAR (page.clock, 90 * 0.033f, 1e-4f);
    EXPECT_EQ (page.getTimerInterval(), 33);

    page.timerCallback(); // 3.003 s
    EXPECT_EQ (page.getTimerInterval(), 66);

    // The tick that crossed three seconds still added 0.033; this one adds the new 0.066, giving
    // 3.069. Counting the period in use keeps the fade at the same speed although it ticks half as
    // often.
    page.timerCallback();
    EXPECT_NEAR (page.clock, 91 * 0.033f + 0.066f, 1e-4f);
    EXPECT_EQ (page.getTimerInterval(), 66);

    page.showOver (host);
    EXPECT_EQ (page.getTimerInterval(), 33);
    host.removeChildComponent (&page);
}

TEST_F (ThanksPage, ItemsFadeInOneAfterAnotherFromTheTitleOn)
{
    // Nothing but the surface before the first item's turn.
    const auto empty = paintAt (0.25f, false);
    EXPECT_FALSE (differ (paintAt (0.25f), empty));

    // At 0.61 s items up to order 14 show; from order 20 on they have not begun.
    const float clock = 0.61f;
    // Both pictures use the same clock, so the light on the surface is the same and a difference
    // comes from the items.
    const auto with = paintAt (clock);
    const auto without = paintAt (clock, false);

    for (size_t i = 0; i < page.items.size(); ++i)
    {
        SCOPED_TRACE (page.items[i].text);
        // Takes two rows off the top and bottom, since neighbouring items can touch, as the title
        // and its note do.
        const auto area = page.items[i].bounds.toNearestInt().reduced (0, 2);
        const bool drawn = differ (with.getClippedImage (area), without.getClippedImage (area), 2);

        // Orders 15 to 20 are left out: near their start they may be too faint to tell.
        if (i <= 14)
        {
            EXPECT_TRUE (drawn);
        }
        else if (i >= 21)
        {
            EXPECT_FALSE (drawn);
        }
    }

    // The title is fully shown 0.6 s after it began (0.85 s) and no brighter later.
    const auto title = page.items[0].bounds.toNearestInt();
    const auto brightest = [&] (float t)
    {
        const auto image = paintAt (t);
        int best = 0;
        for (int y = title.getY(); y < title.getBottom(); ++y)
            for (int x = title.getX(); x < title.getRight(); ++x)
                best = std::max (best, level (image.getPixelAt (x, y)));
        return best;
    };

    // 0.55 s is half-way through the title's fade, which begins at 0.25 s and lasts 0.6 s, so it
    // must be clearly darker than at its end.
    EXPECT_LT (brightest (0.55f), brightest (0.85f) - 20);
    EXPECT_NEAR (brightest (0.85f), brightest (0.95f), 4);
}

TEST_F (ThanksPage, HoveredNameIsFoundThroughTheScrollAndDrawnBrighter)
{
    // A low page makes the content overflow, so that a scroll of 100 is a real position.
    page.setSize (1000, 300);
    page.scroll = 100.0f;
    const auto names = itemsOf (page, Page::Style::name);

    // A name that is on screen once scrolled.
    size_t target = names.front();
    for (auto i : names)
        if (page.items[i].bounds.getY() > 150.0f)
        {
            target = i;
            break;
        }

    // Bounds are in content coordinates, so the mouse position is the bounds less the scroll: a
    // centre at y = 180 is pointed at with y = 80.
    const auto centre = page.items[target].bounds.getCentre();
    page.mouseMove (mouse::event (page, centre.translated (0.0f, -100.0f), {}, {}));
    EXPECT_EQ (page.hovered, static_cast<int> (target));

    // Left and top edges belong to the name, right and bottom ones do not.
    const auto b = page.items[target].bounds.translated (0.0f, -100.0f);
    page.mouseMove (mouse::event (page, b.getTopLeft(), {}, {}));
    EXPECT_EQ (page.hovered, static_cast<int> (target));
    // The point on the right edge is already outside. It could belong to another item, so the
    // check is only that this one is not hovered.
    page.mouseMove (mouse::event (page, { b.getRight(), b.getCentreY() }, {}, {}));
    EXPECT_NE (page.hovered, static_cast<int> (target));

    // Unscrolled coordinates miss it; a title line is no name.
    page.mouseMove (mouse::event (page, centre, {}, {}));
    EXPECT_NE (page.hovered, static_cast<int> (target));
    page.scroll = 0.0f;
    // Back at scroll 0 the two coordinate systems agree. -1 stands for nothing hovered, since the
    // value is otherwise an index into the items.
    page.mouseMove (mouse::event (page, page.items[0].bounds.getCentre(), {}, {}));
    EXPECT_EQ (page.hovered, -1);

    // Drawn brighter while hovered.
    page.mouseMove (mouse::event (page, page.items[target].bounds.getCentre(), {}, {}));
    ASSERT_EQ (page.hovered, static_cast<int> (target));
    const auto area = page.items[target].bounds.toNearestInt();
    // Both pictures are taken at 5 s and differ only in the hover, which paintAt() leaves as it
    // is.
    const auto hot = paintAt (5.0f).getClippedImage (area);
    page.mouseExit (mouse::event (page, { -1.0f, -1.0f }, {}, {}));
    EXPECT_EQ (page.hovered, -1);
    const auto cold = paintAt (5.0f).getClippedImage (area);

    const auto brightest = [] (const juce::Image& image)
    {
        int best = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                best = std::max (best, level (image.getPixelAt (x, y)));
        return best;
    };
    EXPECT_GT (brightest (hot), brightest (cold) + 12);
}

TEST_F (ThanksPage, PaintsItsOwnFixedSurfaceWithSeamsAndRuledHeadingsInEitherSkin)
{
    juce::Image images[2];
    for (auto skin : { vesk::tolvane::Skin::vesk, vesk::tolvane::Skin::noche })
    {
        ScopedSkin scoped (skin);
        // The skins have the values 0 and 1, so they can index the pair of pictures.
        images[static_cast<int> (skin)] = paintAt (5.0f);
    }
    EXPECT_FALSE (differ (images[0], images[1])) << "the skin plays no part";

    const auto& image = images[0];
    EXPECT_TRUE (near (image.getPixelAt (2, 0), juce::Colour (0xff161615), 1)) << "the top, out of the light";
    EXPECT_TRUE (near (image.getPixelAt (2, 863), juce::Colour (0xff0c0c0b), 1)) << "the bottom";

    // Seams: dark at a quarter, a half and three quarters, a faint light line beside each.
    const auto empty = paintAt (5.0f, false);
    for (int x : { 250, 500, 750 })
    {
        SCOPED_TRACE (x);
        for (int y : { 5, 860 })
        {
            // The pixel three to the left serves as plain surface: near enough to get the same
            // light, and clear of the seam.
            EXPECT_LT (level (empty.getPixelAt (x, y)), level (empty.getPixelAt (x - 3, y)) - 4);
            EXPECT_GT (level (empty.getPixelAt (x + 1, y)), level (empty.getPixelAt (x - 3, y)));
        }
    }

    // A short rule 18 pixels either side of each heading's text, and none beside a name.
    for (size_t i = 0; i < page.items.size(); ++i)
    {
        const auto& item = page.items[i];
        // The rules are placed by the width of the text, so it is measured with the item's own
        // font.
        const float tw = vesk::compat::stringWidth (item.font, item.text);
        const float cx = item.bounds.getCentreX();
        const int y = static_cast<int> (item.bounds.getCentreY());
        // The window starts 64 left of the text and ends 28 left of it, which keeps it clear of
        // the letters. For a centre of 500 and a text 60 wide it covers 406 to 441, and the one on
        // the right 558 to 593.
        const juce::Rectangle<int> leftRule (static_cast<int> (cx - tw / 2.0f - 64.0f), y - 1, 36, 3);
        const juce::Rectangle<int> rightRule (static_cast<int> (cx + tw / 2.0f + 28.0f), y - 1, 36, 3);

        if (item.style == Page::Style::heading)
        {
            SCOPED_TRACE (item.text);
            // The window is 36 x 3, so a rule one pixel high gives up to 36 brighter pixels and
            // more than 30 must be found. Brighter is measured against the bare surface at the
            // same height.
            EXPECT_GT (countPixels (image, leftRule, [&] (juce::Colour c) { return c.getRed() > empty.getPixelAt (leftRule.getX(), y).getRed() + 8; }), 30);
            EXPECT_GT (countPixels (image, rightRule, [&] (juce::Colour c) { return c.getRed() > empty.getPixelAt (rightRule.getX(), y).getRed() + 8; }), 30);
        }
    }
}

TEST_F (ThanksPage, FooterAppearsAfterASecondAndAHalfAndOffersScrollOnlyWhenNeeded)
{
    // The light stands at the same place at t and at pi / 0.07 - t, so two
    // paints of the bare surface differ only by the footer.
    const auto footerInk = [&] (int height)
    {
        page.setSize (1000, height);
        const float t = 1.5f;
        const auto before = paintAt (t, false);
        // pi / 0.07 is about 44.88, so the second picture is taken at about 43.38 s, when the
        // footer is long since shown, while at 1.5 s it has not begun.
        const auto after = paintAt (juce::MathConstants<float>::pi / 0.07f - t, false);
        const juce::Rectangle<int> band (0, height - 24, 1000, 16);
        // The range starts inverted, so if no pixel differs the caller's check that first is below
        // second fails.
        int from = 1000, to = -1;

        for (int y = band.getY(); y < band.getBottom(); ++y)
            for (int x = 0; x < 1000; ++x)
                if (! near (before.getPixelAt (x, y), after.getPixelAt (x, y), 4))
                {
                    from = std::min (from, x);
                    to = std::max (to, x);
                }

        // Guards the method itself: if the light did not match in the two pictures, the surface
        // above the band would differ as well.
        EXPECT_FALSE (differ (before.getClippedImage ({ 0, 0, 1000, height - 24 }),
                              after.getClippedImage ({ 0, 0, 1000, height - 24 }), 2))
            << "nothing but the footer changes";
        return std::pair<int, int> (from, to);
    };

    const auto fits = footerInk (3000);
    const auto scrolls = footerInk (300);
    ASSERT_LT (fits.first, fits.second);
    ASSERT_LT (scrolls.first, scrolls.second);
    EXPECT_NEAR ((fits.first + fits.second) / 2.0, 500.0, 3.0);
    EXPECT_NEAR ((scrolls.first + scrolls.second) / 2.0, 500.0, 3.0);
    // The longer line has to be more than half as wide again: if the short one spans 140 pixels,
    // the long one must exceed 210.
    EXPECT_GT (scrolls.second - scrolls.first, (fits.second - fits.first) * 3 / 2) << "SCROLL = MOVE before the rest";
}

// The footer fits the page's bottom strip on the canvas and on narrower
// pages; too narrow for both, it still says how to close.
TEST_F (ThanksPage, FooterFitsItsStripAndKeepsTheCloseHint)
{
    for (const int width : { 1000, 400, 200, 120 })
    {
        for (const int height : { 3000, 864, 300 })
        {
            page.setSize (width, height);
            // The line is built inside the lambda, so it is made afresh from the page's current
            // size whenever the check asks for it.
            expectLinesFit ([this] { return std::vector<vesk::legible::Line> { page.footerLine() }; },
                            juce::String (width) + " x " + juce::String (height));
            // At a width of 120 the line must still fit, but the full closing hint is not
            // demanded.
            if (width >= 200)
            {
                EXPECT_TRUE (vesk::legible::set (page.footerLine()).text.endsWith ("CLICK OR ESC = CLOSE"));
            }
        }
    }

    page.setSize (1000, 300);
    EXPECT_EQ (vesk::legible::set (page.footerLine()).text, "SCROLL = MOVE   CLICK OR ESC = CLOSE");
}
}
} // namespace thanks_page_test
}
