/*
 * Exercises the dock that picks parts by chip and rolls them by an amount. Most tests build one
 * through makeDock, change it by state string, direct call, key or simulated click, and read the
 * outcome from getState, the child components or counters in the callbacks. The layout tests pin
 * exact pixel positions for a wide and a narrow dock, and the picture tests render it under a skin
 * and look for ink in areas worked out from those positions. The order of the chip names is shared
 * by all of this, since picks are reported in chip order and tests address chips by index.
 */
#include "tests/ui/support/BothSkins.h"
#include "tests/ui/support/ComponentTester.h"
#include "tests/ui/support/DockChips.h"
#include "tests/ui/support/LinesFit.h"
#include "ui/Legible.h"
#include "ui/RandomDock.h"
#include "ui/Skin.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
namespace random_dock_test
{
namespace
{
using vesk::tolvane::getPalette;
using vesk::tolvane::Palette;
using vesk::tolvane::Skin;
using vesk::tolvane::ui::RandomDock;
using namespace vesk::test;

// The order counts: chipButtons[0] is THREAD and chipButtons[3] is COLOR, and states and rolls
// list their names in this order however they were picked.
const juce::StringArray parts { "THREAD", "DROPS", "KEYS", "COLOR", "ECHO", "SPACE", "MIXER", "LFO" };

std::vector<RandomDock::Chip> chipsOf (const juce::StringArray& names)
{
    std::vector<RandomDock::Chip> chips;
    for (const auto& name : names)
        chips.push_back ({ name, "Change " + name });
    return chips;
}

// Tests reach these by index: 0 is ALL, which holds the full list of parts, and 1 is SOUND with
// three of them.
std::vector<RandomDock::Quick> quicks()
{
    return { { "ALL", parts }, { "SOUND", { "COLOR", "ECHO", "SPACE" } } };
}

// The size is set here so that the children have their places before a test clicks or measures
// them. 600 by 176 gives the wide layout, and THREAD and DROPS are the initial pick that many
// expected states start from.
std::unique_ptr<RandomDock> makeDock (RandomDock::Words words = {}, const juce::StringArray& chipNames = parts)
{
    auto dock = std::make_unique<RandomDock> (chipsOf (chipNames), quicks(), juce::StringArray { "THREAD", "DROPS" },
                                              std::move (words));
    dock->setSize (600, 176);
    return dock;
}

//==============================================================================
TEST (RandomDock, NewDockTicksTheInitialPickAtTheDefaultAmount)
{
    const auto dock = makeDock();
    // A state is the amount, a bar, then the ticked names parted by spaces.
    EXPECT_EQ (dock->getState(), "60|THREAD DROPS");
    EXPECT_TRUE (dock->rollButton.isEnabled());
    EXPECT_TRUE (dock->rollButton.getToggleState());
    EXPECT_EQ (dock->rollButton.getButtonText(), "ROLL");
    EXPECT_FALSE (dock->originalButton.isVisible());
    EXPECT_TRUE (dock->amount.isVisible());
    EXPECT_EQ (dock->originalState, 0);
    EXPECT_EQ (dock->chipButtons[3]->getTooltip(), "Change COLOR");
}

// The result of a roll of every part, with its aside, and a reset's result fit
// the strip beside the buttons, the ORIGINAL key shown or not.
TEST (RandomDock, TheResultLineFitsBesideTheButtons)
{
    const auto dock = makeDock();
    // Holds the dock by reference and asks for the line on each call, so one lambda serves for
    // each note set below.
    const auto line = [&dock] { return std::vector<vesk::legible::Line> { dock->bottomLine() }; };
    expectLinesFit (line, "hint");

    dock->note = "RANDOM  " + parts.joinIntoString (" ")
               + "   (SOURCE, KEYS ON / OFF, MIX, DRY, VOLUME, ESCARCHA, TEMPO AND ONDREL NEVER CHANGE)";
    expectLinesFit (line, "rolled");

    // Showing ORIGINAL shortens the line: the leftmost button then starts at x 316 instead of 414.
    // The reset note further down is measured in this tighter space too.
    dock->setOriginal (true, false);
    expectLinesFit (line, "rolled, with ORIGINAL");

    dock->note = "RESET  " + parts.joinIntoString (" ") + " SHORES  (UNDO takes it back)";
    expectLinesFit (line, "reset");
}

TEST (RandomDock, StateStringsAreReadLeniently)
{
    struct Case
    {
        juce::String text;
        juce::String state; // getState afterwards
        bool canRoll;
    };

    // A text with a bar replaces both amount and ticks; one without a bar changes nothing. The
    // amount is held to 0..100, so 250 becomes 100 and -7 becomes 0, and unknown names are
    // dropped. Rolling depends on the ticks alone: "0|THREAD" can roll, "33|" cannot.
    const Case cases[] {
        { "250|LFO  ECHO", "100|ECHO LFO", true },    // clamped; the empty word names nothing
        { "abc|THREAD", "0|THREAD", true },           // not a number reads as 0
        { "abc|thread", "0|", false },                // names are case-sensitive
        { "  +42xyz|DROPS KEYS NOPE", "42|DROPS KEYS", true },
        { "-7|", "0|", false },
        { "99999999999999999999999|MIXER", "100|MIXER", true },
        { "33|SPACE|COLOR", "33|", false },           // only the first bar splits: "SPACE|COLOR" is one word
        { "60", "60|THREAD DROPS", true },            // no bar: ignored
        { "", "60|THREAD DROPS", true },
        { "LFO ECHO", "60|THREAD DROPS", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        // A new dock for each case, so that an ignored text shows the initial state and not what
        // the case before it left behind.
        const auto dock = makeDock();
        dock->setState (c.text);
        EXPECT_EQ (dock->getState(), c.state);
        EXPECT_EQ (dock->rollButton.isEnabled(), c.canRoll);
    }

    // Round trip into a fresh dock.
    const auto first = makeDock();
    first->setState ("17|KEYS LFO");
    const auto second = makeDock();
    second->setState (first->getState());
    EXPECT_EQ (second->getState(), "17|KEYS LFO");
    // The slider has to follow the state as well, not just the string that is read back.
    EXPECT_EQ (second->amount.getValue(), 17.0);
}

TEST (RandomDock, RollReportsTickedChipsInChipOrderAndTheAmount)
{
    const auto dock = makeDock();
    std::vector<std::pair<juce::StringArray, float>> rolls;

    dock->roll(); // no callback yet: skipped
    dock->onRoll = [&rolls] (const juce::StringArray& names, float amount) { rolls.push_back ({ names, amount }); };

    // Picked out of order and with a name that no chip has: the roll below reports COLOR before
    // LFO and leaves the third out.
    dock->pick ({ "LFO", "COLOR", "nothing" });
    dock->amount.setValue (35.0);
    dock->roll();

    ASSERT_EQ (rolls.size(), 1u);
    EXPECT_EQ (rolls[0].first, (juce::StringArray { "COLOR", "LFO" }));
    // The slider counts in percent, but the callback gets a fraction: 35 arrives as 0.35.
    EXPECT_FLOAT_EQ (rolls[0].second, 0.35f);

    dock->pick ({});
    EXPECT_FALSE (dock->rollButton.isEnabled());
    dock->roll();
    EXPECT_EQ (rolls.size(), 1u) << "nothing ticked: no roll";
}

// Clicks take the framework's whole road, so the chips toggle as a user sees them.
TEST (RandomDock, ClickingChipsAndQuicksTicksAndEnablesTheAction)
{
    auto dock = makeDock();
    int rolls = 0;
    dock->onRoll = [&rolls] (const juce::StringArray&, float) { ++rolls; };
    HeadlessWindow window (*dock);

    // A child's bounds are relative to its parent, so these centres are already in the dock's
    // coordinates, which is where the clicks are aimed.
    const auto centreOf = [] (const juce::Component& c) { return c.getBounds().getCentre().toFloat(); };

    window.click (centreOf (*dock->chipButtons[0])); // THREAD off
    EXPECT_EQ (ticked (*dock), juce::StringArray { "DROPS" });
    EXPECT_TRUE (dock->rollButton.isEnabled());

    window.click (centreOf (*dock->chipButtons[1])); // DROPS off: the last one
    EXPECT_TRUE (ticked (*dock).isEmpty());
    EXPECT_FALSE (dock->rollButton.isEnabled());
    // Return is still used up with nothing ticked, but it must not roll; the counter is checked
    // after the click on the disabled button, so it covers both.
    EXPECT_TRUE (dock->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    window.click (centreOf (dock->rollButton));
    EXPECT_EQ (rolls, 0);

    // Clicked while nothing is ticked, so this quick pick alone has to turn the roll button on
    // again.
    window.click (centreOf (*dock->quickButtons[1].first)); // SOUND
    EXPECT_EQ (ticked (*dock), (juce::StringArray { "COLOR", "ECHO", "SPACE" }));
    EXPECT_TRUE (dock->rollButton.isEnabled());

    window.click (centreOf (dock->rollButton));
    EXPECT_EQ (rolls, 1);

    window.click (centreOf (*dock->quickButtons[0].first)); // ALL
    EXPECT_EQ (ticked (*dock), parts);
}

TEST (RandomDock, QuickTooltipsNameTheirChips)
{
    const auto dock = makeDock();
    // The quick pick that holds all the chips gets a general tip; the other lists its names,
    // parted by commas.
    EXPECT_EQ (dock->quickButtons[0].first->getTooltip(), "Tick everything");
    EXPECT_EQ (dock->quickButtons[1].first->getTooltip(), "Tick COLOR, ECHO, SPACE");
    EXPECT_EQ (dock->quickButtons[1].second, (juce::StringArray { "COLOR", "ECHO", "SPACE" }));
}

TEST (RandomDock, KeysCloseAndRollOnlyWithoutModifiers)
{
    auto dock = makeDock();
    const juce::KeyPress esc (juce::KeyPress::escapeKey);
    const juce::KeyPress shiftEsc (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0);
    const juce::KeyPress ret (juce::KeyPress::returnKey);
    const juce::KeyPress altRet (juce::KeyPress::returnKey, juce::ModifierKeys::altModifier, 0);

    EXPECT_TRUE (dock->keyPressed (esc)) << "used even with no close callback";
    EXPECT_TRUE (dock->keyPressed (ret)) << "used even with no roll callback";

    int closes = 0, rolls = 0;
    dock->onClose = [&closes] { ++closes; };
    dock->onRoll = [&rolls] (const juce::StringArray&, float) { ++rolls; };

    // In JUCE, returning false passes the key on to the parent components, so a modified Escape or
    // Return stays free for others, as does a plain letter.
    EXPECT_FALSE (dock->keyPressed (shiftEsc));
    EXPECT_FALSE (dock->keyPressed (altRet));
    EXPECT_FALSE (dock->keyPressed (juce::KeyPress ('r')));
    EXPECT_EQ (closes + rolls, 0);

    EXPECT_TRUE (dock->keyPressed (esc));
    EXPECT_TRUE (dock->keyPressed (ret));
    EXPECT_EQ (closes, 1);
    EXPECT_EQ (rolls, 1);
}

TEST (RandomDock, AmountWordChangesAtItsThresholds)
{
    // Pairs on either side of each threshold: a word starts at 25, 50 and 80 exactly, and 24, 49
    // and 79 still carry the one before.
    const std::pair<double, const char*> cases[] {
        { 0, "SUBTLE" }, { 24, "SUBTLE" }, { 25, "MILD" }, { 49, "MILD" },
        { 50, "BOLD" },  { 79, "BOLD" },   { 80, "WILD" }, { 100, "WILD" },
    };

    for (const auto& [value, word] : cases)
        EXPECT_EQ (RandomDock::amountWord (value), word) << value;
}

TEST (RandomDock, OriginalButtonFollowsItsArguments)
{
    auto dock = makeDock();
    int originals = 0;
    dock->onOriginal = [&originals] { ++originals; };

    dock->setOriginal (true, false);
    EXPECT_TRUE (dock->originalButton.isVisible());
    EXPECT_EQ (dock->originalButton.getButtonText(), "ORIGINAL");
    EXPECT_FALSE (dock->originalButton.getToggleState());
    // Worked out from the right edge: margin 16, roll button 88, gap 6, close button 76, gap 6,
    // then the button's own 92, which gives x 316.
    EXPECT_EQ (dock->originalButton.getBounds(), juce::Rectangle<int> (600 - 16 - 88 - 6 - 76 - 6 - 92, 140, 92, 24));
    EXPECT_TRUE (dock->originalButton.getTooltip().startsWith ("ORIGINAL: the sound you had before you rolled"));

    dock->setOriginal (true, true);
    EXPECT_EQ (dock->originalButton.getButtonText(), "BACK TO RANDOM");
    EXPECT_TRUE (dock->originalButton.getToggleState());
    // The longer label needs 128 pixels. The right edge stays at 408, so the button grows to the
    // left and starts at x 280.
    EXPECT_EQ (dock->originalButton.getBounds(), juce::Rectangle<int> (600 - 16 - 88 - 6 - 76 - 6 - 128, 140, 128, 24));
    EXPECT_EQ (dock->originalButton.getTooltip(), "BACK TO RANDOM: the last roll again (one undo step)");
    // A new dock has 0 here; both arguments true give 3. The repeated call below, with the same
    // arguments, has to leave the layout alone.
    EXPECT_EQ (dock->originalState, 3);

    // The same arguments again cost nothing: not even a new layout.
    dock->originalButton.setBounds (0, 0, 5, 5);
    // The odd 5 by 5 bounds act as a marker: a new layout would overwrite them.
    dock->setOriginal (true, true);
    EXPECT_EQ (dock->originalButton.getBounds(), juce::Rectangle<int> (0, 0, 5, 5));

    {
        HeadlessWindow window (*dock);
        // Puts the button back in its real place after the marker bounds, so that the click lands
        // on it. The inner block ends the window before the dock is checked further.
        dock->resized();
        window.click (dock->originalButton.getBounds().getCentre().toFloat());
    }
    EXPECT_EQ (originals, 1);
    EXPECT_TRUE (dock->originalButton.getToggleState()) << "only the owner flips it";

    // The first argument decides whether the button shows: it hides although the second is still
    // true.
    dock->setOriginal (false, true);
    EXPECT_FALSE (dock->originalButton.isVisible());
}

//==============================================================================
TEST (RandomDockLayout, WideDockGivesSevenChipsARowAndPlacesTheBottomButtons)
{
    const auto dock = makeDock ({}, { "THREAD", "DROPS", "KEYS", "COLOR", "ECHO", "SPACE", "MIXER", "LFO", "SHORES" });
    dock->setSize (600, 176);

    // The margins of 16 leave 568 pixels: seven chips of 76 and six gaps of 6 are 532 + 36 = 568.
    // Chips therefore start 82 apart, and the eighth begins a second row at y 38 + 24 + 6 = 68.
    EXPECT_EQ (dock->chipButtons[0]->getBounds(), juce::Rectangle<int> (16, 38, 76, 24));
    EXPECT_EQ (dock->chipButtons[1]->getBounds(), juce::Rectangle<int> (98, 38, 76, 24));
    EXPECT_EQ (dock->chipButtons[6]->getBounds(), juce::Rectangle<int> (508, 38, 76, 24));
    EXPECT_EQ (dock->chipButtons[7]->getBounds(), juce::Rectangle<int> (16, 68, 76, 24));
    EXPECT_EQ (dock->chipButtons[8]->getBounds(), juce::Rectangle<int> (98, 68, 76, 24));

    // Below the second chip row: its top, the chip height, the usual gap of 6 and 4 more, which
    // makes 102.
    const auto quickY = 68 + 24 + 6 + 4;
    const auto& all = *dock->quickButtons[0].first;
    const auto& sound = *dock->quickButtons[1].first;
    EXPECT_EQ (all.getPosition(), juce::Point<int> (16, quickY));
    EXPECT_EQ (sound.getPosition(), juce::Point<int> (all.getRight() + 6, quickY));
    EXPECT_EQ (all.getWidth(), 66) << "a short label keeps the wide minimum";
    EXPECT_GE (sound.getWidth(), 66);
    EXPECT_EQ (all.getHeight(), 24);
    EXPECT_TRUE (dock->wide);
    // The extra 70 after the gap is where the wide dock draws the slider's label; the picture test
    // looks for it 64 pixels left of the slider.
    EXPECT_EQ (dock->amount.getBounds(), juce::Rectangle<int> (sound.getRight() + 6 + 70, quickY, 160, 24));

    // Placed from the right: 600 - 16 - 88 = 496 for the roll button, then 496 - 6 - 76 = 414 for
    // the close button.
    EXPECT_EQ (dock->rollButton.getBounds(), juce::Rectangle<int> (496, 140, 88, 24));
    EXPECT_EQ (dock->closeButton.getBounds(), juce::Rectangle<int> (414, 140, 76, 24));
}

TEST (RandomDockLayout, NarrowDockShrinksQuicksAndTucksTheSlider)
{
    const auto dock = makeDock();
    dock->setSize (500, 206);

    // 468 wide: six chips of 73 a row.
    EXPECT_EQ (dock->chipButtons[5]->getBounds(), juce::Rectangle<int> (16 + 5 * 79, 38, 73, 24));
    EXPECT_EQ (dock->chipButtons[6]->getBounds(), juce::Rectangle<int> (16, 68, 73, 24));

    EXPECT_FALSE (dock->wide);
    EXPECT_EQ (dock->quickButtons[0].first->getWidth(), 56) << "a short label keeps the narrow minimum";
    const auto& sound = *dock->quickButtons[1].first;
    // A gap of 4 takes the place of the wide dock's 70, as no label is drawn here. The slider
    // keeps 160 pixels until fewer than 96 would be left to its right, which happens once it
    // starts beyond x 244.
    EXPECT_EQ (dock->amount.getX(), sound.getRight() + 6 + 4);
    EXPECT_EQ (dock->amount.getWidth(), std::min (160, 500 - dock->amount.getX() - 96));
}

TEST (RandomDockLayout, TinyDockStaysInOnePiece)
{
    const auto dock = makeDock();

    // These sizes are smaller than the fixed parts: at 20 wide, the two margins of 16 alone give
    // 20 - 32 = -12. No child may end up with a negative size from such sums.
    for (const auto& [w, h] : { std::pair { 0, 0 }, { 20, 10 }, { 120, 40 } })
    {
        dock->setSize (w, h);
        for (auto* child : dock->getChildren())
        {
            EXPECT_GE (child->getWidth(), 0);
            EXPECT_GE (child->getHeight(), 0);
        }
        render (*dock); // paints without tripping over negative boxes
    }
}

//==============================================================================
class RandomDockPicture : public ::testing::TestWithParam<Skin>
{
protected:
    // The skin is set before the look-and-feel member is built, by declaration order.
    RandomDockPicture() : skin (GetParam()), p (getPalette (GetParam())) {}

    ScopedSkin skin;
    ScopedLookAndFeel installed;
    const Palette& p;
};

TEST_P (RandomDockPicture, AmountLabelShowsOnlyOnAWideDock)
{
    const auto dock = makeDock();
    const auto picture = render (*dock, p.background);
    const auto slot = dock->amount.getBounds();
    // The label is 58 wide and ends 6 pixels before the slider; the readout starts 8 pixels after
    // it.
    const juce::Rectangle<int> label (slot.getX() - 64, slot.getY(), 58, slot.getHeight());
    const juce::Rectangle<int> readout (slot.getRight() + 8, slot.getY(), 90, slot.getHeight());
    // The ground is read from the picture itself, at an empty spot just left of the label, so the
    // ink tests do not depend on how the dock mixes its background.
    const auto ground = picture.getPixelAt (label.getX() - 2, label.getY() + 2);

    EXPECT_GT (countInk (picture, label, ground), 20);
    EXPECT_TRUE (inkIs (picture, label, ground, vesk::legible::reach (p.dim, p.panel, 5.0f), 0.6f, 12));
    EXPECT_GT (countInk (picture, readout, ground), 40);
    EXPECT_TRUE (inkIs (picture, readout, ground, p.text, 0.6f, 12));

    // Narrow and without quick picks, the slider starts at x 20: a label would
    // end at x 14, right at the dock's left edge.
    RandomDock narrowDock (chipsOf (parts), {}, { "THREAD" }, {});
    narrowDock.setSize (500, 206);
    const auto narrow = render (narrowDock, p.background);
    const auto tucked = narrowDock.amount.getBounds();
    // The strip searched below is placed for a slider at x 20, so any other position ends the test
    // here. It spans x 3 to 15, which takes in the x 14 where a label would end.
    ASSERT_EQ (tucked.getX(), 20);
    const auto narrowGround = narrow.getPixelAt (8, tucked.getY() - 2);
    EXPECT_EQ (countInk (narrow, { 3, tucked.getY() + 3, 12, tucked.getHeight() - 6 }, narrowGround), 0);

    // The readout tracks the slider.
    dock->setSize (600, 176);
    const auto at60 = render (*dock, p.background);
    dock->amount.setValue (80.0);
    EXPECT_TRUE (differ (at60, render (*dock, p.background), 8));
}

TEST_P (RandomDockPicture, NoteReplacesTheHintAndStopsShortOfTheButtons)
{
    const auto dock = makeDock();
    // Shows the wider of the two button labels, the case with the least room: the button starts at
    // x 280, so the line spans 16 to 268 and a gap of 12 remains.
    dock->setOriginal (true, true);
    const auto line = juce::Rectangle<int> (16, 140, dock->originalButton.getX() - 28, 24);
    EXPECT_EQ (line.getRight(), dock->originalButton.getX() - 12);

    const auto withHint = render (*dock, p.background);
    // Sampled inside that gap, at x 272, which neither the line nor the button should reach.
    const auto ground = withHint.getPixelAt (line.getRight() + 4, line.getY() + 2);
    EXPECT_GT (countInk (withHint, line, ground), 40);
    EXPECT_TRUE (inkIs (withHint, line, ground, vesk::legible::reach (p.dim, p.panel, 5.0f), 0.6f, 12));

    // Longer than the line on purpose, so that it would run into the gap if it were not cut. A
    // note is drawn in text colour at 80 percent (0xcc is 204 of 255), unlike the hint, which uses
    // dim passed through legible::reach.
    dock->note = "ROLLED  |  THREAD DROPS KEYS COLOR ECHO SPACE MIXER LFO AND A GREAT DEAL MORE THAN FITS IN THE LINE";
    const auto withNote = render (*dock, p.background);
    EXPECT_TRUE (inkIs (withNote, line, ground, over (p.text.withAlpha (static_cast<juce::uint8> (0xcc)), ground), 0.6f, 12));
    EXPECT_EQ (countInk (withNote, { line.getRight(), line.getY(), 12, 24 }, ground), 0) << "the gap before the button";
}

// Applies to the picture tests alone; the plain TEST cases above and below take no skin parameter
// and run once.
INSTANTIATE_TEST_SUITE_P (BothSkins, RandomDockPicture, bothSkins(), skinName);

TEST (RandomDock, ResetChooserWordsHideTheAmount)
{
    // Fields not set here keep their defaults, which is why the close button's tip is compared
    // with that of a default Words.
    RandomDock::Words words;
    words.title = "RESET";
    words.roll = "RESET";
    words.hint = "TICK WHAT GOES BACK TO ITS DEFAULT";
    words.showAmount = false;

    const auto dock = makeDock (words);
    EXPECT_FALSE (dock->amount.isVisible());
    EXPECT_EQ (dock->rollButton.getButtonText(), "RESET");
    EXPECT_EQ (dock->closeButton.getTooltip(), RandomDock::Words().closeTip);
    EXPECT_EQ (dock->getState(), "60|THREAD DROPS") << "the amount still travels in the state";
}
}
} // namespace random_dock_test
}
