/*
 * Paints JUCE's standard controls in the current skin. Drawing code looks the palette up on every
 * call, so a new skin shows at the next repaint, while the colours JUCE finds by id are copies
 * that applyColours must refresh. Components steer their look through properties: "style" on
 * buttons, "side" and "bipolar" on rotary sliders, and "heard", a second value drawn alongside the
 * control's own setting. Text is set through font, heading and data, which enforce minimum sizes,
 * and quiet captions pass through legible::reach to stay readable.
 */
#include "ui/LookAndFeel.h"

#include "BinaryData.h"
#include "ui/EmbeddedTypeface.h"
#include "ui/JuceCompat.h"
#include "ui/Legible.h"
#include "ui/Skin.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace vesk::tolvane
{
namespace
{
    const Palette& palette() { return getPalette (currentSkin()); }

    juce::Colour withAlpha (juce::Colour colour, int alpha)
    {
        return colour.withAlpha (static_cast<juce::uint8> (alpha));
    }

    // Local bounds pulled in by half a pixel, so one-pixel outlines land on pixels.
    juce::Rectangle<float> insetBounds (const juce::Component& component)
    {
        // An 80 x 24 component gives (0.5, 0.5, 79, 23). Callers add 0.5 to half of this width or
        // height to get back to the component's centre. The clamp avoids a negative size when the
        // component is empty.
        return { 0.5f, 0.5f,
                 static_cast<float> (std::max (component.getWidth() - 1, 0)),
                 static_cast<float> (std::max (component.getHeight() - 1, 0)) };
    }

    // Angle 0 points up and angles grow clockwise.
    juce::Point<float> knobPolar (float cx, float cy, float radius, float angle)
    {
        return { cx + radius * std::sin (angle), cy - radius * std::cos (angle) };
    }

    // A component without the property yields an empty string, which matches no named style and so
    // gets the default look.
    juce::String styleOf (const juce::Component& component)
    {
        return component.getProperties()["style"].toString();
    }

    bool hasIndicator (const juce::String& style)
    {
        return style == "roll" || style == "player" || style == "light";
    }

    juce::Colour buttonAccent (const juce::String& style, const Palette& p)
    {
        if (style == "light")
            return p.lightAccent;

        if (style == "roll" || style == "player")
            return p.rollAccent;

        return p.text;
    }

    // Null means that no heard value is set, which differs from a heard value of 0 or false. The
    // pointer leads into the component's own property set, so use it at once and do not keep it.
    const juce::var* heardOf (const juce::Component& component)
    {
        return component.getProperties().getVarPointer (LookAndFeel::heard());
    }

    // On sliders the heard value is a share of the travel, not a value in the slider's range. The
    // clamp keeps the drawing within the track or arc.
    float heardProportion (const juce::var& heard)
    {
        return juce::jlimit (0.0f, 1.0f, static_cast<float> (static_cast<double> (heard)));
    }

    bool isVerticalStyle (juce::Slider::SliderStyle style)
    {
        return style == juce::Slider::LinearVertical || style == juce::Slider::LinearBarVertical
            || style == juce::Slider::TwoValueVertical || style == juce::Slider::ThreeValueVertical;
    }
}

LookAndFeel::LookAndFeel()
    : LookAndFeel (BinaryData::SairaCondensedSemiBold_ttf,
                   static_cast<std::size_t> (BinaryData::SairaCondensedSemiBold_ttfSize))
{
}

LookAndFeel::LookAndFeel (const void* bodyFontData, std::size_t bodyFontSize)
    : bodyTypeface (makeEmbeddedTypeface (bodyFontData, bodyFontSize))
{
    // font names no typeface and asks for the default sans-serif, so the embedded face gets there
    // by being registered here. If it could not be made, JUCE's own default stays in place.
    if (bodyTypeface != nullptr)
        setDefaultSansSerifTypeface (bodyTypeface);

    applyColours();
}

LookAndFeel::~LookAndFeel() = default;

//==============================================================================
juce::Font LookAndFeel::font (float size)
{
    // Sizes under 14 have no effect: the 12 asked for button captions and the 12.5 for combo boxes
    // both come out as 14. Kerning is a fraction of the height, so 0.06 adds 0.84 pixels per
    // character at 14.
    return compat::FontOptions (std::max (14.0f, size), juce::Font::plain).withKerningFactor (0.06f);
}

juce::Font LookAndFeel::heading (float size)
{
    // The null typeface is never looked at on this path, because the overload tests the same flag
    // first.
    if (! palette().headingFont)
        return heading (size, nullptr);

    // Made on the first call under a skin that uses a heading font, then kept for the life of the
    // program, so repaints do not parse the font data again.
    static const juce::Typeface::Ptr syncopate =
        makeEmbeddedTypeface (BinaryData::SyncopateBold_ttf,
                              static_cast<std::size_t> (BinaryData::SyncopateBold_ttfSize));

    return heading (size, syncopate);
}

juce::Font LookAndFeel::heading (float size, const juce::Typeface::Ptr& headingTypeface)
{
    // The body face stands in for headings here, and small ones are enlarged: 14 becomes 18.2, and
    // 10.5 becomes 13.65, which font then lifts to 14. From 16 up the size is used as given.
    if (! palette().headingFont)
        return font (size < 16.0f ? 1.3f * size : size);

    if (headingTypeface == nullptr)
        return font (size);

    // The heading face is set smaller than the size asked for, with a floor that takes over below
    // about 12: 10.5 would give 7.56 and is raised to 8.66, while 14 gives 10.08.
    return compat::FontOptions (headingTypeface)
        .withHeight (std::max (0.72f * size, 8.658009f))
        .withKerningFactor (0.2f);
}

juce::Font LookAndFeel::data (float size)
{
    return compat::FontOptions (juce::Font::getDefaultMonospacedFontName(), "Regular", std::max (10.0f, size))
        .withKerningFactor (0.04f);
}

// Copies palette colours into JUCE's colour table. The copies do not follow the skin by
// themselves, so call this again after every skin change, before the repaint.
void LookAndFeel::applyColours()
{
    const auto& p = palette();

    setColour (juce::ResizableWindow::backgroundColourId, p.background);
    setColour (juce::PopupMenu::backgroundColourId, p.sunken);
    setColour (juce::PopupMenu::textColourId, p.text);
    setColour (juce::PopupMenu::headerTextColourId, p.dim);
    // The highlighted menu row is inverted: the text colour becomes the fill, so its caption takes
    // the dark or light of the menu background.
    setColour (juce::PopupMenu::highlightedBackgroundColourId, withAlpha (p.text, 0xd9));
    setColour (juce::PopupMenu::highlightedTextColourId, p.sunken);
    setColour (juce::TooltipWindow::backgroundColourId, p.sunken);
    setColour (juce::TooltipWindow::textColourId, p.text);
    setColour (juce::AlertWindow::backgroundColourId, p.panel);
    setColour (juce::AlertWindow::textColourId, p.text);
    setColour (juce::TextEditor::backgroundColourId, p.sunken);
    setColour (juce::TextEditor::textColourId, p.text);
    setColour (juce::TextEditor::outlineColourId, p.track);
    setColour (juce::TextEditor::focusedOutlineColourId, p.text);
    setColour (juce::TextButton::buttonColourId, p.raised);
    setColour (juce::TextButton::textColourOffId, p.text);
    setColour (juce::BubbleComponent::backgroundColourId, p.sunken);
    setColour (juce::BubbleComponent::outlineColourId, p.outline);
}

//==============================================================================
const juce::Identifier& LookAndFeel::heard()
{
    // Built once, since constructing an Identifier looks its text up in JUCE's shared string pool,
    // which painting would otherwise repeat for every control.
    static const juce::Identifier name { "heard" };
    return name;
}

// A heard value, even false, overrides the toggle state. Both the background and the caption ask
// this, so they agree on whether the button looks lit.
bool LookAndFeel::shownOn (const juce::Button& button)
{
    if (const auto* heard = heardOf (button))
        return static_cast<bool> (*heard);

    return button.getToggleState();
}

void LookAndFeel::drawField (juce::Graphics& g, juce::Rectangle<float> area, bool lit)
{
    const auto& p = palette();

    g.setColour (lit ? p.raised.brighter (0.06f) : p.sunken);
    g.fillRoundedRectangle (area, 3.0f);

    g.setColour (lit ? withAlpha (p.text, 0x73) : p.outline);
    g.drawRoundedRectangle (area, 3.0f, 1.0f);
}

void LookAndFeel::drawPanel (juce::Graphics& g, juce::Rectangle<float> area, float, const juce::String& title, bool lit)
{
    const auto& p = palette();

    g.setColour (withAlpha (p.panel, 0xdb));
    g.fillRoundedRectangle (area, 4.0f);

    const auto edge = juce::Rectangle<float> (area.getX() + 0.5f, area.getY() + 0.5f,
                                              std::max (area.getWidth() - 1.0f, 0.0f),
                                              std::max (area.getHeight() - 1.0f, 0.0f));
    g.setColour (lit ? p.outline : withAlpha (p.outline, 0x80));
    g.drawRoundedRectangle (edge, 4.0f, 1.0f);

    if (title.isEmpty())
        return;

    // Splits a leading number off the title: "3 FILTER" gives badge "3" and heading "FILTER".
    // Without a space the first part is the whole title and the second is empty, so "12" shows as
    // a badge alone.
    auto number = title.upToFirstOccurrenceOf (" ", false, false);
    auto headingText = title.fromFirstOccurrenceOf (" ", false, false).trim();

    // A first word that is not purely digits belongs to the heading, so the whole title is
    // restored. An empty first word passes this test, and the check for a non-empty number then
    // skips the badge.
    if (! number.containsOnly ("0123456789"))
    {
        headingText = title;
        number = {};
    }

    const juce::Point<float> origin (area.getX() + 12.0f, area.getY() + 10.0f);
    float headingX = origin.x;

    if (number.isNotEmpty())
    {
        const juce::Rectangle<float> badge (origin.x, origin.y, 20.0f, 13.0f);
        g.setColour (lit ? withAlpha (p.text, 0xd1) : withAlpha (p.dim, 0x99));
        g.fillRoundedRectangle (badge, 2.0f);

        g.setColour (p.sunken);
        g.setFont (data (10.0f));
        g.drawText (number, badge, juce::Justification::centred, true);

        // The 20-pixel badge plus a gap of 6.
        headingX = origin.x + 26.0f;
    }

    g.setColour (lit ? withAlpha (p.text, 0xd9) : legible::reach (p.dim, p.panel, 5.0f));
    g.setFont (heading (10.5f));
    g.drawText (headingText, juce::Rectangle<float> (headingX, origin.y - 1.0f, 300.0f, 15.0f),
                juce::Justification::centredLeft, true);
}

//==============================================================================
void LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                        bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto& p = palette();
    const auto style = styleOf (button);
    const auto r = insetBounds (button);

    // Tab, preset and icon buttons return early, so they get no field, indicator dot or heard
    // ring; a tab's underline follows its toggle state alone.
    if (style == "tab")
    {
        if (button.getToggleState())
        {
            g.setColour (p.text);
            // Centres a 20-pixel bar on the button and ends it half a pixel above the bottom edge:
            // on an 80 x 24 button it starts at (30, 21.5).
            g.fillRect (juce::Rectangle<float> (0.5f * r.getWidth() + 0.5f - 10.0f, r.getHeight() + 0.5f - 2.0f, 20.0f, 2.0f));
        }
        return;
    }

    if (style == "preset")
        return;

    if (style == "icon")
    {
        if (shouldDrawButtonAsHighlighted || shouldDrawButtonAsDown)
        {
            g.setColour (withAlpha (p.text, 0x14));
            g.fillRect (r);
        }
        return;
    }

    const auto accent = buttonAccent (style, p);
    const bool on = shownOn (button);

    if (on)
    {
        g.setColour (withAlpha (accent, 0xd9));
        g.fillRoundedRectangle (r, 3.0f);
    }
    else
    {
        drawField (g, r, shouldDrawButtonAsHighlighted);
    }

    if (hasIndicator (style))
    {
        // On a lit button the accent is already the fill, so the dot switches to the sunken colour
        // to remain visible.
        g.setColour (on ? p.sunken : withAlpha (accent, 0x73));
        g.fillEllipse (4.5f, 0.5f * r.getHeight() + 0.5f - 2.0f, 4.0f, 4.0f);
    }

    // The heard state is not the control's own: ring it so the difference shows.
    if (on != button.getToggleState())
    {
        // The ring must differ from the button's accent, so a button that already uses lightAccent
        // is ringed in the text colour.
        g.setColour (accent == p.lightAccent ? p.text : p.lightAccent);
        g.drawRoundedRectangle (juce::Rectangle<float> (1.0f, 1.0f, std::max (r.getWidth() - 1.0f, 0.0f),
                                                        std::max (r.getHeight() - 1.0f, 0.0f)),
                                3.0f, 1.4f);
    }
}

void LookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button,
                                  bool shouldDrawButtonAsHighlighted, bool)
{
    const auto& p = palette();
    const auto style = styleOf (button);
    // A lambda, so the search in reach runs just when a quiet caption is really needed.
    const auto quiet = [&p] { return legible::reach (p.dim, p.panel, 5.0f); };

    juce::Colour colour;

    // These cases must match drawButtonBackground. The last one puts sunken text on the accent
    // fill, so it has to ask shownOn, as the background does; reading the toggle state would set
    // the wrong colour when a heard value differs.
    if (style == "tab")
        colour = button.getToggleState() ? p.text
               : shouldDrawButtonAsHighlighted ? withAlpha (p.text, 0xcc)
                                               : quiet();
    else if (style == "icon")
        colour = shouldDrawButtonAsHighlighted ? p.text : quiet();
    else if (style == "preset")
        colour = shouldDrawButtonAsHighlighted ? p.text : withAlpha (p.text, 0xe6);
    else
        colour = shownOn (button) ? p.sunken
               : shouldDrawButtonAsHighlighted ? p.text
                                               : quiet();

    if (! button.isEnabled())
    {
        // Replaces whatever the style chose: opaque dim, mixed 35 percent toward the panel. Where
        // that fades below a contrast of 3 it is pulled back up, so a disabled caption is faint
        // but still readable.
        colour = p.dim.withAlpha (1.0f).interpolatedWith (p.panel, 0.35f);

        if (legible::contrastRatio (colour, p.panel) < 3.0f)
            colour = legible::reach (colour, p.panel, 3.0f);
    }

    auto area = button.getLocalBounds();

    // Moves the caption's centre right to make room for the indicator dot: 60 pixels wide leaves
    // an area from 6 to 60. The limits keep the area valid on buttons narrower than 6.
    if (hasIndicator (style))
        area = { std::min (6, button.getWidth()), 0, std::max (0, button.getWidth() - 6), button.getHeight() };

    if (style == "tab")
        g.setFont (p.headingFont ? heading (11.0f) : heading (14.0f));
    else if (style == "preset")
        g.setFont (font (15.5f));
    else if (style == "icon")
        g.setFont (font (16.0f));
    else
        g.setFont (font (12.0f));

    g.setColour (colour);
    // One line, squeezed to no less than 75 percent of its width before it is shortened with an
    // ellipsis.
    g.drawFittedText (button.getButtonText(), area, juce::Justification::centred, 1, 0.75f);
}

