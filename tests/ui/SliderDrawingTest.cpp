/*
 * Renders real sliders off screen and reads single pixels back to check how knobs, faders and
 * horizontal sliders are drawn. The fixtures choose a skin, install the look and feel and set up
 * one slider; a test then sets its value and properties such as "side", "bipolar" and "heard",
 * renders it over the panel colour and samples points computed from the slider's own angles or
 * positions. Expected colours are blended from the palette with over(), because translucent paint
 * lands on a known background. The suites run once for each skin that bothSkins() gives.
 */
#include "tests/ui/support/BothSkins.h"
#include "tests/ui/support/ComponentTester.h"
#include "ui/LookAndFeel.h"
#include "ui/Skin.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
namespace slider_drawing_test
{
namespace
{
using vesk::tolvane::getPalette;
using vesk::tolvane::Palette;
using vesk::tolvane::Skin;
using namespace vesk::test;

// The cast selects JUCE's 8-bit withAlpha(); a plain int would be ambiguous between that overload
// and the float one. For example, 0xcc gives 204 / 255 = 0.8.
juce::Colour alpha (juce::Colour c, int a) { return c.withAlpha (static_cast<juce::uint8> (a)); }

class SliderDrawing : public ::testing::TestWithParam<Skin>
{
protected:
    // Members are built in declaration order, so the skin is in place before the look and feel is
    // installed, and they are released in reverse. The palette is held by reference, not copied.
    SliderDrawing() : skin (GetParam()), p (getPalette (GetParam())) {}

    ScopedSkin skin;
    ScopedLookAndFeel installed;
    const Palette& p;
};

//==============================================================================
// A knob of 64 x 64: the ring is 60 across, radius q = 30, 28 ticks.
class KnobDrawing : public SliderDrawing
{
protected:
    // Without a text box the knob has the whole 64 x 64 to itself, which the fixed centre and
    // radius below depend on. The rotary angles are copied once and stay valid when a test resizes
    // the knob.
    KnobDrawing()
    {
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        knob.setRange (0.0, 1.0);
        knob.setSize (64, 64);
        params = knob.getRotaryParameters();
    }

    float span() const { return params.endAngleRadians - params.startAngleRadians; }
    // Centre of tick i when the arc is cut into n equal slots, hence the half. With 28 ticks, tick
    // 13 sits at 13.5 / 28 = 0.482 of the arc and tick 14 at 0.518, so a value of 0.5 falls
    // between them and no tick is a borderline case.
    float tickAngle (int i, int n = 28) const { return params.startAngleRadians + (static_cast<float> (i) + 0.5f) * span() / static_cast<float> (n); }
    float valueAngle (float proportion) const { return params.startAngleRadians + proportion * span(); }

    // Rotary angles start at the top and run clockwise, so x takes the sine and y subtracts the
    // cosine. The half is taken off because pixel n has its centre at n + 0.5: radius 23.5 at a
    // quarter turn gives x = 32 + 23.5 - 0.5 = 55.
    juce::Point<int> pixelAt (float radius, float angle) const
    {
        return { juce::roundToInt (cx + radius * std::sin (angle) - 0.5f), juce::roundToInt (cy - radius * std::cos (angle) - 0.5f) };
    }

    juce::Colour sample (const juce::Image& image, float radius, float angle) const
    {
        const auto at = pixelAt (radius, angle);
        return image.getPixelAt (at.x, at.y);
    }

    // At radius q - 5 only a lit tick reaches (unlit ones stop at q - 3.5).
    bool tickLit (const juce::Image& image, int i, juce::Colour accent) const
    {
        return coverageToward (sample (image, q - 5.0f, tickAngle (i)), p.panel, accent, 12) > 0.5f;
    }

    // Returns the lit ticks in ascending order, so tests can compare with a plain list. It assumes
    // 28 ticks and radius 30, so the knob must still be 64 x 64.
    std::vector<int> litTicks (const juce::Image& image, juce::Colour accent) const
    {
        std::vector<int> lit;
        for (int i = 0; i < 28; ++i)
            if (tickLit (image, i, accent))
                lit.push_back (i);
        return lit;
    }

