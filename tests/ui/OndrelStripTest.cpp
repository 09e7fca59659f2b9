/*
 * Checks an OndrelStrip from outside and within: mouse presses, drags and menu results go in, and
 * parameter values, host gestures, undo labels, status lines and rendered pixels are read back.
 * StripFixture joins a strip to a real processor and collects what both report, and the press,
 * menu, name and picture tests build on it. A test first picks the line or the pad, since the
 * parameter and the size have to match before coordinates mean anything. Menus are tested in two
 * halves, first the items that are built, then the result id handed to takeShoreChoice. The tide
 * paths are plain functions and are tested without a strip.
 */
#include "engine/params/ParamIndex.h"
#include "engine/presets/FactoryPresets.h"
#include "processor/UserPresetFiles.h"
#include "processor/VeskTolvaneProcessor.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/support/BothSkins.h"
#include "tests/ui/support/ComponentTester.h"
#include "tests/ui/support/LinesFit.h"
#include "ui/HistoryPanel.h"
#include "ui/Legible.h"
#include "ui/LookAndFeel.h"
#include "ui/OndrelStrip.h"
#include "ui/OndrelStripGeometry.h"
#include "ui/OndrelStripMenu.h"
#include "ui/OndrelStripTide.h"
#include "ui/Skin.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
namespace ondrel_strip_test
{
namespace
{
using vesk::tolvane::getPalette;
using vesk::tolvane::Palette;
using vesk::tolvane::Skin;
using vesk::tolvane::ui::HistoryPanel;
using vesk::tolvane::ui::OndrelStrip;
namespace param = vesk::tolvane::param;
namespace ondrel = vesk::tolvane::ui::ondrel;
using namespace vesk::test;

// The cast picks the 8-bit overload of withAlpha, because an int fits that one and the float one
// equally well. An alpha of 0x2e is 46 of 255, about 18 %.
juce::Colour alpha (juce::Colour c, int a) { return c.withAlpha (static_cast<juce::uint8> (a)); }

// Whether a menu was open; closes it and lets it go, so the next check starts clean.
bool closeMenus()
{
    // The answer has to be taken before the pump, because after it the menus are gone and nothing
    // could tell whether one had been open.
    const bool any = juce::PopupMenu::dismissAllActiveMenus();
    pumpFor (std::chrono::milliseconds (60)); // dismissed menus hear their result and go
    return any;
}

// Records the change gestures the host would see.
struct GestureLog : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    // One is added because index 0 has no negative: parameter 0 logs 1 at its begin and -1 at its
    // end, so the two stay apart.
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { events.push_back (index + 1); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { events.push_back (-(index + 1)); }

    // The order of the entries matters as much as their values, since the tests compare the whole
    // list.
    std::vector<int> events; // parameter index + 1 at a begin, its negative at an end
};

// A fresh processor and strip per test: shores, parameters and the undo history start clean.
class StripFixture
{
protected:
    // Both listeners are in place before the parameters are set. These first changes notify the
    // host without a begin or an end, so the gesture log is still empty when a test starts.
    StripFixture()
    {
        strip.onSay = [this] (const juce::String& text) { said.add (text); };
        processor.addListener (&gestures);
        setValue (param::ondrelOn, 1.0f);
        setValue (param::ondrelRoute, 6.0f); // 8 SHORES
    }

    // The log is declared after the processor and the strip, so it is destroyed before them. A
    // strip that goes while dragging still ends its gestures, and without this line they would
    // reach a log that no longer exists.
    ~StripFixture() { processor.removeListener (&gestures); }

    // Takes a value in the parameter's own units and converts it to the 0..1 the host uses. For
    // the route the plain value is a choice index, where 0 means two shores and 6 means eight, so
    // the number of shores is the value plus 2.
    void setValue (int row, float plain)
    {
        auto* parameter = processor.params[(size_t) row];
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    }

    float value (int row) const { return processor.raw[(size_t) row]->load(); }

    void store (int slot, const juce::String& name)
    {
        // Works on a copy of all the shores and hands the whole set back, so the other slots keep
        // what they hold. The values come from the second factory preset, and callers choose the
        // name alone.
        auto shores = processor.shores;
        shores[(size_t) slot] = VeskTolvaneProcessor::Shore { name, vesk::tolvane::getFactoryPresets()[1].values };
        processor.putShores (shores);
    }

    // A row is a place in processor.params, while the log holds the index the host knows. Going
    // through getParameterIndex keeps the two comparable even if they differ.
    int begin (int row) const { return processor.params[(size_t) row]->getParameterIndex() + 1; }
    int end (int row) const { return -begin (row); }

    // The name given to the transaction that is open now, which can be read while a drag is still
    // running. newestLabel reads the step that the next undo would take back.
    juce::String pendingLabel() const { return HistoryPanel::labelOf (processor.undoManager.getCurrentTransactionName()); }
    juce::String newestLabel() const { return HistoryPanel::labelOf (processor.undoManager.getUndoDescription()); }

    // The parameter chooses the arrangement and the height has to suit it: 52 px for the line, 132
    // px for the pad. The width of 312 gives eight slots of 39 px.
    void useLine() { setValue (param::ondrelPad, 0.0f); strip.setSize (312, 52); }
    void usePad() { setValue (param::ondrelPad, 1.0f); strip.setSize (312, 132); }