//==============================================================================
void LookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const auto& p = palette();
    g.fillAll (p.sunken);
    g.setColour (withAlpha (p.text, 0x4c));
    g.drawRect (0, 0, width, height, 1);
}

juce::Font LookAndFeel::getPopupMenuFont()
{
    return font (15.0f);
}

int LookAndFeel::getPopupMenuBorderSize()
{
    // Keeps the items clear of the one-pixel outline that drawPopupMenuBackground draws.
    return 4;
}

//==============================================================================
void LookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    const auto& p = palette();
    const juce::Rectangle<float> r (0.5f, 0.5f, static_cast<float> (std::max (width - 1, 0)),
                                    static_cast<float> (std::max (height - 1, 0)));

    // Passing true counts the children too. The box's label covers most of it, so without this the
    // hover light would go out over the text.
    drawField (g, r, box.isMouseOver (true));

    // Here the heard property is a plain flag: false looks the same as no property at all, unlike
    // on buttons, where false is a state of its own.
    if (const auto* heard = heardOf (box); heard != nullptr && static_cast<bool> (*heard))
    {
        g.setColour (p.lightAccent);
        g.drawRoundedRectangle (juce::Rectangle<float> (1.0f, 1.0f, std::max (r.getWidth() - 1.0f, 0.0f),
                                                        std::max (r.getHeight() - 1.0f, 0.0f)),
                                3.0f, 1.2f);
    }

    const float cx = r.getWidth() + 0.5f - 9.0f;
    const float cy = 0.5f * r.getHeight() + 0.5f;
    juce::Path arrow;
    arrow.addTriangle (cx - 3.0f, cy - 1.5f, cx + 3.0f, cy - 1.5f, cx, cy + 2.0f);

    g.setColour (box.isEnabled() ? withAlpha (p.text, 0x99) : withAlpha (p.dim, 0x66));
    g.fillPath (arrow);
}

