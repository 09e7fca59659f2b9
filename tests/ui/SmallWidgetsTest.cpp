/*
 * Checks the icon keys, the skin button and the LFO scope by rendering them at small fixed sizes
 * and inspecting pixels. A test puts a widget into a state, renders it over a palette colour and
 * then compares sample points, counts ink in a rectangle or compares whole images. The scope tests
 * share one processor for the suite, so its LFO switches outlast a single test and are turned off
 * again before each one. Most tests run under both skins through the parameterised fixtures.
 */
#include "engine/params/ParamIndex.h"
#include "processor/VeskTolvaneProcessor.h"
#include "tests/ui/support/BothSkins.h"
#include "tests/ui/support/ComponentTester.h"
#include "ui/IconKey.h"
#include "ui/LfoScope.h"
#include "ui/Skin.h"
#include "ui/SkinButton.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
namespace small_widgets_test
{
namespace
{
using vesk::tolvane::getPalette;
using vesk::tolvane::Palette;
using vesk::tolvane::Skin;
using vesk::tolvane::ui::IconKey;
using vesk::tolvane::ui::LfoScope;
using vesk::tolvane::ui::SkinButton;
using namespace vesk::test;

// As in the slider tests, the cast picks the 8-bit overload of withAlpha().
juce::Colour alpha (juce::Colour c, int a) { return c.withAlpha (static_cast<juce::uint8> (a)); }

class Widgets : public ::testing::TestWithParam<Skin>
{
protected:
    // The skin is set first, then the look and feel is installed, following the order of the
    // members.
    Widgets() : skin (GetParam()), p (getPalette (GetParam())) {}

    ScopedSkin skin;
    ScopedLookAndFeel installed;
    const Palette& p;
};

//==============================================================================
class IconKeys : public Widgets
{
protected:
    // Sets toggle and button state on each call, so a key can be painted repeatedly without
    // carrying over the state of the previous picture. The toggle is changed without notification,
    // so no click handler runs.
    juce::Image paint (IconKey& key, bool on, juce::Button::ButtonState state = juce::Button::buttonNormal)
    {
        key.setToggleState (on, juce::dontSendNotification);
        key.setState (state);
        return render (key, 40, 24, p.panel);
    }