    VeskTolvaneProcessor processor;
    OndrelStrip strip { processor };
    GestureLog gestures;
    juce::StringArray said;
};

// Joins the fixture to a plain gtest case. StripFixture doesn't derive from Test itself, so that
// the parameterised picture tests can share it without a second Test base.
class OndrelStripPresses : public StripFixture, public ::testing::Test
{
};

//==============================================================================
TEST_F (OndrelStripPresses, StartsIdleWithItsFixedTooltip)
{
    EXPECT_EQ (strip.processor, &processor);
    EXPECT_FALSE (strip.draggingFerry);
    EXPECT_FALSE (strip.draggingPuck);
    EXPECT_EQ (strip.getTooltip(),
               "THE SHORES. A is always the knobs. Click B .. H to take a preset (or the knobs as they are now) as a shore. "
               "Drag along the line to send the ferry between them: the sound crosses, the knobs never move. Shores live "
               "in the song, not in presets");

    // A strip without a status line is allowed, so code that posts a message has to check onSay
    // before it calls it.
    OndrelStrip silent { processor };
    EXPECT_FALSE (silent.onSay);
}

// Width 312: slot 39, route from 19.5 to 19.5 + (n - 1) * 39.
TEST_F (OndrelStripPresses, FerryPressJumpsToTheRoutePositionUnderThePointer)
{
    useLine();
    struct Case { float route; float x; float expected; };
    // The position is (x - 19.5) / ((n - 1) * 39), held to 0..1. With two shores x = 39 gives 19.5
    // / 39 = 0.5, with eight x = 156 gives 136.5 / 273 = 0.5, and with four x = 58.5 gives 39 /
    // 117, a third.
    const Case cases[] {
        { 0.0f, 5.0f, 0.0f },            // left of A's centre
        { 0.0f, 39.0f, 0.5f },           // halfway from A to B
        { 0.0f, 300.0f, 1.0f },          // beyond B on a route of two
        { 6.0f, 19.5f + 136.5f, 0.5f },  // halfway along all eight
        { 6.0f, 310.0f, 1.0f },
        { 2.0f, 19.5f + 39.0f, 1.0f / 3.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.route) + " " + juce::String (c.x));
        setValue (param::ondrelRoute, c.route);
        // A height of 45 is inside the route's band, which takes presses from y = 32 down. The
        // press alone moves the ferry, before any drag.
        mouse::press (strip, { c.x, 45.0f });
        EXPECT_TRUE (strip.draggingFerry);
        EXPECT_NEAR (value (param::ondrelPos), c.expected, 1.0e-4f);
        // Ends the gesture before the next case, so that each press starts from a strip at rest.
        mouse::release (strip, { c.x, 45.0f }, { c.x, 45.0f });
        EXPECT_FALSE (strip.draggingFerry);
    }
}

TEST_F (OndrelStripPresses, FerryDragIsOneGestureAndNamesItsStepAtThePress)
{
    useLine();
    mouse::press (strip, { 19.5f, 32.0f });
    // The step is named at the press, so the label is already there before the ferry has moved.
    EXPECT_EQ (pendingLabel(), "ONDREL  THE FERRY");
    EXPECT_EQ (gestures.events, std::vector<int> { begin (param::ondrelPos) });

    // x is 19.5 + 68.25 = 87.75, a quarter of the 273 px route. The height of 80 lies outside the
    // 52 px strip, which shows that x alone counts once a drag has begun.
    mouse::drag (strip, { 19.5f, 32.0f }, { 19.5f + 273.0f * 0.25f, 80.0f }); // below the strip too
    EXPECT_NEAR (value (param::ondrelPos), 0.25f, 1.0e-4f);
    // A pointer left of A's centre gives a negative position, which is held at exactly 0.
    mouse::drag (strip, { 19.5f, 32.0f }, { -50.0f, 0.0f });
    EXPECT_EQ (value (param::ondrelPos), 0.0f);

    mouse::release (strip, { 19.5f, 32.0f }, { -50.0f, 0.0f }, mouse::right()); // whatever the buttons
    // A press and two drags still leave one begin and one end. A host that records automation
    // takes this as a single move, and a second begin without an end would break the pairing.
    EXPECT_EQ (gestures.events, (std::vector<int> { begin (param::ondrelPos), end (param::ondrelPos) }));
    EXPECT_TRUE (said.isEmpty()) << "ONDREL is on";

    // A drag after the release moves nothing.
    mouse::drag (strip, { 19.5f, 32.0f }, { 200.0f, 40.0f });
    EXPECT_EQ (value (param::ondrelPos), 0.0f);
}

TEST_F (OndrelStripPresses, ReleasingADragWithTheCrossingOffSaysSo)
{
    // The message depends on this switch alone. The drags still work while it is off, but nothing
    // is heard, and that is what the user is told.
    setValue (param::ondrelOn, 0.0f);

    useLine();
    // A click is a press and a release at one point, so a drag without any movement is enough to
    // post the line. The text differs between the line and the pad.
    mouse::click (strip, { 100.0f, 40.0f });
    usePad();
    mouse::click (strip, { 60.0f, 60.0f });

    EXPECT_EQ (said, juce::StringArray ({ "ONDREL IS OFF  |  TURN IT ON TO HEAR THE CROSSING",
                                          "ONDREL IS OFF  |  TURN IT ON TO HEAR THE PAD" }));
}

TEST_F (OndrelStripPresses, LinePressesOutsideTheRouteHitBoxesOrNothing)
{
    useLine();

    mouse::press (strip, { 20.0f, 10.0f }); // box A
    EXPECT_EQ (said, juce::StringArray ({ "SHORE A  |  ALWAYS THE KNOBS  |  TURN A KNOB AND SHORE A CHANGES" }));

    // The gap between A and B, the strip between boxes and route, above the strip, and popup presses.
    const juce::Point<float> idle[] { { 38.0f, 10.0f }, { 100.0f, 30.0f }, { 100.0f, 31.9f }, { 100.0f, -1.0f } };
    // x = 38 falls between box A, which ends at 37, and box B, which starts at 41. At x = 100 the
    // heights 30 and 31.9 lie below the boxes but just short of the route at 32.
    for (auto at : idle)
        mouse::press (strip, at);

    mouse::press (strip, { 100.0f, 45.0f }, mouse::right());
    // Lands on the very point that posted a line above, so the count staying at 1 shows that the
    // press was ignored and did not merely miss.
    mouse::press (strip, { 20.0f, 10.0f }, mouse::ctrlLeft());

    EXPECT_EQ (said.size(), 1);
    EXPECT_FALSE (strip.draggingFerry);
    EXPECT_TRUE (gestures.events.empty());
    EXPECT_FALSE (closeMenus());
}

TEST_F (OndrelStripPresses, BoxesBToHOpenTheirMenuEvenBeyondTheRoute)
{
    useLine();
    setValue (param::ondrelRoute, 0.0f); // 2 SHORES

    for (int slot = 1; slot < 8; ++slot)
    {
        SCOPED_TRACE (slot);
        // Box k starts at 39k + 2, so this is one pixel inside its left edge, and y = 29 is close
        // to its bottom edge. C to H lie beyond a route of two here and still have to open, or
        // they could not be filled in advance.
        mouse::press (strip, { 39.0f * (float) slot + 3.0f, 29.0f });
        EXPECT_TRUE (closeMenus());
    }

    // Closing the menus without a choice posts nothing either, since closeMenus lets each result
    // arrive before the next press.
    EXPECT_TRUE (said.isEmpty());
}

// Height 132: side 131, square from 0.5 to 131.5; the press may land 4 px outside.
TEST_F (OndrelStripPresses, PuckPressTakesThePointClampedAndDragsItAsOneGesture)
{
    usePad();
    // The point is outside the square by 3.5 px and within the margin of 4, so the press counts
    // and the values are held to the square's edge. Y grows upwards while pixels grow downwards,
    // which is why the top left corner gives X 0 and Y 1.
    mouse::press (strip, { -3.0f, -3.0f });
    EXPECT_TRUE (strip.draggingPuck);
    EXPECT_EQ (pendingLabel(), "ONDREL  THE PUCK");
    EXPECT_EQ (value (param::ondrelPadX), 0.0f);
    EXPECT_EQ (value (param::ondrelPadY), 1.0f);

    // Both coordinates come to 98.75. X is (98.75 - 0.5) / 131 = 0.75 and Y is (131.5 - 98.75) /
    // 131 = 0.25.
    mouse::drag (strip, { -3.0f, -3.0f }, { 0.5f + 131.0f * 0.75f, 131.5f - 131.0f * 0.25f });
    EXPECT_NEAR (value (param::ondrelPadX), 0.75f, 1.0e-4f);
    EXPECT_NEAR (value (param::ondrelPadY), 0.25f, 1.0e-4f);
    mouse::drag (strip, { -3.0f, -3.0f }, { 500.0f, 500.0f }); // no hit test while dragging
    EXPECT_EQ (value (param::ondrelPadX), 1.0f);
    EXPECT_EQ (value (param::ondrelPadY), 0.0f);

    mouse::release (strip, { -3.0f, -3.0f }, { 500.0f, 500.0f });
    EXPECT_FALSE (strip.draggingPuck);
    // The two axes are separate host parameters, so each needs its own pair. Both begin before
    // either ends, and three pointer positions add no further events.
    EXPECT_EQ (gestures.events, (std::vector<int> { begin (param::ondrelPadX), begin (param::ondrelPadY),
                                                    end (param::ondrelPadX), end (param::ondrelPadY) }));
    EXPECT_TRUE (said.isEmpty());

    // The margin reaches from -3.5 on the left to 135.5 at the bottom, so each of these presses
    // misses by 0.1 px.
    mouse::press (strip, { -3.6f, 50.0f }); // just beyond the grab margin
    mouse::press (strip, { 50.0f, 135.6f });
    EXPECT_FALSE (strip.draggingPuck);
}

TEST_F (OndrelStripPresses, PadCornerRowsPostOrOpenMenus)
{
    usePad();

    mouse::press (strip, { 170.0f, 5.0f });
    EXPECT_EQ (said, juce::StringArray ({ "CORNER W  |  ALWAYS THE KNOBS  |  TURN A KNOB AND W CHANGES" }));

    // Rows start 21 px apart, so these heights hit the rows of X, Y and Z, which begin at 21, 42
    // and 63. x = 311 is the last whole pixel of the width.
    for (float y : { 21.0f, 50.0f, 81.9f })
    {
        mouse::press (strip, { 311.0f, y });
        EXPECT_TRUE (closeMenus()) << y;
    }

    // In turn the gap between the rows of W and X, below the last row, left of the rows, and on
    // the right edge, where x = 312 is already outside.
    for (const juce::Point<float> at : { juce::Point<float> { 170.0f, 20.0f }, { 170.0f, 90.0f }, { 159.0f, 30.0f }, { 312.0f, 30.0f } })
    {
        mouse::press (strip, at);
        EXPECT_FALSE (closeMenus()) << at.toString();
    }

    EXPECT_EQ (said.size(), 1);
    EXPECT_FALSE (strip.draggingPuck);
}

TEST_F (OndrelStripPresses, DeletedMidDragClosesItsGestures)
{
    usePad();
    {
        // A second strip on the same processor, so its gestures reach the same log. The inner
        // block ends its life while the puck is still held.
        OndrelStrip other { processor };
        other.setSize (312, 132);
        mouse::press (other, { 60.0f, 60.0f });
        ASSERT_TRUE (other.draggingPuck);
    }

    // The ends come from the strip's destructor, since no release was sent. Without them the host
    // would go on believing that both parameters are being held.
    EXPECT_EQ (gestures.events, (std::vector<int> { begin (param::ondrelPadX), begin (param::ondrelPadY),
                                                    end (param::ondrelPadX), end (param::ondrelPadY) }));
}

//==============================================================================
// The menu's items, flattened: (id, text, enabled) with sub-menus and headers marked.
struct Row
{
    // The number the menu returns: 1 for the knobs, 2 for empty, 100 upwards for factory presets,
    // 1000 upwards for files. A separator has 0.
    int id;
    juce::String text;
    bool enabled;
    bool subMenu;
    bool header;
};

// Goes through one level only, so a sub-menu counts as a single row and its own items need another
// call. The text is copied, so the rows may outlive the menu.
std::vector<Row> rowsOf (const juce::PopupMenu& menu)
{
    std::vector<Row> rows;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        rows.push_back ({ item.itemID, item.text, item.isEnabled, item.subMenu != nullptr, item.isSectionHeader });
    }
    return rows;
}