juce::Font LookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return font (12.5f);
}

void LookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // Ends the text 12 pixels before the right edge, about where the arrow begins: at a width of
    // 100 the label spans 4 to 88 and the arrow 87.5 to 93.5.
    label.setBounds (4, 0, box.getWidth() - 16, box.getHeight());
    label.setFont (getComboBoxFont (box));
    // The label stores this colour, so a skin change reaches it when the text is positioned again,
    // not through a repaint.
    label.setColour (juce::Label::textColourId, palette().text);
    label.setJustificationType (juce::Justification::centredLeft);
}

//==============================================================================
void LookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                    float sliderPos, float, float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    const auto& p = palette();
    const auto fx = static_cast<float> (x);
    const auto fy = static_cast<float> (y);
    const auto fw = static_cast<float> (width);
    const auto fh = static_cast<float> (height);

    if (isVerticalStyle (slider.getSliderStyle()))
    {
        const float cx = fx + 0.5f * fw;
        const float bottom = fy + fh;

        g.setColour (p.sunken);
        g.fillRoundedRectangle (cx - 3.0f, fy, 6.0f, fh, 3.0f);

        // The bar shows what is heard, the thumb what the fader is set to.
        const auto* heard = heardOf (slider);
        // y grows downward, so the level is measured up from the bottom: with y = 10, height 100
        // and heard 0.25 it is 110 - 25 = 85. sliderPos is already a pixel position and needs no
        // conversion.
        const float level = heard != nullptr ? bottom - heardProportion (*heard) * fh : sliderPos;

        g.setColour (slider.isEnabled() ? withAlpha (p.rollAccent, 0xbf) : withAlpha (p.dim, 0x66));
        g.fillRoundedRectangle (cx - 2.0f, level, 4.0f, bottom - level, 2.0f);

        if (heard != nullptr)
        {
            // A cross line marks the heard level, in a colour that differs from the bar's.
            g.setColour (p.rollAccent == p.lightAccent ? p.text : p.lightAccent);
            g.fillRect (juce::Rectangle<float> (cx - 6.0f, level - 1.0f, 12.0f, 2.0f));
        }

        // Drawn last so that the thumb stays on top of the bar and the heard mark when they meet.
        g.setColour (slider.isMouseOverOrDragging() ? p.text : withAlpha (p.text, 0xd9));
        g.fillRoundedRectangle (cx - 9.0f, sliderPos - 3.0f, 18.0f, 6.0f, 2.0f);
        return;
    }

    const float cy = fy + 0.5f * fh;

    g.setColour (p.track);
    g.fillRect (juce::Rectangle<float> (fx, cy - 0.5f, fw, 1.0f));

    // A range that goes below zero fills from the middle of the track, others from the left end.
    // On a track from 0 to 100, sliderPos 30 then gives a bar from 30 to 50; the minimum and
    // absolute value below let it run either way.
    const float start = slider.getMinimum() < 0.0 ? fx + 0.5f * fw : fx;

    g.setColour (withAlpha (p.text, 0xcc));
    g.fillRect (juce::Rectangle<float> (std::min (sliderPos, start), cy - 1.5f, std::abs (sliderPos - start), 3.0f));
    g.fillRect (juce::Rectangle<float> (sliderPos - 1.0f, cy - 5.5f, 2.0f, 11.0f));
}

void LookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                    float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                                    juce::Slider& slider)
{
    const auto& p = palette();
    const auto side = slider.getProperties()["side"].toString();
    const auto accent = side == "light" ? p.lightAccent
                      : side == "roll"  ? p.rollAccent
                                        : withAlpha (p.text, 0xcc);

    // Leaves 2 pixels free on every side, which the heard mark uses when it reaches 1 pixel beyond
    // the radius q.
    const float w = static_cast<float> (std::max (width - 4, 0));
    const float h = static_cast<float> (std::max (height - 4, 0));
    const float cx = static_cast<float> (x) + 2.0f + w / 2.0f;
    const float cy = static_cast<float> (y) + 2.0f + h / 2.0f;
    const float d = std::min (w, h);
    const float q = d / 2.0f;

    const float span = rotaryEndAngle - rotaryStartAngle;
    const float valueAngle = rotaryStartAngle + sliderPosProportional * span;
    const bool bipolar = static_cast<bool> (slider.getProperties()["bipolar"]);
    // A bipolar knob lights its ticks from the middle of the travel outward, others from the
    // start.
    const float arcStart = bipolar ? (rotaryStartAngle + rotaryEndAngle) / 2.0f : rotaryStartAngle;

    const auto* heard = heardOf (slider);
    // Without a heard value the lit ticks follow the setting. With one they follow what is heard,
    // while the pointer on the knob body stays at the setting.
    const float heardAngle = heard != nullptr ? rotaryStartAngle + heardProportion (*heard) * span : valueAngle;

    const bool enabled = slider.isEnabled();
    const int ticks = d > 44.0f ? 28 : 20;
    const float litFrom = std::min (heardAngle, arcStart);
    const float litTo = std::max (heardAngle, arcStart);
    const auto unlitColour = p.track.brighter (0.3f);

    for (int i = 0; i < ticks; ++i)
    {
        // Each tick sits in the middle of its equal slice, so none is lit at the start and all are
        // at the end. With 20 ticks, position 0.75 lights ticks 0 to 14, or 10 to 14 on a bipolar
        // knob.
        const float a = rotaryStartAngle + (static_cast<float> (i) + 0.5f) * span / static_cast<float> (ticks);

        // litFrom and litTo are sorted, so this works on both sides of a bipolar centre. A
        // disabled knob shows no lit ticks.
        if (enabled && litFrom <= a && a <= litTo)
        {
            g.setColour (accent);
            g.drawLine ({ knobPolar (cx, cy, q - 1.0f, a), knobPolar (cx, cy, q - 6.0f, a) }, 2.0f);
        }
        else
        {
            g.setColour (unlitColour);
            g.drawLine ({ knobPolar (cx, cy, q - 1.0f, a), knobPolar (cx, cy, q - 3.5f, a) }, 1.0f);
        }
    }

    if (heard != nullptr)
    {
        g.setColour (accent == p.lightAccent ? p.text : p.lightAccent);
        g.drawLine ({ knobPolar (cx, cy, q + 1.0f, heardAngle), knobPolar (cx, cy, q - 7.0f, heardAngle) }, 2.2f);
    }

    // Lit ticks reach in to q - 6, so the body leaves a 3-pixel gap inside them. The clamp covers
    // knobs under 18 pixels across, which have no room for a body.
    const float b = std::max (q - 9.0f, 0.0f);
    const juce::Rectangle<float> body (cx - b, cy - b, 2.0f * b, 2.0f * b);

    g.setColour (p.sunken);
    g.fillEllipse (body);
    g.setColour (slider.isMouseOverOrDragging() ? withAlpha (p.text, 0x99) : p.outline.brighter (0.2f));
    g.drawEllipse (body, 1.0f);

    g.setColour (withAlpha (p.text, enabled ? 0xf2 : 0x59));
    // Uses valueAngle, not heardAngle, so the pointer shows what dragging will change.
    g.drawLine ({ knobPolar (cx, cy, 0.25f * b, valueAngle), knobPolar (cx, cy, 0.92f * b, valueAngle) }, 1.6f);
}