    const juce::Rectangle<int> iconBox { 13, 5, 14, 14 }; // the 14 x 14 box centred in 40 x 24
};

TEST_P (IconKeys, EveryKindDrawsItsOwnIconInTheBox)
{
    std::vector<juce::Image> icons;

    // Kinds 0 to 7 are the ones with an icon; -1 and 8 are tested separately as the first values
    // outside.
    for (int kind = 0; kind < 8; ++kind)
    {
        SCOPED_TRACE (kind);
        IconKey key ("KEY", kind);
        key.setVisible (true);
        const auto image = paint (key, false);

        // At least 13 inked pixels, so a blank or nearly blank icon does not pass.
        EXPECT_GT (countInk (image, iconBox, p.panel), 12);
        // Strokes and the undo arrowhead may reach a pixel or two past the box.
        EXPECT_EQ (countInk (image, image.getBounds(), p.panel) - countInk (image, iconBox.expanded (2), p.panel), 0)
            << "nothing away from the icon box";
        EXPECT_TRUE (inkIs (image, iconBox, p.panel, p.dim));

        // Compares with the icons drawn so far, which covers each of the 28 pairs once. An icon
        // that repeats an earlier one fails here.
        for (const auto& other : icons)
            EXPECT_TRUE (differ (image, other, 8));
        icons.push_back (image);
    }
}

TEST_P (IconKeys, RedoIsTheMirrorImageOfUndo)
{
    IconKey undo ("UNDO", IconKey::undo), redo ("REDO", IconKey::redo);
    const auto left = render (undo, 28, 28, p.panel);
    const auto right = render (redo, 28, 28, p.panel);

    int mismatches = 0;
    // Column x is held against column 27 - x. The size is even, so no column is its own mirror,
    // and the tolerance of 24 absorbs differences in edge smoothing.
    for (int y = 0; y < 28; ++y)
        for (int x = 0; x < 28; ++x)
            mismatches += near (left.getPixelAt (x, y), right.getPixelAt (27 - x, y), 24) ? 0 : 1;

    // Two of the 784 pixels may differ, which leaves room for rounding but not for a different
    // shape.
    EXPECT_LE (mismatches, 2);
    EXPECT_GT (countInk (left, { 0, 0, 14, 28 }, p.panel), countInk (left, { 14, 0, 14, 28 }, p.panel))
        << "undo's arrowhead is at the left";
}

TEST_P (IconKeys, LitKeyHasABackgroundShapedBySkinAndAnAccentIcon)
{
    IconKey key ("RANDOM", IconKey::random);
    key.setVisible (true);

    const auto on = paint (key, true);
    // headingFont is true for NOCHE and false for VESK, so it serves here to tell the skins apart:
    // 0x24 is about 14 % of the accent, 0x33 is 20 %.
    const auto fill = over (alpha (p.rollAccent, p.headingFont ? 0x24 : 0x33), p.panel);
    // (6, 12) lies left of the icon box, which starts at x = 13, so it shows the background alone.
    EXPECT_TRUE (near (on.getPixelAt (6, 12), fill, 2));
    EXPECT_TRUE (inkIs (on, iconBox, fill, p.rollAccent));

    // VESK: a pill with corner h / 2, so (2, 2) lies outside it; NOCHE: corner 3.
    if (p.headingFont)
        EXPECT_TRUE (near (on.getPixelAt (2, 2), fill, 2));
    else
        EXPECT_TRUE (near (on.getPixelAt (2, 2), p.panel, 2));

    // The toggle is off in this picture; the pressed state alone brings up the same fill.
    EXPECT_TRUE (near (paint (key, false, juce::Button::buttonDown).getPixelAt (6, 12), fill, 2)) << "pressed lights it too";
    EXPECT_TRUE (near (paint (key, false).getPixelAt (6, 12), p.panel, 0));
    // Hovering changes the icon's colour to text.
    EXPECT_TRUE (inkIs (paint (key, false, juce::Button::buttonOver), iconBox, p.panel, p.text));
}

TEST_P (IconKeys, DisabledKeyDrawsOnlyADimIcon)
{
    juce::Component parent;
    IconKey key ("MIDI", IconKey::midi);
    parent.addAndMakeVisible (key);
    // Only the parent is disabled: a JUCE component counts as disabled when one of its parents is.
    parent.setEnabled (false);

    const auto image = paint (key, false);
    EXPECT_TRUE (near (image.getPixelAt (6, 12), p.panel, 0)) << "no background";
    // The icon is dim at 0x59, about 35 %, so it is fainter than on an enabled key that is off.
    EXPECT_TRUE (inkIs (image, iconBox, p.panel, over (alpha (p.dim, 0x59), p.panel), 0.5f, 4));

    const auto on = paint (key, true);
    // A disabled key that is toggled on keeps the same fill as an enabled one.
    EXPECT_TRUE (near (on.getPixelAt (6, 12), over (alpha (p.rollAccent, p.headingFont ? 0x24 : 0x33), p.panel), 2));
}

TEST_P (IconKeys, KindsOutsideTheTableDrawNoIcon)
{
    for (int kind : { -1, 8 })
    {
        SCOPED_TRACE (kind);
        IconKey key ("NONE", kind);
        key.setVisible (true);

        // A tolerance of 0 over the full 40 x 24: the key must leave the panel exactly as it was.
        EXPECT_EQ (countInk (paint (key, false), { 0, 0, 40, 24 }, p.panel, 0), 0);

        const auto on = paint (key, true);
        const auto fill = over (alpha (p.rollAccent, p.headingFont ? 0x24 : 0x33), p.panel);
        // The area is a little larger than the icon box, to catch strokes that reach past it.
        EXPECT_EQ (countInk (on, { 12, 3, 16, 18 }, fill, 2), 0) << "background only";
        EXPECT_TRUE (near (on.getPixelAt (20, 12), fill, 2));
    }
}

TEST (IconKey, NameIsAlsoTheTooltip)
{
    IconKey key ("UNDO", IconKey::undo);
    EXPECT_EQ (key.getName(), "UNDO");
    EXPECT_EQ (key.getTooltip(), "UNDO");
    EXPECT_EQ (key.kind, 1);
}

//==============================================================================
TEST_P (Widgets, SkinButtonIsACircleWithItsRightHalfFilled)
{
    SkinButton button;
    button.setVisible (true);
    EXPECT_EQ (button.getName(), "skin");

    const auto idle = render (button, 30, 30, p.panel); // box from (8, 8) to (22, 22)
    // The circle's centre is x = 15, so 18 falls in its right half and 11 in its left.
    EXPECT_TRUE (near (idle.getPixelAt (18, 15), p.dim, 2)) << "right half filled";
    EXPECT_TRUE (near (idle.getPixelAt (11, 15), p.panel, 2)) << "left half hollow";
    // The outline is smoothed at its edge, so a partial coverage of 0.3 is enough.
    EXPECT_GT (coverageToward (idle.getPixelAt (8, 15), p.panel, p.dim), 0.3f) << "outline";
    EXPECT_TRUE (near (idle.getPixelAt (2, 2), p.panel, 0));

    button.setState (juce::Button::buttonOver);
    EXPECT_TRUE (near (render (button, p.panel).getPixelAt (18, 15), p.text, 2));
}

TEST (SkinButton, DrawsTheSameShapeInEitherSkinAndReportsItsClicks)
{
    ScopedLookAndFeel installed;
    SkinButton button;
    button.setVisible (true);
    button.setSize (30, 30);

    int clicks = 0;
    button.onClick = [&clicks] { ++clicks; };
    // A click in the middle has to reach onClick exactly once.
    mouse::click (button, { 15.0f, 15.0f });
    EXPECT_EQ (clicks, 1);

    // Switching the skin changes the colours only.
    const auto shapeIn = [&button] (Skin s)
    {
        // The skin must stay set until the picture is taken. The mask then records only whether
        // each pixel is nearer to dim than to panel in that skin's own colours, so 900 yes-or-no
        // values can be compared across palettes.
        ScopedSkin skin (s);
        const auto& p = getPalette (s);
        const auto image = render (button, p.panel);
        std::vector<bool> mask;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x)
                mask.push_back (coverageToward (image.getPixelAt (x, y), p.panel, p.dim, 12) > 0.5f);
        return mask;
    };