class OndrelStripMenus : public OndrelStripPresses
{
protected:
    // The tests write to the user preset folder on disk. Removing it here lets the next one start
    // without presets, which the count of five rows below relies on.
    ~OndrelStripMenus() override { presets.deleteRecursively(); }

    juce::File presets = VeskTolvaneProcessor::getUserPresetFolder();
};

TEST_F (OndrelStripMenus, ListTheKnobsTheFactoryPresetsAndEmpty)
{
    processor.presetName = "Soft Rain";
    // Slot 3 is the fourth letter, D. The last argument chooses the pad's wording for the header.
    const auto built = ondrel::makeShoreMenu (processor, 3, false);
    const auto rows = rowsOf (built.menu);

    ASSERT_EQ (rows.size(), 5u);
    EXPECT_TRUE (rows[0].header);
    EXPECT_EQ (rows[0].text, "SHORE D");
    EXPECT_EQ (rows[1].id, 1);
    EXPECT_EQ (rows[1].text, "THE KNOBS NOW  (SOFT RAIN)");
    EXPECT_TRUE (rows[2].subMenu);
    EXPECT_EQ (rows[2].text, "A FACTORY PRESET");
    EXPECT_TRUE (rows[3].text.isEmpty() && rows[3].id == 0) << "separator";
    EXPECT_EQ (rows[4].id, 2);
    EXPECT_EQ (rows[4].text, "EMPTY");
    EXPECT_FALSE (rows[4].enabled) << "D is empty";
    // With no files there is no MY PRESETS entry either, which is why the menu has five rows.
    EXPECT_TRUE (built.files.isEmpty());

    // One sub-menu per category run, every preset once with its index.
    juce::PopupMenu::MenuItemIterator top (built.menu);
    while (top.next() && top.getItem().text != "A FACTORY PRESET") {}
    const auto& factory = vesk::tolvane::getFactoryPresets();
    juce::StringArray names;
    // Runs on from one category to the next, so the ids follow the factory list as a whole and
    // don't start again at 100 in each sub-menu.
    size_t index = 0;
    for (juce::PopupMenu::MenuItemIterator category (*top.getItem().subMenu); category.next();)
    {
        names.add (category.getItem().text);
        for (const auto& item : rowsOf (*category.getItem().subMenu))
        {
            // Stops the test before the list is read past its end, should the menu hold more items
            // than there are presets.
            ASSERT_LT (index, factory.size());
            EXPECT_EQ (item.id, 100 + (int) index);
            EXPECT_EQ (item.text, factory[index].name);
            ++index;
        }
    }
    // Together with the check inside the loop this proves that no preset is missing, repeated or
    // out of order.
    EXPECT_EQ (index, factory.size());
    EXPECT_EQ (names, juce::StringArray ({ "INIT", "CLOUDS", "MISTS", "RAINS", "GLITCHS", "CHOIRS", "BACKWARDS", "PLACES",
                                           "SWARMS", "PULSES", "DARKS", "LIVES" }));
}