    juce::Slider knob;
    juce::Slider::RotaryParameters params;
    // Centre and ring radius for the 64 x 64 size only; the tick-counting test works out its own
    // for other sizes.
    const float cx = 32.0f, cy = 32.0f, q = 30.0f;
};

TEST_P (KnobDrawing, TicksLightFromTheStartUpToTheValueInTheSideAccent)
{
    struct Case { const char* side; juce::Colour accent; };
    // The case without a side must come first, because the property is set on a shared knob and is
    // not removed again. No side and "text" expect the same accent: text at 80 % over the panel.
    for (auto c : { Case { nullptr, over (alpha (p.text, 0xcc), p.panel) }, Case { "text", over (alpha (p.text, 0xcc), p.panel) },
                    Case { "roll", p.rollAccent }, Case { "light", p.lightAccent } })
    {
        SCOPED_TRACE (c.side == nullptr ? "no side" : c.side);
        if (c.side != nullptr)
            knob.getProperties().set ("side", c.side);

        knob.setValue (0.5, juce::dontSendNotification);
        const auto image = render (knob, p.panel);

        // Half of 28 ticks: 0 to 13 have their centres below 0.5.
        std::vector<int> expected;
        for (int i = 0; i < 14; ++i)
            expected.push_back (i);
        EXPECT_EQ (litTicks (image, c.accent), expected);

        // Unlit ticks are short, in the track colour brightened.
        EXPECT_GT (coverageToward (sample (image, q - 2.0f, tickAngle (20)), p.panel, p.track.brighter (0.3f), 12), 0.3f);
    }
}

TEST_P (KnobDrawing, BipolarArcStartsAtTheMiddle)
{
    knob.getProperties().set ("bipolar", true);
    knob.getProperties().set ("side", "roll");

    knob.setValue (0.5, juce::dontSendNotification);
    EXPECT_TRUE (litTicks (render (knob, p.panel), p.rollAccent).empty()) << "a knob at its middle lights nothing";

    // The arc now runs from 0.5 to 0.75. Tick 20 has its centre at 20.5 / 28 = 0.732 and is lit;
    // tick 21, at 0.768, is not.
    knob.setValue (0.75, juce::dontSendNotification);
    EXPECT_EQ (litTicks (render (knob, p.panel), p.rollAccent), (std::vector<int> { 14, 15, 16, 17, 18, 19, 20 }));

    // Below the middle the arc runs the other way, from 0.25 up to 0.5: tick 7 at 0.268 is the
    // first inside it, tick 6 at 0.232 is not.
    knob.setValue (0.25, juce::dontSendNotification);
    EXPECT_EQ (litTicks (render (knob, p.panel), p.rollAccent), (std::vector<int> { 7, 8, 9, 10, 11, 12, 13 }));
}

TEST_P (KnobDrawing, HeardValueDrivesTheRingAndThePointerShowsTheKnob)
{
    knob.getProperties().set ("side", "roll");
    knob.getProperties().set ("heard", 0.25);
    knob.setValue (0.75, juce::dontSendNotification);
    const auto image = render (knob, p.panel);

    // Seven ticks match the heard 0.25; the knob's own 0.75 would have lit 21.
    EXPECT_EQ (litTicks (image, p.rollAccent), (std::vector<int> { 0, 1, 2, 3, 4, 5, 6 }));

    // The heard mark reaches inside the ticks, at the heard angle.
    EXPECT_GT (coverageToward (sample (image, q - 6.5f, valueAngle (0.25f)), p.panel, p.lightAccent, 12), 0.5f);

    // The pointer sits at the knob's own value, on the body.
    const float b = q - 9.0f;
    EXPECT_GT (coverageToward (sample (image, 0.6f * b, valueAngle (0.75f)), p.sunken, alpha (p.text, 0xf2).withAlpha (1.0f), 12), 0.5f);
    // The heard angle must show bare body at the same radius, which proves that the pointer did
    // not follow the heard value.
    EXPECT_TRUE (near (sample (image, 0.6f * b, valueAngle (0.25f)), p.sunken, 6));

    // On a "light" knob the heard mark is drawn in text instead.
    knob.getProperties().set ("side", "light");
    // Changing the property on the same knob is enough, as it is read again when painting. The
    // ring itself uses lightAccent on this side, so the mark takes another colour.
    const auto light = render (knob, p.panel);
    EXPECT_GT (coverageToward (sample (light, q - 6.5f, valueAngle (0.25f)), p.panel, p.text, 12), 0.5f);
}

TEST_P (KnobDrawing, DisabledKnobLightsNoTickAndDimsItsPointer)
{
    knob.getProperties().set ("side", "roll");
    // At full value an enabled knob would light the whole ring, so an empty list can only come
    // from the disabled state.
    knob.setValue (1.0, juce::dontSendNotification);
    knob.setEnabled (false);
    const auto image = render (knob, p.panel);

    EXPECT_TRUE (litTicks (image, p.rollAccent).empty());
    const float b = q - 9.0f;
    const auto pointer = sample (image, 0.6f * b, valueAngle (1.0f));
    // The pointer is text at 0x59, about 35 %, over the body; the wide tolerance of 14 allows for
    // smoothed edges.
    EXPECT_TRUE (near (pointer, over (alpha (p.text, 0x59), p.sunken), 14));
}

TEST_P (KnobDrawing, KnobsWiderThan44HaveTwentyEightTicksElseTwenty)
{
    // Count the short unlit ticks (value 0 lights none) along a circle.
    const auto countTicks = [this] (int size)
    {
        knob.setSize (size, size);
        knob.setValue (0.0, juce::dontSendNotification);
        const auto image = render (knob, p.panel);
        const float centre = static_cast<float> (size) / 2.0f;
        // The ring is the size less 4, and the circle lies 2.25 inside its edge, within the 3.5
        // that an unlit tick covers. For size 48 that is 22 - 2.25 = 19.75.
        const float radius = (static_cast<float> (size) - 4.0f) / 2.0f - 2.25f;

        int runs = 0;
        bool inTick = false;
        // With 28 ticks this takes about 71 samples per slot, so neither a tick nor the gap beside
        // it is stepped over.
        for (int k = 0; k <= 2000; ++k)
        {
            const float a = params.startAngleRadians + span() * static_cast<float> (k) / 2000.0f;
            const auto c = image.getPixelAt (static_cast<int> (centre + radius * std::sin (a)),
                                             static_cast<int> (centre - radius * std::cos (a)));
            const bool ink = coverageToward (c, p.panel, p.track.brighter (0.3f), 12) > 0.35f;
            // Counts only the change from bare to inked, so the many samples inside one tick add
            // up to one.
            runs += (ink && ! inTick) ? 1 : 0;
            inTick = ink;
        }
        return runs;
    };

    EXPECT_EQ (countTicks (48), 20); // 44 across after the inset
    EXPECT_EQ (countTicks (49), 28); // 45 across
}

//==============================================================================
class FaderDrawing : public SliderDrawing
{
protected:
    // The ends of the track are asked of the slider after style, range and size are set, since
    // they depend on those. Rows grow downwards, so bottom is the larger number.
    FaderDrawing()
    {
        fader.setSliderStyle (juce::Slider::LinearVertical);
        fader.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        fader.setRange (0.0, 1.0);
        fader.setSize (30, 140);
        top = static_cast<int> (fader.getPositionOfValue (1.0));
        bottom = static_cast<int> (fader.getPositionOfValue (0.0));
    }

