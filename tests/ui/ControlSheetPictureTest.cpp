// Renders a sheet of every control in both skins and leaves the pictures in the
// test's working directory (the build's tests folder), so a person can look at
// the whole look at once after a change. Each picture is also held against what
// its controls must draw: their parts where each control's layout puts them, in
// the skin's colours.
#include "engine/params/ParamIndex.h"
#include "processor/VeskTolvaneProcessor.h"
#include "tests/ui/support/ComponentTester.h"
#include "ui/IconKey.h"
#include "ui/Learnable.h"
#include "ui/Legible.h"
#include "ui/LfoScope.h"
#include "ui/Skin.h"
#include "ui/SkinButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace
{
namespace control_sheet_picture_test
{
namespace
{
using vesk::tolvane::getPalette;
using vesk::tolvane::LookAndFeel;
using vesk::tolvane::Palette;
using vesk::tolvane::Skin;
using vesk::tolvane::ui::IconKey;
using vesk::tolvane::ui::Learnable;
using vesk::tolvane::ui::LfoScope;
using vesk::tolvane::ui::SkinButton;

// Every control the look draws, in its usual states, on one canvas.
class ControlSheet : public juce::Component
{
public:
    // Places each control at fixed coordinates. The mark functions below read positions from the
    // controls, but their offsets inside a control assume the sizes given here, so a changed size
    // needs its marks changed too.
    explicit ControlSheet (VeskTolvaneProcessor& processor)
        : lfoOn (&processor, 0), lfoOff (&processor, 1)
    {
        // Wide enough for the last field, which ends at x 746, and tall enough for the menu, which
        // ends at y 580.
        setSize (760, 600);

        // Buttons: a column per style, rows off, on, hovered, heard (on while
        // the control is off) and disabled.
        const char* styles[] = { "pill", "roll", "player", "light", "tab", "icon", "preset", "" };
        // Runs in parallel with the styles, and the loop below counts to 8, so a new column needs
        // an entry in both lists and a new bound.
        const char* captions[] = { "DRY", "KEYS", "PLAY", "ECHO", "MAP", ">", "Preset 01", "SAVE" };

        for (int column = 0; column < 8; ++column)
            for (int row = 0; row < 5; ++row)
            {
                auto* b = buttons.add (new Learnable<juce::TextButton> (captions[column]));
                // The last column has an empty style and gets no property at all, which shows the
                // look's default drawing.
                if (*styles[column] != 0)
                    b->getProperties().set ("style", styles[column]);
                b->setClickingTogglesState (true);
                b->setToggleState (row == 1, juce::dontSendNotification);
                if (row == 3)
                    b->getProperties().set ("heard", true);
                b->setEnabled (row != 4);
                // Steps of 90 and 30 leave gaps of 10 and 8 pixels: column 2, row 3 lies at 196,
                // 106.
                b->setBounds (16 + column * 90, 16 + row * 30, 80, 22);
                addAndMakeVisible (b);
                if (row == 2) // after showing it, which sets the state from the real mouse
                    b->setState (juce::Button::buttonOver);
            }

        // Combo boxes: plain, heard and disabled.
        for (int i = 0; i < 3; ++i)
        {
            auto* box = combos.add (new juce::ComboBox());
            box->addItemList ({ "Granular", "Smooth", "Scatter" }, 1);
            // Item ids start at 1, because 0 means no selection in a combo box, so box i shows
            // item i + 1.
            box->setSelectedId (i + 1, juce::dontSendNotification);
            if (i == 1)
                box->getProperties().set ("heard", true);
            box->setEnabled (i != 2);
            box->setBounds (16 + i * 130, 176, 120, 22);
            addAndMakeVisible (box);
        }

        // Faders (plain, heard a quarter, disabled) and horizontal sliders
        // (one-sided and two-sided).
        for (int i = 0; i < 3; ++i)
        {
            auto* fader = sliders.add (new Learnable<juce::Slider> (juce::Slider::LinearVertical, juce::Slider::NoTextBox));
            fader->setRange (0.0, 1.0);
            fader->setValue (0.7);
            // The heard level lies well below the fader's own 0.7, so thumb and level bar come
            // apart and addFader can look at the groove between them.
            if (i == 1)
                fader->getProperties().set ("heard", 0.25);
            fader->setEnabled (i != 2);
            fader->setBounds (16 + i * 34, 212, 30, 110);
            addAndMakeVisible (fader);
        }

        for (int i = 0; i < 2; ++i)
        {
            auto* slider = sliders.add (new Learnable<juce::Slider> (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox));
            slider->setRange (i == 0 ? 0.0 : -1.0, 1.0);
            // In the range -1 to 1, -0.4 lies 30 % along, left of the middle, so the two-sided
            // slider must fill backwards from its centre.
            slider->setValue (i == 0 ? 0.6 : -0.4);
            slider->setBounds (130, 220 + i * 30, 160, 22);
            addAndMakeVisible (slider);
        }

        // Knobs: each side, bipolar, heard, disabled, and a large one.
        struct KnobCase { const char* side; bool bipolar; double heard; bool enabled; int size; };
        // A heard value below zero stands for none, and the property is then left unset.
        const KnobCase knobs[] = { { "text", false, -1.0, true, 52 },  { "light", false, -1.0, true, 52 },
                                   { "roll", false, -1.0, true, 52 },  { "text", true, -1.0, true, 52 },
                                   { "light", false, 0.3, true, 52 },  { "text", false, -1.0, false, 52 },
                                   { "roll", false, 0.9, true, 72 } };
        int x = 310;
        for (const auto& k : knobs)
        {
            auto* knob = sliders.add (new Learnable<juce::Slider> (juce::Slider::RotaryHorizontalVerticalDrag,
                                                                   juce::Slider::NoTextBox));
            knob->setRange (0.0, 1.0);
            // The bipolar knob sits at 0.8, clear of its middle at 0.5, so there is an arc to
            // light between the two.
            knob->setValue (k.bipolar ? 0.8 : 0.65);
            // Angles run clockwise from the top: from 216 to 504 degrees, a sweep of 288 that
            // leaves a gap at the bottom. The last argument stops the knob at its ends.
            knob->setRotaryParameters (juce::MathConstants<float>::pi * 1.2f, juce::MathConstants<float>::pi * 2.8f, true);
            knob->getProperties().set ("side", k.side);
            knob->getProperties().set ("bipolar", k.bipolar);
            if (k.heard >= 0.0)
                knob->getProperties().set ("heard", k.heard);
            knob->setEnabled (k.enabled);
            knob->setBounds (x, 206, k.size, k.size);
            // Knobs differ in size, so x carries the running position: 310, 366 and so on to 646,
            // where the large one ends at 718.
            x += k.size + 4;
            addAndMakeVisible (knob);
        }

        // Icon keys: every kind off, then on, then disabled; the skin switch.
        for (int row = 0; row < 3; ++row)
            for (int kind = 0; kind < 8; ++kind)
            {
                auto* key = keys.add (new Learnable<IconKey> ("key", kind));
                key->setToggleState (row == 1, juce::dontSendNotification);
                key->setEnabled (row != 2);
                key->setBounds (16 + kind * 34, 340 + row * 28, 30, 24);
                addAndMakeVisible (key);
            }

        skinButton.setBounds (290, 340, 24, 24);
        addAndMakeVisible (skinButton);

        // Scopes: one LFO switched on, one off, both carrying a wave.
        for (int i = 0; i < LfoScope::ringSize; ++i)
        {
            // Pushing ringSize values fills the whole ring, so addScope finds a known wave in each
            // slot it reads.
            const auto phase = static_cast<float> (i) / 12.0f;
            lfoOn.push (std::sin (phase));
            lfoOff.push (0.6f * std::cos (phase));
        }
        lfoOn.setBounds (330, 340, 90, 40);
        lfoOff.setBounds (430, 340, 90, 40);
        addAndMakeVisible (lfoOn);
        addAndMakeVisible (lfoOff);
    }

    // The rectangles here are repeated as numbers in addPainted, so a shape moved here must be
    // moved there as well.
    void paint (juce::Graphics& g) override
    {
        // The skin is read while painting, so it must still be the one meant when the sheet is
        // rendered, not just when it is built.
        const auto& p = getPalette (vesk::tolvane::currentSkin());
        g.fillAll (p.background);

        LookAndFeel::drawPanel (g, { 16.0f, 430.0f, 220.0f, 60.0f }, 0.0f, "01  EL HILO", true);
        LookAndFeel::drawPanel (g, { 246.0f, 430.0f, 220.0f, 60.0f }, 0.0f, "02  SHORES", false);
        LookAndFeel::drawPanel (g, { 476.0f, 430.0f, 130.0f, 60.0f }, 0.0f, "RANDOM", false);
        LookAndFeel::drawField (g, { 616.0f, 430.0f, 60.0f, 22.0f }, false);
        LookAndFeel::drawField (g, { 686.0f, 430.0f, 60.0f, 22.0f }, true);

        // Throws if another look is in force, so the test installs this one before it renders.
        auto& look = dynamic_cast<LookAndFeel&> (getLookAndFeel());

        {
            // The painters draw from 0, 0, so the origin moves to where the tooltip goes. The
            // saved state restores origin and clip at the end of the block; without it the menu
            // below would be shifted too.
            juce::Graphics::ScopedSaveState state (g);
            g.setOrigin (16, 500);
            g.reduceClipRegion (0, 0, 260, 44);
            look.drawTooltip (g, "Grain size: how long each grain lasts", 260, 44);
        }
        {
            juce::Graphics::ScopedSaveState state (g);
            g.setOrigin (290, 500);
            g.reduceClipRegion (0, 0, 140, 80); // a menu fills its whole window
            look.drawPopupMenuBackground (g, 140, 80);
            // This colour comes from the look's own table, which the test refreshes with
            // applyColours for each skin.
            g.setColour (look.findColour (juce::PopupMenu::highlightedBackgroundColourId));
            g.fillRect (4, 28, 132, 22);
            g.setFont (look.getPopupMenuFont());
            g.setColour (p.text);
            g.drawText ("Learn MIDI", 12, 6, 120, 20, juce::Justification::centredLeft);
            g.setColour (look.findColour (juce::PopupMenu::highlightedTextColourId));
            g.drawText ("Forget link", 12, 29, 120, 20, juce::Justification::centredLeft);
        }

        g.setColour (p.text);
        g.setFont (LookAndFeel::heading (14.0f));
        g.drawText ("VESK TOLVANE", 450, 500, 300, 20, juce::Justification::centredLeft);
        g.setFont (LookAndFeel::font (14.0f));
        g.drawText ("Body text 0123456789", 450, 524, 300, 18, juce::Justification::centredLeft);
        g.setColour (p.lightAccent);
        g.setFont (LookAndFeel::data (12.0f));
        g.drawText ("Shore A.wav  -12.0 dB", 450, 548, 300, 16, juce::Justification::centredLeft);
    }

    // The controls, for the checks of what the picture shows.
    juce::OwnedArray<juce::Button> buttons;
    // The arrays own their controls. They are emptied before the Component base is destroyed, and
    // each control takes itself out of the sheet as it goes.
    juce::OwnedArray<juce::ComboBox> combos;
    // Faders, horizontal sliders and knobs share this array; marksOf tells them apart by their
    // slider style.
    juce::OwnedArray<juce::Slider> sliders;
    juce::OwnedArray<juce::Button> keys;
    SkinButton skinButton;
    LfoScope lfoOn, lfoOff;
};

// Replaces the alpha the colour already has rather than multiplying it.
juce::Colour alpha (juce::Colour c, int a) { return c.withAlpha (static_cast<juce::uint8> (a)); }

// Something the picture must show. A fill is one pixel's colour. A stroke or a
// glyph is recognised by the most strongly drawn pixel of a small area: it must
// lean from the ground it is drawn over to its colour by at least half, and no
// further than the colour itself (or than two layers of it, where the shapes of
// a translucent drawing cross).
struct Mark
{
    juce::String what;
    // In the sheet's coordinates, which are also the picture's; one pixel for a fill.
    juce::Rectangle<int> area;
    juce::Colour colour;               // as it must look once drawn
    std::optional<juce::Colour> ground; // set for a stroke
    float most = 1.1f;                 // how far past the colour a stroke may lean
};

// Takes a point in the component's coordinates and gives the pixel that holds it: x 99.5 in a box
// placed at 16 becomes 115. Only one parent offset is added, so the component must be a direct
// child of the sheet, or the sheet itself at 0, 0.
juce::Rectangle<int> pixelAt (const juce::Component& c, float x, float y)
{
    return { c.getX() + (int) std::floor (x), c.getY() + (int) std::floor (y), 1, 1 };
}

// The colour must already be blended with whatever lies beneath, since the pixel is compared with
// it directly. Leaving the ground empty is what tells expectMarks to do so.
Mark fill (const juce::String& what, const juce::Component& c, float x, float y, juce::Colour colour)
{
    return { what, pixelAt (c, x, y), colour, std::nullopt, 1.0f };
}

// The area is in the component's coordinates; the colour may carry alpha.
Mark stroke (const juce::String& what, const juce::Component& c, juce::Rectangle<int> area, juce::Colour colour,
             juce::Colour ground)
{
    // Blending here makes a coverage of 1 mean the stroke at its full intended strength, even when
    // its colour is translucent.
    return { what, area + c.getPosition(), vesk::test::over (colour, ground), ground, 1.1f };
}

// The three by three pixels around a point of a line.
Mark strokeNear (const juce::String& what, const juce::Component& c, float x, float y, juce::Colour colour,
                 juce::Colour ground)
{
    // The point 10.7, 5.2 gives columns 9 to 11 and rows 4 to 6, which catches a slanted line
    // whose strongest pixel is a neighbour of the exact one.
    return stroke (what, c, { (int) std::floor (x) - 1, (int) std::floor (y) - 1, 3, 3 }, colour, ground);
}

// Raised against the panel colour, although the sheet's buttons lie on the background.
juce::Colour quietCaption (const Palette& p) { return vesk::legible::reach (p.dim, p.panel, 5.0f); }

juce::Colour disabledCaption (const Palette& p)
{
    // Mixes 35 % of the panel into the dim colour, then raises the result only if its contrast has
    // dropped below 3.
    auto c = p.dim.withAlpha (1.0f).interpolatedWith (p.panel, 0.35f);
    return vesk::legible::contrastRatio (c, p.panel) < 3.0f ? vesk::legible::reach (c, p.panel, 3.0f) : c;
}

// Names a button in failure messages by caption, style and state, since buttons of one column
// share both caption and style.
juce::String describe (const juce::Button& b)
{
    return "button \"" + b.getButtonText() + "\" style \"" + b.getProperties()["style"].toString() + "\""
         + (b.getToggleState() ? " on" : " off") + (b.getProperties().contains ("heard") ? " heard" : "")
         + (b.getState() == juce::Button::buttonOver ? " hovered" : "") + (b.isEnabled() ? "" : " disabled");
}

// A text button of 80 x 22: its body, indicator dot, heard outline, underline and caption.
void addButton (std::vector<Mark>& marks, const juce::Button& b, const Palette& p)
{
    const auto style = b.getProperties()["style"].toString();
    const auto name = describe (b);
    const bool toggled = b.getToggleState();
    // The heard value wins over the toggle: in row 3 the toggle is off and heard is true, so the
    // button must be drawn lit.
    const bool on = b.getProperties().contains ("heard") ? (bool) b.getProperties()["heard"] : toggled;
    const bool hovered = b.getState() == juce::Button::buttonOver;
    const bool dotted = style == "roll" || style == "player" || style == "light";
    // Defined by exclusion, so the column without a style is expected to have a body, as a pill
    // has.
    const bool bodied = style != "tab" && style != "preset" && style != "icon";
    const auto accent = style == "light" ? p.lightAccent : dotted ? p.rollAccent : p.text;

    // Styles without a body show the sheet's background, so their captions are measured against
    // that.
    auto body = p.background;
    if (bodied)
        body = on ? vesk::test::over (alpha (accent, 0xd9), p.background) : hovered ? p.raised.brighter (0.06f) : p.sunken;
    else if (style == "icon" && hovered)
        body = vesk::test::over (alpha (p.text, 0x14), p.background);

    // The pixel 4, 4 lies inside the edge and clear of both the dot and the caption area.
    marks.push_back (fill (name + ": body", b, 4, 4, body));

    if (dotted)
        marks.push_back (fill (name + ": dot", b, 6, 10, on ? p.sunken : vesk::test::over (alpha (accent, 0x73), body)));

    // An outline is due only where heard and toggle disagree, which on this sheet is row 3. The
    // area is a single column one pixel in from the left edge, away from the rounded corners.
    if (bodied && on != toggled)
        marks.push_back (stroke (name + ": heard outline", b, { 1, 6, 1, 10 },
                                 style == "light" ? p.text : p.lightAccent, body));

    // An untoggled tab must show bare background here, so a line drawn too early fails as well as
    // a missing one.
    if (style == "tab")
        marks.push_back (fill (name + ": underline", b, 40, 20, toggled ? p.text : p.background));

    juce::Colour caption;
    // Comes first because the disabled colour applies whatever the style, toggle or hover.
    if (! b.isEnabled())
        caption = disabledCaption (p);
    else if (style == "tab")
        caption = toggled ? p.text : hovered ? alpha (p.text, 0xcc) : quietCaption (p);
    else if (style == "icon")
        caption = hovered ? p.text : quietCaption (p);
    else if (style == "preset")
        caption = hovered ? p.text : alpha (p.text, 0xe6);
    else
        caption = on ? p.sunken : hovered ? p.text : quietCaption (p);

    const int middle = dotted ? 43 : 40; // clear of the dot
    marks.push_back (stroke (name + ": caption", b, { middle - 12, 6, 24, 10 }, caption, body));
}

// A combo box of 120 x 22: its field, heard outline, arrow and text.
void addCombo (std::vector<Mark>& marks, const juce::ComboBox& box, const Palette& p)
{
    const bool heard = box.getProperties().contains ("heard") && (bool) box.getProperties()["heard"];
    const auto name = "combo box \"" + box.getText() + "\"" + (heard ? " heard" : "") + (box.isEnabled() ? "" : " disabled");
    // For a width of 120 this is 119.5, so the field is checked at x 99 and the arrow at 110.
    const auto right = (float) box.getWidth() - 0.5f; // the drawing rectangle's right edge

    marks.push_back (fill (name + ": field", box, right - 20, 4, p.sunken));
    // Without a heard value the same edge must be plain field, so an outline that appears unasked
    // is caught.
    marks.push_back (heard ? stroke (name + ": heard outline", box, { 1, 6, 1, 10 }, p.lightAccent, p.sunken)
                           : fill (name + ": no outline", box, 1, 11, p.sunken));
    marks.push_back (fill (name + ": arrow", box, right - 9, 10,
                           vesk::test::over (box.isEnabled() ? alpha (p.text, 0x99) : alpha (p.dim, 0x66), p.sunken)));

    if (box.isEnabled())
        marks.push_back (stroke (name + ": text", box, { 6, 6, 30, 10 }, p.text, p.sunken));
}

// Where the framework lays a slider's drawing out, and where its value lies.
struct SliderPlace
{
    juce::Rectangle<float> bounds;
    float position;
};

// Asks the look and the slider themselves, so the marks follow the layout in use instead of
// repeating its arithmetic. The position is an x for horizontal sliders and a y for vertical ones;
// for knobs only the bounds are used.
SliderPlace placeOf (juce::Slider& slider)
{
    return { slider.getLookAndFeel().getSliderLayout (slider).sliderBounds.toFloat(),
             (float) slider.getPositionOfValue (slider.getValue()) };
}

std::optional<float> heardOf (const juce::Slider& slider)
{
    if (! slider.getProperties().contains ("heard"))
        return std::nullopt;

    // The heard value is a share of the travel from 0 to 1, not a value in the slider's own range,
    // and is clamped so that no mark can fall outside the control.
    return std::clamp ((float) (double) slider.getProperties()["heard"], 0.0f, 1.0f);
}

// A fader: the thumb at its own value, the level bar at the heard value (else
// its own), the groove above it, and the heard mark.
void addFader (std::vector<Mark>& marks, juce::Slider& fader, const Palette& p)
{
    const auto [bounds, thumb] = placeOf (fader);
    const auto heard = heardOf (fader);
    const auto name = juce::String ("fader") + (heard ? " heard" : "") + (fader.isEnabled() ? "" : " disabled");
    const float cx = bounds.getCentreX();
    // Y grows downwards, so the level is measured up from the bottom: with bounds 100 high, a
    // heard 0.25 lies 25 pixels above the bottom edge.
    const float level = heard ? bounds.getBottom() - *heard * bounds.getHeight() : thumb;

    marks.push_back (fill (name + ": thumb", fader, cx - 7, thumb, vesk::test::over (alpha (p.text, 0xd9), p.background)));
    // Samples halfway down the bar. The larger y is the lower of level and thumb edge, so the
    // sample stays under both and the thumb cannot cover it.
    marks.push_back (fill (name + ": level bar", fader, cx - 0.5f, 0.5f * (std::max (level, thumb + 3) + bounds.getBottom()),
                           vesk::test::over (fader.isEnabled() ? alpha (p.rollAccent, 0xbf) : alpha (p.dim, 0x66), p.sunken)));

    if (heard)
    {
        // Halfway between the thumb's lower edge and the level, which needs the level below the
        // thumb, as 0.25 is below 0.7 on the sheet.
        marks.push_back (fill (name + ": groove between thumb and level", fader, cx - 0.5f, 0.5f * (thumb + 3 + level - 1), p.sunken));
        // Rounds up to the first whole row from level - 1 on: a level of 80.4 gives row 80, and a
        // level of 80 gives row 79.
        marks.push_back (fill (name + ": heard mark", fader, cx - 5, std::ceil (level - 1), p.lightAccent));
    }
    else
    {
        marks.push_back (fill (name + ": groove above the thumb", fader, cx - 0.5f, 0.5f * (bounds.getY() + thumb - 3), p.sunken));
    }
}

// A horizontal slider: filled from its start (the middle when two-sided) to
// the value, the tick at the value, and only the track beyond.
void addHorizontal (std::vector<Mark>& marks, juce::Slider& slider, const Palette& p)
{
    const auto [bounds, position] = placeOf (slider);
    const bool twoSided = slider.getMinimum() < 0.0;
    const auto name = juce::String ("slider ") + (twoSided ? "two-sided" : "one-sided");
    const float cy = bounds.getCentreY();
    const float start = twoSided ? bounds.getCentreX() : bounds.getX();
    // Picks a spot that must stay unfilled. At 0.6 from the left the fill is sampled at 30 % of
    // the width and the bare track at 80 %; at -0.4 from the middle, at 40 % and 75 %.
    const float empty = position < start ? 0.5f * (start + bounds.getRight()) : 0.5f * (position + bounds.getRight());
    const auto track = vesk::test::over (alpha (p.track, 0x80), p.background); // a 1-pixel track across two rows

    // Looks four pixels above the centre line, where the tick stands clear of the track and its
    // fill.
    marks.push_back (stroke (name + ": tick", slider, { (int) position - 2, (int) (cy - 4), 4, 1 }, alpha (p.text, 0xcc), p.background));
    marks.push_back (fill (name + ": fill", slider, 0.5f * (start + position), cy - 1, vesk::test::over (alpha (p.text, 0xcc), track)));
    marks.push_back (fill (name + ": no fill beyond", slider, empty, cy - 1, track));
}

// A knob: which ticks are lit (those between the arc's start and the heard
// value) in its side's accent, the heard mark, the body and the pointer.
void addKnob (std::vector<Mark>& marks, juce::Slider& knob, const Palette& p)
{
    const auto bounds = placeOf (knob).bounds;
    const auto side = knob.getProperties()["side"].toString();
    const bool bipolar = (bool) knob.getProperties()["bipolar"];
    const auto heard = heardOf (knob);
    const auto name = "knob " + side + (bipolar ? " bipolar" : "") + (heard ? " heard" : "") + (knob.isEnabled() ? "" : " disabled")
                    + " " + juce::String (knob.getWidth());

    const auto accent = side == "light" ? p.lightAccent : side == "roll" ? p.rollAccent : alpha (p.text, 0xcc);
    const auto rotary = knob.getRotaryParameters();
    const float start = rotary.startAngleRadians;
    const float span = rotary.endAngleRadians - start;
    // The angle of the knob's own value, which the pointer follows: 0.65 of 288 degrees after 216
    // is 403.2, or 43.2 degrees right of the top.
    const float v = start + (float) knob.valueToProportionOfLength (knob.getValue()) * span;
    // The lit ticks end at the heard value if there is one, while the pointer stays at the knob's
    // own.
    const float hv = heard ? start + *heard * span : v;
    // A bipolar knob lights its ticks from the middle of the sweep, in either direction.
    const float a0 = bipolar ? start + 0.5f * span : start;
    const float cx = bounds.getX() + 2 + 0.5f * (bounds.getWidth() - 4);
    const float cy = bounds.getY() + 2 + 0.5f * (bounds.getHeight() - 4);
    // The drawing is inset by 2 pixels a side: bounds 52 wide give a radius of 24 and a body
    // radius b of 15.
    const float q = 0.5f * std::min (bounds.getWidth() - 4, bounds.getHeight() - 4);
    const float b = q - 9;
    // The diameter decides the count: bounds of 52 leave 48, which gives 28 ticks, while bounds of
    // 48 leave exactly 44 and would give 20.
    const int ticks = 2 * q > 44 ? 28 : 20;
    // Angle 0 points straight up and grows clockwise, hence sine for x and a subtracted cosine for
    // y.
    const auto point = [&] (float radius, float angle) { return juce::Point<float> (cx + radius * std::sin (angle), cy - radius * std::cos (angle)); };

    for (int i = 0; i < ticks; ++i)
    {
        // Each tick sits in the middle of its slot, so with 28 ticks the first is half a step,
        // about 5 degrees, after the start.
        const float a = start + ((float) i + 0.5f) * span / (float) ticks;

        // 0.25 radians is about 14 degrees to each side; with 28 ticks, 10.3 degrees apart, that
        // leaves out two or three.
        if (heard && std::abs (a - hv) < 0.25f) // under the heard mark
            continue;

        // Only a lit tick reaches in this far.
        const auto at = point (q - 5, a);
        // The smaller and larger angle are sorted out first because a bipolar arc may run left of
        // its middle. With 28 ticks a value of 0.65 lights ticks 0 to 17, and the bipolar 0.8
        // lights 14 to 21. A disabled knob lights none.
        const bool lit = knob.isEnabled() && std::min (hv, a0) <= a && a <= std::max (hv, a0);
        const auto what = name + ": tick " + juce::String (i) + (lit ? " lit" : " unlit");
        marks.push_back (lit ? strokeNear (what, knob, at.x, at.y, accent, p.background) : fill (what, knob, at.x, at.y, p.background));
    }

    if (heard)
    {
        // On the light side the accent is already lightAccent, so the mark must take the text
        // colour to stand out.
        const auto at = point (q + 0.5f, hv);
        marks.push_back (strokeNear (name + ": heard mark", knob, at.x, at.y, side == "light" ? p.text : p.lightAccent, p.background));
    }

    // Half a turn from the pointer, so the pointer cannot cover the sampled pixel.
    const auto body = point (0.5f * b, v + juce::MathConstants<float>::pi);
    marks.push_back (fill (name + ": body", knob, body.x, body.y, p.sunken));
    const auto pointer = point (0.6f * b, v);
    marks.push_back (strokeNear (name + ": pointer", knob, pointer.x, pointer.y,
                                 alpha (p.text, knob.isEnabled() ? 0xf2 : 0x59), p.sunken));
}

// An icon key of 30 x 24: its lit background and its icon's colour.
void addKey (std::vector<Mark>& marks, const IconKey& key, const Palette& p)
{
    const bool on = key.getToggleState();
    const auto name = "icon key " + juce::String (key.kind) + (on ? " on" : " off") + (key.isEnabled() ? "" : " disabled");
    // The tint of a lit key is weaker in a palette that has a heading font: 0x24 against 0x33.
    const auto ground = on ? vesk::test::over (alpha (p.rollAccent, p.headingFont ? 0x24 : 0x33), p.background) : p.background;
    const auto icon = ! key.isEnabled() ? alpha (p.dim, 0x59) : on ? p.rollAccent : p.dim;

    marks.push_back (fill (name + ": background", key, 3, 12, ground));
    // The icon area is 14 pixels square and centred, at 8, 5 in a key of 30 by 24.
    auto glyph = stroke (name + ": icon", key, { (key.getWidth() - 14) / 2, (key.getHeight() - 14) / 2, 14, 14 }, icon, ground);
    const float a = icon.getFloatAlpha();
    // Two layers of alpha a cover 1 - (1 - a)², which is divided by a because coverage counts one
    // layer as 1. A disabled icon at 0x59, about 0.35, may so reach 1.65 plus the margin of 0.1;
    // an opaque one stays at 1.1.
    glyph.most = (1.0f - (1.0f - a) * (1.0f - a)) / a + 0.1f; // the arrowheads and the dot lie on lines
    marks.push_back (glyph);
}

// An LFO scope of 90 x 40: box, zero line, the trace where the ring puts it,
// in the colour of the LFO's switch, and the dot on the newest value.
void addScope (std::vector<Mark>& marks, const LfoScope& scope, const Palette& p)
{
    const bool on = scope.isLfoOn();
    const auto name = juce::String ("scope ") + (on ? "on" : "off");
    const auto trace = on ? alpha (p.rollAccent, 0xe6) : alpha (p.dim, 0x73);
    // The trace keeps 5 pixels free at each side and 4 above and below: a scope of 90 by 40 leaves
    // 80 by 32, with zero at y 20.
    const float pw = (float) scope.getWidth() - 10;
    const float ph = (float) scope.getHeight() - 8;
    const float mid = 0.5f * ph + 4;
    // Reads the ring in time order, from the oldest value at 0 to the newest at ringSize - 1; the
    // remainder wraps the index past the end of the array.
    const auto value = [&] (int i) { return scope.ring[(size_t) ((scope.ringIndex + i) % LfoScope::ringSize)]; };
    const auto x = [&] (int i) { return 5 + (float) i * pw / (float) (LfoScope::ringSize - 1); };

    // The two end values are passed over, so the peak has a neighbour on both sides and stays
    // apart from the dot at the newest value.
    int peak = 1; // the furthest from zero, where the trace runs flat and far from the zero line
    for (int i = 1; i < LfoScope::ringSize - 1; ++i)
        if (std::abs (value (i)) > std::abs (value (peak)))
            peak = i;

    // X 3 is left of where the trace begins, at 5, so only the box can colour it.
    marks.push_back (fill (name + ": box", scope, 3, 0.5f * scope.getHeight(), p.sunken));
    marks.push_back (fill (name + ": zero line", scope, x (peak), std::round (mid), p.track));
    // Positive values go up: the full wave's peak near 1 lies about 16 pixels above the middle,
    // near y 4.
    marks.push_back (strokeNear (name + ": trace at its peak", scope, x (peak), mid - 0.5f * ph * value (peak), trace, p.sunken));

    const float newest = mid - 0.5f * ph * value (LfoScope::ringSize - 1);
    marks.push_back (stroke (name + ": newest value", scope, { 5 + (int) pw, (int) newest - 1, 1, 3 }, trace, p.sunken));
}

// Everything the sheet's own paint draws with the look's painters.
void addPainted (std::vector<Mark>& marks, const juce::Component& sheet, const Palette& p)
{
    // Panels are translucent, so what is drawn on them is blended over this mix and not over the
    // plain panel colour.
    const auto panel = vesk::test::over (alpha (p.panel, 0xdb), p.background);
    // The same origin and size that paint() gives the menu.
    const auto menu = juce::Rectangle<int> (290, 500, 140, 80);

    marks.push_back (fill ("lit panel: fill", sheet, 116, 470, panel));
    marks.push_back (fill ("lit panel: outline", sheet, 16, 460, p.outline));
    marks.push_back (fill ("lit panel: badge", sheet, 29, 441, vesk::test::over (alpha (p.text, 0xd1), panel)));
    marks.push_back (stroke ("lit panel: heading", sheet, { 54, 441, 40, 10 }, alpha (p.text, 0xd9), panel));
    // The unlit outline is half transparent and lies over the panel's own fill, while the lit one
    // is compared as the plain outline colour.
    marks.push_back (fill ("unlit panel: outline", sheet, 246, 460, vesk::test::over (alpha (p.outline, 0x80), panel)));
    marks.push_back (fill ("unlit panel: badge", sheet, 259, 441, vesk::test::over (alpha (p.dim, 0x99), panel)));
    marks.push_back (stroke ("unlit panel: heading", sheet, { 284, 441, 40, 10 }, quietCaption (p), panel));
    // With no number there is no badge, so the heading starts about 12 pixels into the panel
    // instead of 38.
    marks.push_back (stroke ("panel without a number: heading", sheet, { 488, 441, 40, 10 }, quietCaption (p), panel));

    marks.push_back (fill ("unlit field", sheet, 646, 441, p.sunken));
    marks.push_back (fill ("lit field", sheet, 716, 441, p.raised.brighter (0.06f)));

    marks.push_back (fill ("tooltip: bar", sheet, 17, 520, vesk::test::over (alpha (p.text, 0x66), p.sunken)));
    // Near the lower right corner, which the tooltip's text does not reach.
    marks.push_back (fill ("tooltip: ground", sheet, 266, 538, p.sunken));
    marks.push_back (stroke ("tooltip: text", sheet, { 27, 509, 100, 10 }, p.text, p.sunken));

    marks.push_back (fill ("menu: ground", sheet, (float) menu.getRight() - 10, (float) menu.getBottom() - 10, p.sunken));
    marks.push_back (fill ("menu: edge", sheet, (float) menu.getX(), (float) menu.getBottom() - 10, vesk::test::over (alpha (p.text, 0x4c), p.sunken)));
    marks.push_back (fill ("menu: highlighted row", sheet, (float) menu.getX() + 6, (float) menu.getY() + 30,
                           vesk::test::over (alpha (p.text, 0xd9), p.sunken)));
    // The text is centred in 20 rows from y 6 of the menu, so rows 11 to 20 hold the middle of its
    // letters.
    marks.push_back (stroke ("menu: text", sheet, menu.withSize (60, 10) + juce::Point<int> (12, 11), p.text, p.sunken));

    marks.push_back (stroke ("heading", sheet, { 450, 504, 60, 12 }, p.text, p.background));
    marks.push_back (stroke ("body text", sheet, { 450, 528, 60, 10 }, p.text, p.background));
    marks.push_back (stroke ("figures", sheet, { 450, 551, 60, 10 }, p.lightAccent, p.background));
}

// Works out the marks from the controls as they stand, so call it with the skin and look that drew
// the picture still in force and the controls unchanged since.
std::vector<Mark> marksOf (ControlSheet& sheet, const Palette& p)
{
    std::vector<Mark> marks;

    for (auto* b : sheet.buttons)
        addButton (marks, *b, p);

    for (auto* box : sheet.combos)
        addCombo (marks, *box, p);

    for (auto* slider : sheet.sliders)
    {
        // Rotary sliders are sorted out first; the rest divide into vertical faders and horizontal
        // sliders.
        if (slider->isRotary())
            addKnob (marks, *slider, p);
        else if (slider->isVertical())
            addFader (marks, *slider, p);
        else
            addHorizontal (marks, *slider, p);
    }

    for (auto* key : sheet.keys)
        addKey (marks, dynamic_cast<const IconKey&> (*key), p);

    // The skin switch: the right half of its circle filled, the left empty.
    marks.push_back (fill ("skin switch: right half", sheet.skinButton, 15, 12, p.dim));
    // The empty half must match the background, so a circle filled all round fails.
    marks.push_back (fill ("skin switch: left half", sheet.skinButton, 8, 12, p.background));

    addScope (marks, sheet.lfoOn, p);
    addScope (marks, sheet.lfoOff, p);
    addPainted (marks, sheet, p);
    return marks;
}

// Uses EXPECT throughout, so one run reports each mark that is wrong and not just the first.
void expectMarks (const juce::Image& picture, const std::vector<Mark>& marks)
{
    for (const auto& mark : marks)
    {
        if (! mark.ground)
        {
            const auto pixel = picture.getPixelAt (mark.area.getX(), mark.area.getY());
            // A tolerance of 4 absorbs rounding in the blending.
            EXPECT_TRUE (vesk::test::near (pixel, mark.colour, 4))
                << mark.what << " at " << mark.area.getPosition().toString() << ": " << pixel.toDisplayString (true)
                << " instead of " << mark.colour.toDisplayString (true);
            continue;
        }

        const auto at = vesk::test::strongestInk (picture, mark.area, *mark.ground);
        const auto pixel = picture.getPixelAt (at.x, at.y);
        const auto coverage = vesk::test::coverageToward (pixel, *mark.ground, mark.colour);
        // Below a half the stroke is missing or too faint; above the limit it is drawn stronger
        // than its colour allows.
        EXPECT_TRUE (coverage >= 0.5f && coverage <= mark.most)
            << mark.what << " in " << mark.area.toString() << ": strongest " << pixel.toDisplayString (true) << " at "
            << at.toString() << ", " << coverage << " of the way from " << mark.ground->toDisplayString (true) << " to "
            << mark.colour.toDisplayString (true);
    }
}

TEST (ControlSheet, PicturesOfBothSkinsAreWritten)
{
    VeskTolvaneProcessor processor;
    // Parameter values given to the host run from 0 to 1, so 1 switches the LFO on and gives the
    // sheet one lit scope.
    processor.params[static_cast<size_t> (vesk::tolvane::param::lfo1On)]->setValueNotifyingHost (1.0f);

    // Declared outside the loop, so the look outlives both sheets and is shared by them.
    vesk::test::ScopedLookAndFeel installed;
    std::vector<juce::Image> pictures;

    for (auto skinValue : { Skin::vesk, Skin::noche })
    {
        vesk::test::ScopedSkin skin (skinValue);
        // The look's colour table has to be filled again once the skin has changed, or the second
        // sheet's menu would keep the first skin's colours.
        installed.lookAndFeel.applyColours();

        const auto name = juce::String ("ControlSheet-") + (skinValue == Skin::vesk ? "Vesk" : "Noche") + ".png";
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (name);
        SCOPED_TRACE (file.getFullPathName());

        ControlSheet sheet (processor);
        const auto image = vesk::test::render (sheet);
        // A failed save ends the test here, because the checks that follow read the file.
        ASSERT_TRUE (vesk::test::savePng (image, file));

        EXPECT_GT (file.getSize(), 0);
        const auto loaded = juce::ImageFileFormat::loadFrom (file);
        ASSERT_TRUE (loaded.isValid());
        EXPECT_EQ (loaded.getBounds(), sheet.getLocalBounds());
        EXPECT_GT (vesk::test::countInk (loaded, loaded.getBounds(), getPalette (skinValue).background), 10000);
        // Checks the picture read back from the file rather than the one in memory, so what a
        // person opens is what was tested.
        expectMarks (loaded, marksOf (sheet, getPalette (skinValue)));
        pictures.push_back (loaded);
    }

    // Reached only when both passes ran to their end, so both entries exist; it fails if the skins
    // draw the same picture.
    EXPECT_TRUE (vesk::test::differ (pictures[0], pictures[1]));
}
}
} // namespace control_sheet_picture_test
}