TEST_F (OndrelStripMenus, PadHeaderNamesTheCornerAndEmptyFollowsTheShore)
{
    // Fills C, so that EMPTY has something to remove and becomes enabled. For the empty shore D in
    // the test above it was greyed out.
    store (2, "Deep");
    const auto rows = rowsOf (ondrel::makeShoreMenu (processor, 2, true).menu);
    EXPECT_EQ (rows.front().text, "CORNER Y  (SHORE C)");
    EXPECT_TRUE (rows.back().enabled);

    // The pad's corners belong to fixed shores: W is A, X is B, Y is C and Z is H. Z therefore
    // goes with the last slot, 7, and not with slot 3.
    EXPECT_EQ (rowsOf (ondrel::makeShoreMenu (processor, 1, true).menu).front().text, "CORNER X  (SHORE B)");
    EXPECT_EQ (rowsOf (ondrel::makeShoreMenu (processor, 7, true).menu).front().text, "CORNER Z  (SHORE H)");
}

TEST_F (OndrelStripMenus, MyPresetsListsThePresetFilesOfTheFolderOnly)
{
    // Creating the inner folder also creates the preset folder above it, which the files below
    // need.
    ASSERT_TRUE (presets.getChildFile ("Inner").createDirectory());
    ASSERT_TRUE (presets.getChildFile ("Warm Pad.tolvane").replaceWithText ("<VESK_TOLVANE/>"));
    ASSERT_TRUE (presets.getChildFile ("Night.tolvane").replaceWithText ("<VESK_TOLVANE/>"));
    ASSERT_TRUE (presets.getChildFile ("notes.txt").replaceWithText ("-"));
    ASSERT_TRUE (presets.getChildFile ("Inner").getChildFile ("Deeper.tolvane").replaceWithText ("<VESK_TOLVANE/>"));

    const auto built = ondrel::makeShoreMenu (processor, 1, false);
    // notes.txt has another extension and Deeper.tolvane is one folder down, so two of the four
    // files are left.
    ASSERT_EQ (built.files.size(), 2);

    juce::PopupMenu::MenuItemIterator top (built.menu);
    while (top.next() && top.getItem().text != "MY PRESETS") {}
    ASSERT_NE (top.getItem().subMenu, nullptr);
    const auto mine = rowsOf (*top.getItem().subMenu);
    ASSERT_EQ (mine.size(), 2u);
    for (int i = 0; i < 2; ++i)
    {
        // The id minus 1000 is the place in built.files. That same array has to go along with the
        // result, because a fresh listing could have another order.
        EXPECT_EQ (mine[(size_t) i].id, 1000 + i);
        // These files hold no preset name, so the menu shows the file's name without its
        // extension.
        EXPECT_EQ (mine[(size_t) i].text, built.files[i].getFileNameWithoutExtension());
    }
}