    // Turns a proportion of the track into a row, 0 at the bottom and 1 at the top. With top 10
    // and bottom 130, 0.25 gives 130 - 0.25 * 120 = 100.
    int yAt (double proportion) const { return juce::roundToInt (bottom - proportion * (bottom - top)); }

    // The bar's colour when enabled: rollAccent at about 75 % over the sunken groove.
    juce::Colour bar() const { return over (alpha (p.rollAccent, 0xbf), p.sunken); }

    juce::Slider fader;
    int top = 0, bottom = 0;
    const int cx = 15;
};

TEST_P (FaderDrawing, LevelBarRunsFromTheThumbDown)
{
    // A short track would put the sampled rows too close to the thumb for the pixel checks to mean
    // anything.
    ASSERT_GT (bottom - top, 80);
    fader.setValue (0.5, juce::dontSendNotification);
    const auto image = render (fader, p.panel);

    EXPECT_TRUE (near (image.getPixelAt (cx, yAt (0.25)), bar(), 4));
    EXPECT_TRUE (near (image.getPixelAt (cx, yAt (0.75)), p.sunken, 4)) << "groove above the thumb";
    EXPECT_TRUE (near (image.getPixelAt (cx - 8, yAt (0.5)), over (alpha (p.text, 0xd9), p.panel), 4)) << "thumb";
}

TEST_P (FaderDrawing, HeardLevelCoversItsShareOfTheTrackWithAMark)
{
    fader.getProperties().set ("heard", 0.25);
    fader.setValue (0.75, juce::dontSendNotification);
    const auto image = render (fader, p.panel);

    // Three heights tell the parts apart: 0.12 is below the heard level, 0.5 lies between it and
    // the thumb, and 0.75 is the thumb.
    EXPECT_TRUE (near (image.getPixelAt (cx, yAt (0.12)), bar(), 4));
    EXPECT_TRUE (near (image.getPixelAt (cx, yAt (0.5)), p.sunken, 4)) << "no bar up to the thumb";
    EXPECT_TRUE (near (image.getPixelAt (cx + 5, yAt (0.25)), p.lightAccent, 40)) << "12 x 2 mark at the top of the bar";
    EXPECT_TRUE (near (image.getPixelAt (cx + 5, yAt (0.4)), p.panel, 2));
    EXPECT_TRUE (near (image.getPixelAt (cx - 8, yAt (0.75)), over (alpha (p.text, 0xd9), p.panel), 4)) << "thumb shows the fader";

    // Heard values beyond the range are held to it.
    fader.getProperties().set ("heard", 3.0);
    // The thumb is still at 0.75, so a bar at 0.97 comes from the heard value.
    EXPECT_TRUE (near (render (fader, p.panel).getPixelAt (cx, yAt (0.97)), bar(), 4));
}

TEST_P (FaderDrawing, DisabledFaderDimsItsBar)
{
    fader.setValue (0.5, juce::dontSendNotification);
    fader.setEnabled (false);
    EXPECT_TRUE (near (render (fader, p.panel).getPixelAt (cx, yAt (0.25)), over (alpha (p.dim, 0x66), p.sunken), 4));
}

TEST_P (FaderDrawing, HorizontalSliderFillsFromItsOriginToTheThumb)
{
    // A slider of its own, as the fixture's fader is vertical; the skin and look and feel still
    // come from the fixture.
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setSize (200, 21); // the track sits on row 10, the fill covers rows 9 to 11
    const auto fill = over (alpha (p.text, 0xcc), p.panel);

    slider.setRange (-1.0, 1.0);
    slider.setValue (0.5, juce::dontSendNotification);
    auto image = render (slider, p.panel);
    const auto middle = static_cast<int> (slider.getPositionOfValue (0.0));
    const auto thumb = static_cast<int> (slider.getPositionOfValue (0.5));

    // Row 9 is sampled because the fill covers it and the track does not; on row 10 the two could
    // not be told apart as easily.
    EXPECT_TRUE (near (image.getPixelAt ((middle + thumb) / 2, 9), fill, 4)) << "two-sided range fills from the middle";
    EXPECT_TRUE (near (image.getPixelAt (static_cast<int> (slider.getPositionOfValue (-0.5)), 9), p.panel, 2));
    EXPECT_TRUE (near (image.getPixelAt (static_cast<int> (slider.getPositionOfValue (-0.5)), 10), p.track, 2));
    EXPECT_TRUE (near (image.getPixelAt (thumb, 5), fill, 40)) << "position tick";

    // With no negative side the origin moves to the left end, so 0.25 is now filled and 0.75,
    // beyond the thumb, is bare.
    slider.setRange (0.0, 1.0);
    slider.setValue (0.5, juce::dontSendNotification);
    image = render (slider, p.panel);
    EXPECT_TRUE (near (image.getPixelAt (static_cast<int> (slider.getPositionOfValue (0.25)), 9), fill, 4));
    EXPECT_TRUE (near (image.getPixelAt (static_cast<int> (slider.getPositionOfValue (0.75)), 9), p.panel, 2));
}

INSTANTIATE_TEST_SUITE_P (BothSkins, KnobDrawing, bothSkins(), skinName);
INSTANTIATE_TEST_SUITE_P (BothSkins, FaderDrawing, bothSkins(), skinName);
}
} // namespace slider_drawing_test
}