    EXPECT_EQ (shapeIn (Skin::vesk), shapeIn (Skin::noche));
}

//==============================================================================
class Scopes : public Widgets
{
protected:
    // One processor for the suite: the scopes only read its LFO switches.
    static void SetUpTestSuite() { processor = std::make_unique<VeskTolvaneProcessor>(); }
    // Releases the processor when the suite ends, rather than leaving it to static destruction at
    // exit.
    static void TearDownTestSuite() { processor.reset(); }

    Scopes()
    {
        // The shared processor keeps its switches from test to test, so each test starts by
        // turning them off.
        for (int lfo = 0; lfo < vesk::tolvane::param::numLfos; ++lfo)
            setSwitch (lfo, false);
    }

    static void setSwitch (int lfo, bool on)
    {
        // The switches lie five parameters apart, so LFO index 1 is lfo1On + 5. The value is
        // passed in the normalised 0 to 1 range.
        auto* parameter = processor->params[static_cast<size_t> (vesk::tolvane::param::lfo1On + 5 * lfo)];
        parameter->setValueNotifyingHost (on ? 1.0f : 0.0f);
    }

    // Static because the suite's set-up is. It is filled before the first fixture is built, and
    // must outlive the scopes, which hold its raw pointer.
    static inline std::unique_ptr<VeskTolvaneProcessor> processor;

    // 80 x 40: plot 70 x 32, mid 20, x from 5 to 75. It shows LFO 2 (row 58).
    LfoScope scope { processor.get(), 1 };