//==============================================================================
TEST_F (OndrelStripMenus, TakingTheKnobsAtStartUpStoresAShoreNamedInit)
{
    setValue (param::size, 321.0f);
    // Result 1 stores the knobs as they stand. Size was moved to 321 first, so a shore filled with
    // defaults would be noticed.
    strip.takeShoreChoice (3, 1, {});

    ASSERT_TRUE (processor.shores[3].has_value());
    // No preset has been loaded yet, and INIT stands in for the name. The undo label adds THE
    // KNOBS, to tell this apart from taking a preset called INIT.
    EXPECT_EQ (processor.shores[3]->name, "INIT");
    EXPECT_NEAR (processor.shores[3]->values[param::size], 321.0f, 0.01f);
    EXPECT_EQ (newestLabel(), "SHORE D  INIT (THE KNOBS)");
    EXPECT_EQ (said, juce::StringArray ({ "SHORE D  |  INIT  |  UNDO TAKES IT BACK" }));

    processor.presetName = "Soft Rain"; // stored as it is, shouted in the status line
    strip.takeShoreChoice (3, 1, {});
    EXPECT_EQ (processor.shores[3]->name, "Soft Rain");
    EXPECT_EQ (newestLabel(), "SHORE D  Soft Rain (THE KNOBS)");
    EXPECT_EQ (said[1], "SHORE D  |  SOFT RAIN  |  UNDO TAKES IT BACK");
}

TEST_F (OndrelStripMenus, FactoryPresetsAndEmptyingAreUndoSteps)
{
    const auto& preset = vesk::tolvane::getFactoryPresets()[5];
    // 105 minus 100 is preset 5. The values are compared exactly, as they come from the preset's
    // own table and don't pass through the knobs.
    strip.takeShoreChoice (7, 105, {});

    ASSERT_TRUE (processor.shores[7].has_value());
    EXPECT_EQ (processor.shores[7]->name, preset.name);
    EXPECT_EQ (processor.shores[7]->values, preset.values);
    EXPECT_EQ (newestLabel(), "SHORE H  " + preset.name);
    EXPECT_EQ (said[0], "SHORE H  |  " + preset.name.toUpperCase() + "  |  UNDO TAKES IT BACK");

    strip.takeShoreChoice (7, 2, {});
    EXPECT_FALSE (processor.shores[7].has_value());
    EXPECT_EQ (newestLabel(), "SHORE H  EMPTY");
    EXPECT_EQ (said[1], "SHORE H  |  EMPTY  |  UNDO TAKES IT BACK");

    // One undo takes back the emptying and leaves the preset before it in place, so the two
    // choices are separate steps.
    processor.undoManager.undo();
    ASSERT_TRUE (processor.shores[7].has_value());
    EXPECT_EQ (processor.shores[7]->name, preset.name);
}

TEST_F (OndrelStripMenus, APresetWhoseNameNoFileCanHoldIsListedAndNamedAsTyped)
{
    auto tree = processor.makeStateTree();
    tree.setProperty ("presetName", "Dusk/Dawn", nullptr);
    // A slash can't be part of a file name, so the name on disk has to differ. The name as typed
    // survives in the presetName property inside the file.
    const auto file = vesk::tolvane::userPresetFile (presets, "Dusk/Dawn");
    ASSERT_TRUE (presets.createDirectory());
    ASSERT_TRUE (file.replaceWithText (tree.toXmlString()));

    const auto built = ondrel::makeShoreMenu (processor, 1, false);
    juce::PopupMenu::MenuItemIterator top (built.menu);
    while (top.next() && top.getItem().text != "MY PRESETS") {}
    ASSERT_NE (top.getItem().subMenu, nullptr);
    const auto mine = rowsOf (*top.getItem().subMenu);
    ASSERT_EQ (mine.size(), 1u);
    EXPECT_EQ (mine[0].text, "Dusk/Dawn");

    // The menu was built for slot 1 and the choice goes to slot 2: the file list doesn't depend on
    // the slot, and 1000 picks its first entry.
    strip.takeShoreChoice (2, 1000, built.files);
    ASSERT_TRUE (processor.shores[2].has_value());
    EXPECT_EQ (processor.shores[2]->name, "Dusk/Dawn");
    EXPECT_EQ (newestLabel(), "SHORE C  Dusk/Dawn");
}

TEST_F (OndrelStripMenus, UserPresetFilesFillAShoreWhenTheyRead)
{
    auto tree = processor.makeStateTree();
    const auto good = presets.getChildFile ("Warm Pad.tolvane");
    const auto foreign = presets.getChildFile ("Foreign.tolvane");
    const auto gone = presets.getChildFile ("Gone.tolvane");
    ASSERT_TRUE (presets.createDirectory());
    ASSERT_TRUE (good.replaceWithText (tree.toXmlString()));
    ASSERT_TRUE (foreign.replaceWithText ("<SOMETHING_ELSE/>"));
    ASSERT_TRUE (gone.replaceWithText (tree.toXmlString()));
    // The array keeps the path of the third file after it is deleted, just as an open menu would.
    const juce::Array<juce::File> files { good, foreign, gone };
    ASSERT_TRUE (gone.deleteFile());

    strip.takeShoreChoice (2, 1000, files);
    ASSERT_TRUE (processor.shores[2].has_value());
    EXPECT_EQ (processor.shores[2]->name, "Warm Pad");
    EXPECT_EQ (newestLabel(), "SHORE C  Warm Pad");
    EXPECT_EQ (said, juce::StringArray ({ "SHORE C  |  WARM PAD  |  UNDO TAKES IT BACK" }));

    // Adds the actions of the open transaction to the number of steps that can be undone. A failed
    // choice could show up as either, so counting one of them would not be enough.
    const auto steps = processor.undoManager.getNumActionsInCurrentTransaction() + processor.undoManager.getUndoDescriptions().size();
    strip.takeShoreChoice (3, 1001, files); // not a preset of this program
    strip.takeShoreChoice (3, 1002, files); // deleted after the menu opened
    EXPECT_FALSE (processor.shores[3].has_value());
    EXPECT_EQ (said.size(), 1);
    EXPECT_EQ (processor.undoManager.getNumActionsInCurrentTransaction() + processor.undoManager.getUndoDescriptions().size(), steps);
}

