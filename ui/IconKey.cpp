/*
 * Paints a button face as a small vector icon. paintButton picks one colour from the button's
 * state, lays a tinted background when the button is on or pressed, then moves a 14 x 14 box to
 * the middle of the button and hands over to one of the draw helpers. The helpers set no colour
 * themselves: they draw with whatever is current in the Graphics, so the colour has to be set
 * before the switch. They also rely on the translation, as their coordinates are fixed and never
 * scaled to the button.
 */
#include "ui/IconKey.h"

#include "ui/Skin.h"

#include <algorithm>
#include <cmath>

namespace vesk::tolvane::ui
{
namespace
{
    constexpr float pi = juce::MathConstants<float>::pi;

    // Angle 0 points up and angles grow clockwise.
    juce::Point<float> polar (juce::Point<float> centre, float radius, float angle)
    {
        return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
    }

    void fillDot (juce::Graphics& g, juce::Point<float> centre, float diameter)
    {
        g.fillEllipse (centre.x - diameter / 2.0f, centre.y - diameter / 2.0f, diameter, diameter);
    }

    juce::PathStrokeType roundStroke (float thickness)
    {
        return { thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
    }

    // Icons are drawn in a 14 x 14 box with its origin at (0, 0).
    void drawDie (juce::Graphics& g)
    {
        g.drawRoundedRectangle (0.0f, 0.0f, 14.0f, 14.0f, 2.5f, 1.3f);

        for (auto centre : { juce::Point<float> (3.92f, 3.92f), { 10.08f, 3.92f }, { 7.0f, 7.0f },
                             { 3.92f, 10.08f }, { 10.08f, 10.08f } })
            fillDot (g, centre, 2.4f);
    }

    // s is 1 or -1 and mirrors the arrow about x = 7: negating an angle flips its sine but not its
    // cosine, so x offsets change sign while y stays. With s = 1 the arc ends near (1.8, 10.1),
    // with s = -1 near (12.2, 10.1).
    void drawTurnArrow (juce::Graphics& g, float s)
    {
        const float endAngle = -1.9f * s;

        juce::Path arc;
        arc.addCentredArc (7.0f, 8.5f, 5.5f, 5.0f, 0.0f, 1.2f * s, endAngle, true);
        g.strokePath (arc, roundStroke (1.4f));

        // Repeats the centre and radii given to addCentredArc, so the head sits on the arc's end;
        // change both together.
        const juce::Point<float> end (7.0f + 5.5f * std::sin (endAngle), 8.5f - 5.0f * std::cos (endAngle));
        juce::Path head;
        head.addTriangle (end.x - 3.2f * s, end.y - 2.6f, end.x + 1.2f * s, end.y + 1.4f, end.x - 3.4f * s, end.y + 2.4f);
        g.fillPath (head);
    }

    void drawClock (juce::Graphics& g)
    {
        g.drawEllipse (0.0f, 0.0f, 14.0f, 14.0f, 1.3f);
        g.drawLine (7.0f, 7.0f, 7.0f, 3.0f, 1.3f);
        g.drawLine (7.0f, 7.0f, 10.5f, 8.5f, 1.3f);
    }

    void drawDial (juce::Graphics& g)
    {
        const juce::Point<float> centre (7.0f, 7.0f);
        constexpr float angle = -2.4f;

        g.drawEllipse (2.0f, 2.0f, 10.0f, 10.0f, 1.3f);
        g.drawLine ({ centre, polar (centre, 4.0f, angle) }, 1.4f);
        fillDot (g, polar (centre, 7.4f, angle), 2.2f);
    }

    void drawSocket (juce::Graphics& g)
    {
        const juce::Point<float> centre (7.0f, 7.0f);

        g.drawEllipse (0.0f, 0.0f, 14.0f, 14.0f, 1.3f);

        // Pi points straight down, so the five dots fan out from the bottom in steps of 1.1
        // radians and leave a gap at the top for the notch drawn below.
        for (int k = -2; k <= 2; ++k)
            fillDot (g, polar (centre, 4.0f, pi + 1.1f * static_cast<float> (k)), 2.2f);

        g.fillRect (juce::Rectangle<float> (5.7f, 0.6f, 2.6f, 2.0f));
    }

    void drawDampedWave (juce::Graphics& g)
    {
        juce::Path wave;
        wave.startNewSubPath (0.0f, 7.0f);

        for (int i = 1; i <= 28; ++i)
        {
            const float t = static_cast<float> (i) / 28.0f;
            // The squared fade reaches 0 at t = 1, which brings the wave to rest on the midline
            // after two and a half periods. Halfway, fade is 0.25 and the sine is 1, giving y = 7
            // - 1.25 = 5.75.
            const float fade = (1.0f - t) * (1.0f - t);
            wave.lineTo (14.0f * t, 7.0f - 5.0f * fade * std::sin (5.0f * pi * t));
        }

        g.strokePath (wave, roundStroke (1.3f));
    }

    void drawPadSquare (juce::Graphics& g)
    {
        const juce::Point<float> point (9.24f, 5.04f);

        g.drawRoundedRectangle (0.5f, 0.5f, 13.0f, 13.0f, 2.0f, 1.3f);
        g.drawLine (2.0f, point.y, 12.0f, point.y, 0.7f);
        g.drawLine (point.x, 2.0f, point.x, 12.0f, 0.7f);
        fillDot (g, point, 4.0f);
    }
}

IconKey::IconKey (const juce::String& name, int iconKind) : juce::Button (name), kind (iconKind)
{
    setTooltip (name);
}

IconKey::~IconKey() = default;

void IconKey::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto& p = getPalette (currentSkin());
    const bool on = getToggleState();
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    // The order sets the precedence: disabled beats on, and on beats hover.
    const auto colour = ! isEnabled()                ? p.dim.withAlpha (static_cast<juce::uint8> (0x59))
                      : on                           ? p.rollAccent
                      : shouldDrawButtonAsHighlighted ? p.text
                                                     : p.dim;

    if (on || shouldDrawButtonAsDown)
    {
        // Skins without a heading font get fully rounded ends and a stronger tint; the others get
        // 3-pixel corners.
        const bool pill = ! p.headingFont;
        g.setColour (p.rollAccent.withAlpha (static_cast<juce::uint8> (pill ? 0x33 : 0x24)));
        g.fillRoundedRectangle (1.0f, 1.0f, std::max (w - 2.0f, 0.0f), std::max (h - 2.0f, 0.0f), pill ? h / 2.0f : 3.0f);
    }

    g.setColour (colour);

    // Leaves after the background is drawn. The test relies on random and pad being the lowest and
    // highest kinds, so a kind added after pad needs a new upper bound as well as a case.
    if (kind < random || kind > pad)
        return;

    // Restores the transform on return, so the shift does not leak into later drawing. A button 30
    // wide shifts the icon by 8.
    juce::Graphics::ScopedSaveState saved (g);
    g.addTransform (juce::AffineTransform::translation ((w - 14.0f) / 2.0f, (h - 14.0f) / 2.0f));

    switch (kind)
    {
        case random:  drawDie (g); break;
        case undo:    drawTurnArrow (g, 1.0f); break;
        case redo:    drawTurnArrow (g, -1.0f); break;
        case history: drawClock (g); break;
        case reset:   drawDial (g); break;
        case midi:    drawSocket (g); break;
        case wave:    drawDampedWave (g); break;
        case pad:     drawPadSquare (g); break;
        default:      break;
    }
}
}