//==============================================================================
juce::TextLayout LookAndFeel::tooltipLayout (const juce::String& text, float maxWidth)
{
    // Used for both measuring and drawing a tip, so that the box and its text agree on font and
    // wrapping. Change them here rather than in one caller.
    juce::AttributedString attributed;
    attributed.setJustification (juce::Justification::topLeft);
    attributed.setWordWrap (juce::AttributedString::byWord);
    attributed.setLineSpacing (0.0f);
    attributed.append (text, font (13.5f), palette().text);

    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (attributed, maxWidth);
    return layout;
}

juce::Rectangle<int> LookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                    juce::Rectangle<int> parentArea)
{
    const auto layout = tooltipLayout (tipText, 300.0f);
    // Rounded up, so the box is never a fraction too small for its text. A layout of 180.4 x 31.2
    // gives 181 x 32 and a box of 203 x 48, the extra 22 and 16 being the padding that drawTooltip
    // takes off again.
    const auto tw = static_cast<int> (std::ceil (layout.getWidth()));
    const auto th = static_cast<int> (std::ceil (layout.getHeight()));

    // Open away from the nearer edges, so the tip never sits under the pointer.
    const int x = parentArea.getX() + parentArea.getWidth() / 2 < screenPos.x ? screenPos.x - tw - 34
                                                                              : screenPos.x + 16;
    // The 24 is the 16 of padding plus a gap of 8: with the pointer at y = 500 and th = 32 the box
    // runs from 444 to 492. The 34 for x is likewise 22 plus 12.
    const int y = parentArea.getY() + parentArea.getHeight() / 2 < screenPos.y ? screenPos.y - th - 24
                                                                               : screenPos.y + 20;

    // Cut to the area first: a box larger than the area then lands on it, not beside it.
    const juce::Rectangle<int> box (x, y, std::min (tw + 22, parentArea.getWidth()), std::min (th + 16, parentArea.getHeight()));
    // Shifts the box back inside where it would still cross an edge, which works because its size
    // already fits.
    return box.constrainedWithin (parentArea);
}

void LookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto& p = palette();

    g.setColour (p.sunken);
    g.fillRect (0, 0, width, height);

    g.setColour (withAlpha (p.text, 0x66));
    g.drawRect (0, 0, width, height, 1);
    // A 3-pixel bar down the left edge; the text starts at x = 11, well clear of it.
    g.fillRect (0, 0, 3, height);

    // The offsets 11 and 8 are half of the 22 and 16 added in getTooltipBounds, which centres the
    // text block in its box. Keep these numbers in step with that method.
    tooltipLayout (text, static_cast<float> (width - 22))
        .draw (g, juce::Rectangle<float> (11.0f, 8.0f, static_cast<float> (std::max (width - 22, 0)),
                                          static_cast<float> (std::max (height - 16, 0))));
}
}