// A preset file with values spelled with a decimal comma fills the shore, and the
// line names the values left at their defaults.
TEST_F (OndrelStripMenus, AUserPresetsDamagedValuesAreNamed)
{
    const auto commas = presets.getChildFile ("Commas.tolvane");
    ASSERT_TRUE (presets.createDirectory());
    // The comma keeps the text from being read as 1200.5. The many parameters that this file
    // leaves out are not named in the status line, which is for values that are there but can't be
    // read.
    ASSERT_TRUE (commas.replaceWithText ("<VESK_TOLVANE><PARAM id=\"tone\" value=\"1200,5\"/></VESK_TOLVANE>"));

    strip.takeShoreChoice (4, 1000, { commas });
    ASSERT_TRUE (processor.shores[4].has_value());
    EXPECT_EQ (said, juce::StringArray ({ "SHORE E  |  COMMAS  |  NOT A NUMBER, LEFT AT DEFAULT: TONE  |  UNDO TAKES IT BACK" }));
}

TEST_F (OndrelStripMenus, ChoicesThatMakeNoChangeLeaveNoStepAndPostNothing)
{
    const auto before = processor.undoManager.getUndoDescriptions().size();
    const int numPresets = (int) vesk::tolvane::getFactoryPresets().size();

    struct Case { int index; int result; };
    // With n presets the last valid id is 100 + n - 1, so 100 + n is the first one past the list.
    // 3 and 99 fall between the known ranges, and slot 0 is A, which is the knobs and can't be
    // filled.
    const Case cases[] {
        { 4, 2 },                 // emptying an empty shore
        { 4, 100 + numPresets },  // past the factory list
        { 4, 1000 },              // no files listed
        { 4, 3 }, { 4, 99 }, { 4, -1 },
        { 0, 1 }, { 8, 1 }, { -1, 100 }, // not a stored shore's slot
    };

    for (const auto& c : cases)
        strip.takeShoreChoice (c.index, c.result, {});

    for (const auto& shore : processor.shores)
        EXPECT_FALSE (shore.has_value());
    EXPECT_TRUE (said.isEmpty());
    EXPECT_EQ (processor.undoManager.getUndoDescriptions().size(), before);

    // Calling an empty std::function throws, so the choice below also shows that the strip checks
    // onSay first.
    strip.onSay = nullptr; // silenced, still working
    strip.takeShoreChoice (1, 100, {});
    EXPECT_TRUE (processor.shores[1].has_value());
}

TEST_F (OndrelStripMenus, ADismissedMenuChangesNothing)
{
    useLine();
    // closeMenus pumps messages after dismissing, so the menu's result has reached the strip
    // before the shore is looked at.
    strip.showShoreMenu (2);
    EXPECT_TRUE (closeMenus());
    EXPECT_FALSE (processor.shores[2].has_value());
    EXPECT_TRUE (said.isEmpty());

    // A menu outliving its strip.
    auto gone = std::make_unique<OndrelStrip> (processor);
    gone->setSize (312, 52);
    gone->showShoreMenu (5);
    // The strip goes while its menu is still open. The result arrives later, during the pump in
    // closeMenus, and its handler must not touch the strip that is gone.
    gone.reset();
    EXPECT_TRUE (closeMenus());
    EXPECT_FALSE (processor.shores[5].has_value());
}

//==============================================================================
TEST (OndrelStripTide, PathsFollowTheirShapes)
{
    // t is the place within one cycle, from 0 to 1, and set is the puck's own position, round
    // which SINE and RAMP move.
    struct Case { int shape; juce::Point<float> set; double t; juce::Point<float> expected; };
    // SINE goes 0.3 round its centre. A set point of 0.9, 0.1 is first held to 0.7, 0.3 so that
    // the circle stays in the square, and t = 0 then gives 0.7 + 0.3 = 1.0. For HOLD, t = 0.4375
    // is three quarters through the second quarter, thus halfway along the glide from X to Z.
    const Case cases[] {
        { ondrel::tideSine, { 0.9f, 0.1f }, 0.0, { 1.0f, 0.3f } },     // centre held to 0.3..0.7
        { ondrel::tideSine, { 0.5f, 0.5f }, 0.25, { 0.5f, 0.8f } },
        { 9, { 0.5f, 0.5f }, 0.25, { 0.5f, 0.8f } },                   // unknown shapes read as SINE
        { ondrel::tideRamp, { 0.5f, 0.5f }, 0.25, { 0.8f, 0.5f } },
        { ondrel::tideRamp, { 0.5f, 0.5f }, 0.125, { 0.5f + 0.3f * std::sqrt (0.5f), 0.68f } },
        { ondrel::tideStep, { 0.5f, 0.5f }, 0.3, { 1.0f, 0.0f } },     // W, X, Z, Y
        { ondrel::tideStep, { 0.5f, 0.5f }, 0.6, { 1.0f, 1.0f } },
        { ondrel::tideStep, { 0.5f, 0.5f }, 0.99, { 0.0f, 1.0f } },
        { ondrel::tideHold, { 0.5f, 0.5f }, 0.1, { 0.0f, 0.0f } },     // rests for the first half of a quarter
        { ondrel::tideHold, { 0.5f, 0.5f }, 0.25 + 0.1875, { 1.0f, 0.5f } },   // halfway from X to Z
        { ondrel::tideHold, { 0.5f, 0.5f }, 0.75 + 0.1875, { 0.0f, 0.5f } },
    };

    for (const auto& c : cases)
    {
        const auto at = ondrel::tidePoint (c.shape, c.set, c.t);
        EXPECT_NEAR (at.x, c.expected.x, 1.0e-5f) << c.shape << " " << c.t;
        EXPECT_NEAR (at.y, c.expected.y, 1.0e-5f) << c.shape << " " << c.t;
    }

    const auto cycle = ondrel::tideCycle (ondrel::tideRamp, { 0.2f, 0.9f });
    // 97 points make 96 steps, as the last point repeats the first. That closes the drawn path
    // without a gap.
    ASSERT_EQ (cycle.size(), 97);
    EXPECT_EQ (cycle.getFirst(), cycle.getLast());
}