    // Follows the fixture's own scope, about 90 % rollAccent when on and 45 % dim when off. Tests
    // with another scope therefore name their colour themselves instead of calling inked().
    juce::Colour traceColour() const { return scope.isLfoOn() ? alpha (p.rollAccent, 0xe6) : alpha (p.dim, 0x73); }
    bool inked (const juce::Image& image, juce::Rectangle<int> area) const
    {
        return countPixels (image, area, [this] (juce::Colour c) {
            return coverageToward (c, p.sunken, over (traceColour(), p.sunken), 10) > 0.4f; }) > 0;
    }
};

TEST_P (Scopes, FreshScopeDrawsAFlatTraceOnTheZeroLine)
{
    // Both start as true, so false afterwards shows that the call wrote them.
    bool clicksOnItself = true, clicksOnChildren = true;
    scope.getInterceptsMouseClicks (clicksOnItself, clicksOnChildren);
    EXPECT_FALSE (clicksOnItself || clicksOnChildren);
    EXPECT_EQ (scope.processor, processor.get());
    EXPECT_EQ (scope.lfoIndex, 1);
    EXPECT_EQ (scope.ringIndex, 0);

    const auto image = render (scope, 80, 40, p.background);
    EXPECT_TRUE (near (image.getPixelAt (40, 5), p.sunken, 0)) << "box";
    // Rows 19 to 21 surround the zero line at 20; the area checked next lies well above it and
    // must be empty.
    EXPECT_TRUE (inked (image, { 10, 19, 60, 3 }));
    EXPECT_FALSE (inked (image, { 10, 6, 60, 10 }));
    EXPECT_TRUE (inked (image, { 74, 18, 3, 4 })) << "newest dot at the right end";
}

TEST_P (Scopes, TraceRunsOldestToNewestAndColourFollowsTheSwitch)
{
    for (int i = 0; i < 60 + 30; ++i)        // wraps: 30 zeros then 30 ones are the latest 60
        scope.push (i < 60 ? 0.0f : 1.0f);
    // The ring holds 60 values, and 90 pushes leave the index at 90 - 60 = 30. Slots 0 to 29 now
    // hold the ones and 30 to 59 the older zeros, so drawing has to start at the index, not at
    // slot 0.
    EXPECT_EQ (scope.ringIndex, 30);

    auto image = render (scope, 80, 40, p.background);
    EXPECT_TRUE (inked (image, { 6, 18, 25, 5 })) << "the older half sits on the zero line";
    EXPECT_TRUE (inked (image, { 45, 3, 25, 3 })) << "the newer half at the top (value 1)";
    EXPECT_FALSE (inked (image, { 6, 3, 25, 3 }));
    EXPECT_TRUE (inked (image, { 73, 2, 4, 5 })) << "newest dot at the top right";

    // From here on inked() looks for the lit colour, as it asks the scope each time.
    setSwitch (1, true);
    ASSERT_TRUE (scope.isLfoOn());
    image = render (scope, p.background);
    EXPECT_TRUE (inked (image, { 45, 3, 25, 3 }));
    EXPECT_TRUE (inkIs (image, { 45, 2, 25, 5 }, p.sunken, over (alpha (p.rollAccent, 0xe6), p.sunken), 0.4f, 8));

    // The plot reaches 16 above and below row 20, so -1 lands on row 36, inside the checked rows
    // 34 to 38.
    scope.push (-1.0f);
    EXPECT_TRUE (inked (render (scope, p.background), { 73, 34, 4, 5 })) << "-1 reaches the bottom";
}

TEST_P (Scopes, EachScopeFollowsItsOwnLfoSwitch)
{
    for (int lfo = 0; lfo < vesk::tolvane::param::numLfos; ++lfo)
    {
        SCOPED_TRACE (lfo);
        LfoScope own (processor.get(), lfo);
        const auto dimTrace = render (own, 80, 40, p.background);

        for (int other = 0; other < vesk::tolvane::param::numLfos; ++other)
        {
            // Turns on the switches of the other LFOs and keeps this one's off. After the loop the
            // others are on together, and the picture must still equal the one taken with
            // everything off.
            setSwitch (other, other != lfo);
            EXPECT_FALSE (own.isLfoOn()) << "another LFO's switch";
        }
        EXPECT_FALSE (differ (dimTrace, render (own, p.background)));

        setSwitch (lfo, true);
        EXPECT_TRUE (own.isLfoOn());
        EXPECT_TRUE (inkIs (render (own, p.background), { 10, 18, 60, 5 }, p.sunken,
                            over (alpha (p.rollAccent, 0xe6), p.sunken), 0.6f, 8));

        // Clears the switches so that the next scope's dim picture is again taken with everything
        // off.
        for (int each = 0; each < vesk::tolvane::param::numLfos; ++each)
            setSwitch (each, false);
    }
}

TEST_P (Scopes, TooSmallForAPlotStillDrawsItsBox)
{
    // Width 10: no plot width, so no zero line and the whole trace on x = 5.
    const auto image = render (scope, 10, 20, p.background);
    EXPECT_TRUE (near (image.getPixelAt (2, 16), p.sunken, 2)) << "box";
    EXPECT_TRUE (inked (image, { 4, 9, 3, 3 })) << "trace and dot squeezed onto x 5";
    // The areas above and below must be bare, so the squeezed trace has not turned into a vertical
    // stroke.
    EXPECT_FALSE (inked (image, { 3, 2, 5, 5 }));
    EXPECT_FALSE (inked (image, { 3, 14, 5, 4 }));
}

TEST_P (Scopes, WithoutASwitchTheScopeDrawsAsOff)
{
    // With no processor there is no switch to read: the scope must report off and paint the dim
    // trace without touching the null pointer.
    LfoScope unwired (nullptr, 0);
    EXPECT_FALSE (unwired.isLfoOn());

    const auto image = render (unwired, 80, 40, p.background);
    EXPECT_TRUE (inkIs (image, { 10, 18, 60, 5 }, p.sunken, over (alpha (p.dim, 0x73), p.sunken), 0.6f, 8));
}

// The three fixtures with parameterised tests need an instantiation each; skinName supplies the
// suffix of the test names.
INSTANTIATE_TEST_SUITE_P (BothSkins, IconKeys, bothSkins(), skinName);
INSTANTIATE_TEST_SUITE_P (BothSkins, Widgets, bothSkins(), skinName);
INSTANTIATE_TEST_SUITE_P (BothSkins, Scopes, bothSkins(), skinName);
}
} // namespace small_widgets_test
}