//==============================================================================
class OndrelStripNames : public StripFixture, public ::testing::Test
{
protected:
    // A member of the derived class, so it is installed after the strip is built and removed
    // before the strip goes.
    ScopedLookAndFeel installed;
};

// Shores are named after presets: the longest factory name, user file names
// with blanks, underscores or hyphens, and the shortest. Each name stays in its
// place in both arrangements, unsqueezed, cut only where two words meet (or,
// a single word wider than the box, cut and marked).
TEST_F (OndrelStripNames, NamesFitTheirPlacesInBothArrangements)
{
    // Longest by number of characters, which need not be the widest when drawn.
    juce::String longestFactory;
    for (const auto& preset : vesk::tolvane::getFactoryPresets())
        if (juce::String (preset.name).length() > longestFactory.length())
            longestFactory = preset.name;

    const juce::StringArray names { longestFactory, "A Rather Long Preset Name From Last Winter",
                                    "field_recording_river_dawn_take_12", "kick-808-long-tail", "Warm Pad", "INIT", "Hum" };

    for (const auto& name : names)
    {
        // Starts at 1 because A shows the knobs. Even slots get the name and odd slots its mirror
        // in the list, so the first name stands beside the last, Hum, and long names are tried
        // next to short ones.
        for (int slot = 1; slot < ondrel::numSlots; ++slot)
            store (slot, slot % 2 == 0 ? name : names[names.size() - 1 - names.indexOf (name)]);

        useLine();
        // The line has a name for each of the eight slots and the pad has one for each of its four
        // corners.
        ASSERT_EQ (strip.nameLines().size(), (size_t) ondrel::numSlots);
        expectLinesFit ([this] { return strip.nameLines(); }, "line, " + name);

        usePad();
        ASSERT_EQ (strip.nameLines().size(), 4u);
        expectLinesFit ([this] { return strip.nameLines(); }, "pad, " + name);
    }

    // Names that fit keep their own size and wording.
    useLine();
    const auto knobs = vesk::legible::set (strip.nameLines()[0]);
    EXPECT_EQ (knobs.text, "KNOBS");
    // Equal height shows that the text was not shrunk to fit, since a smaller font could keep the
    // wording and still pass the check above.
    EXPECT_FLOAT_EQ (knobs.font.getHeight(), vesk::tolvane::LookAndFeel::data (8.5f).getHeight());
}

//==============================================================================
class OndrelStripPictures : public StripFixture, public ::testing::TestWithParam<Skin>
{
protected:
    OndrelStripPictures() : skin (GetParam()), p (getPalette (GetParam())) {}

    // Mixes 35 % of the panel colour into dim and then has legible::reach adjust the result
    // against the panel. The tests expect it for letters beyond the route and for the signs of
    // empty shores.
    juce::Colour faded() const { return vesk::legible::reach (p.dim.interpolatedWith (p.panel, 0.35f), p.panel, 3.0f); }
    // The pad's plain ground, the colour from which glow and path are told apart.
    juce::Colour base() const { return p.sunken.darker (0.4f); }

    // Members are built in this order, so the skin is in force before the look and feel is
    // installed, and is given back after it.
    ScopedSkin skin;
    ScopedLookAndFeel installed;
    const Palette& p;
};

// 312 x 52: slot 39, box k from 39k + 2 to 39k + 37, centres at 39k + 19.5, route at y 43.
TEST_P (OndrelStripPictures, LineShowsTheRouteStoredShoresAndTheHeardFerry)
{
    useLine();
    // C is stored further down but lies beyond this route, which separates the two conditions for
    // the accent: a box needs both.
    setValue (param::ondrelRoute, 0.0f); // 2 SHORES
    store (1, "Bright");
    store (2, "Beyond");
    setValue (param::ondrelPos, 0.0f);
    // Set directly, as no audio runs here. It is placed at the far end from the set position, so
    // the dot that is heard and the ring that is set can't be confused.
    processor.ferry.heardPosition = 1.0f;

    auto image = render (strip, p.panel);
    const auto accent = over (alpha (p.rollAccent, 0x2e), p.sunken);
    // x = 43 is two pixels inside box B, which starts at 41, and so clear of its letter and name.
    EXPECT_TRUE (near (image.getPixelAt (43, 20), accent, 2)) << "B is on the route and stored";
    EXPECT_TRUE (near (image.getPixelAt (82, 20), p.sunken, 2)) << "C is beyond the route";
    EXPECT_TRUE (near (image.getPixelAt (4, 20), accent, 2)) << "A, the knobs, is always stored";
    EXPECT_TRUE (near (image.getPixelAt (39 * 4 + 20, 43), p.panel, 2)) << "no route dot at E";

    // The letters: B in text, C dimmed; second lines: B's name, D's "+", both lighter or fainter.
    EXPECT_TRUE (inkIs (image, { 50, 3, 17, 12 }, accent, p.text));
    EXPECT_TRUE (inkIs (image, { 89, 3, 17, 12 }, p.sunken, faded()));
    EXPECT_TRUE (inkIs (image, { 125, 16, 20, 12 }, p.sunken, faded())) << "D's +";

    const auto routeColour = p.track.brighter (0.3f);
    EXPECT_TRUE (inkIs (image, { 30, 42, 8, 3 }, p.panel, routeColour, 0.3f)) << "between A and B";
    // B's centre is at 58.5, so x = 70 is past the end of a route of two.
    EXPECT_TRUE (near (image.getPixelAt (70, 43), p.panel, 2)) << "no route beyond B";
    EXPECT_TRUE (inkIs (image, { 55, 40, 8, 7 }, p.panel, p.rollAccent, 0.9f)) << "heard at B";
    EXPECT_TRUE (inkIs (image, { 13, 41, 3, 5 }, p.panel, p.dim, 0.3f)) << "set ring at A";

    // Off: the heard dot sits on the set position in dim, no accent anywhere.
    setValue (param::ondrelOn, 0.0f);
    image = render (strip, p.panel);
    // B is still stored and still on the route, so the switch alone takes the accent away.
    EXPECT_TRUE (near (image.getPixelAt (43, 20), p.sunken, 2));
    EXPECT_TRUE (inkIs (image, { 16, 40, 8, 7 }, p.panel, p.dim, 0.9f));
    EXPECT_TRUE (inkIs (image, { 55, 40, 8, 7 }, p.panel, routeColour)) << "only B's route dot";
}

// 312 x 132: side 131; W bottom-left, rows at x 160, 21 px apart.
TEST_P (OndrelStripPictures, PadGlowsTowardTheHeardCornerAndBarsTheRows)
{
    usePad();
    store (1, "Bright");
    setValue (param::ondrelPadX, 0.5f);
    setValue (param::ondrelPadY, 0.5f);
    // The heard point is in corner W while the set point stays in the middle, so a glow at W must
    // come from what is heard.
    processor.ferry.heardPadX = 0.0f;
    processor.ferry.heardPadY = 0.0f;

    const auto glowAt = [this] (const juce::Image& image, int x, int y)
    { return coverageToward (image.getPixelAt (x, y), base(), p.rollAccent, 4); };

    auto image = render (strip, p.panel);
    // 25 px in from the left and close to the bottom edge. The other three points mirror it in the
    // remaining corners, where the plain ground has to show.
    const float onGlow = glowAt (image, 25, 128);
    EXPECT_GT (onGlow, 0.2f) << "W glows";
    for (const juce::Point<int> far : { juce::Point<int> { 106, 128 }, { 25, 3 }, { 106, 3 } })
        EXPECT_TRUE (near (image.getPixelAt (far.x, far.y), base(), 2)) << far.toString();

    // Bars: W the whole inner width, B the 8 % minimum, C (empty) none.
    EXPECT_TRUE (near (image.getPixelAt (305, 9), over (p.rollAccent.withAlpha (0.45f), p.sunken), 2));
    // 8 % of a row about 150 px wide is about 12 px, so x = 162 lies on the bar and x = 175 is
    // past its end.
    EXPECT_TRUE (near (image.getPixelAt (162, 23), over (p.rollAccent.withAlpha (0.1f), p.sunken), 2));
    EXPECT_TRUE (near (image.getPixelAt (175, 23), p.sunken, 2));
    EXPECT_TRUE (near (image.getPixelAt (162, 44), p.sunken, 2));
    EXPECT_TRUE (inkIs (image, { 184, 42, 120, 19 }, p.sunken, faded())) << "+  A PRESET";
    EXPECT_TRUE (inkIs (image, { 184, 21, 120, 19 }, p.sunken, over (alpha (p.text, 0xcc), p.sunken), 0.7f, 10)) << "B's name";

    // Off: the set point counts, at 40 % strength, and no bars.
    setValue (param::ondrelOn, 0.0f);
    // Moves the set point to W as well, so the same pixel can be compared with the first picture
    // and the ratio shows the strength alone.
    setValue (param::ondrelPadX, 0.0f);
    setValue (param::ondrelPadY, 0.0f);
    image = render (strip, p.panel);
    EXPECT_NEAR (glowAt (image, 25, 128) / onGlow, 0.4f, 0.08f);
    EXPECT_TRUE (near (image.getPixelAt (305, 9), p.sunken, 2));
    EXPECT_TRUE (near (image.getPixelAt (162, 23), p.sunken, 2));
}

TEST_P (OndrelStripPictures, TideDrawsItsPathOnlyWhenOn)
{
    usePad();
    // The crossing stays off for both pictures, so the path depends on the tide's own switch.
    setValue (param::ondrelOn, 0.0f);
    setValue (param::ondrelPadX, 0.5f);
    setValue (param::ondrelPadY, 0.5f);
    setValue (param::ondrelTideShape, 0.0f); // SINE: a circle of radius 0.3 round the centre

    // The circle has a radius of 0.3 * 131 = 39.3 px round 66, 66. At y = 62 it is still at x =
    // 105.1, well inside this rectangle.
    const juce::Rectangle<int> east { 102, 60, 8, 4 }; // x = 0.5 + 0.8 * 131 = 105.3, y = 66
    auto image = render (strip, p.panel);
    EXPECT_EQ (countInk (image, east, base(), 4), 0);

    setValue (param::ondrelTide, 1.0f);
    image = render (strip, p.panel);
    EXPECT_GT (countInk (image, east, base(), 4), 0);
}

// Runs each picture test once per skin, so the expected colours have to come from the palette and
// can't be fixed numbers.
INSTANTIATE_TEST_SUITE_P (OndrelStrip, OndrelStripPictures, bothSkins(), skinName);
}
} // namespace ondrel_strip_test
}
