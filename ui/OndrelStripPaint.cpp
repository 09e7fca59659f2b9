// The drawing of the shores strip, in both arrangements. Everything shown is
// read from the processor at paint time; the heard ferry and puck follow the
// audio whenever the crossing is on.
#include "ui/OndrelStrip.h"

#include "engine/params/ParamIndex.h"
#include "files/UpperCase.h"
#include "processor/VeskTolvaneProcessor.h"
#include "ui/Legible.h"
#include "ui/LookAndFeel.h"
#include "ui/OndrelStripGeometry.h"
#include "ui/OndrelStripMenu.h"
#include "ui/OndrelStripTide.h"
#include "ui/Skin.h"

#include <algorithm>
#include <cmath>

namespace vesk::tolvane::ui
{
namespace
{
// The cast picks the overload of withAlpha that takes a byte; a float there would be read as a
// fraction from 0 to 1. So 0x2e gives 46/255, about 18 % opaque.
juce::Colour withByte (juce::Colour colour, int alpha)
{
    return colour.withAlpha (static_cast<juce::uint8> (alpha));
}

// Text of what is beyond the route or empty: dim, faded toward the panel, still legible.
juce::Colour faded (const Palette& p)
{
    return legible::reach (p.dim.interpolatedWith (p.panel, 0.35f), p.panel, 3.0f);
}

// Fills with whatever colour g holds, so the caller sets it first. JUCE takes an ellipse by its
// top left corner, hence the half diameter off each coordinate.
void fillRouteDot (juce::Graphics& g, juce::Point<float> centre, float diameter)
{
    g.fillEllipse (centre.x - 0.5f * diameter, centre.y - 0.5f * diameter, diameter, diameter);
}

// The 1 px line lies half inside and half outside the given diameter, so a ring of 10 reaches 11
// px across.
void ringDot (juce::Graphics& g, juce::Point<float> centre, float diameter)
{
    g.drawEllipse (centre.x - 0.5f * diameter, centre.y - 0.5f * diameter, diameter, diameter, 1.0f);
}

// Leaves g set to the outline colour: whatever is drawn after a box has to set its own.
void drawBox (juce::Graphics& g, const Palette& p, juce::Rectangle<float> area)
{
    g.setColour (p.sunken);
    g.fillRoundedRectangle (area, 3.0f);
    g.setColour (p.outline);
    g.drawRoundedRectangle (area, 3.0f, 1.0f);
}
}

// nameLines asks showsPad as well, so the lines it returns match the painter chosen here, which
// indexes them by slot or by row.
void OndrelStrip::paint (juce::Graphics& g)
{
    if (showsPad())
        paintPad (g);
    else
        paintLine (g);
}

// Paints from back to front: the boxes with their tint and text, then the route with its dots,
// then the ring of the set position and the heard ferry on top.
void OndrelStrip::paintLine (juce::Graphics& g)
{
    const auto& p = getPalette (currentSkin());
    const float s = ondrel::slotWidth ((float) getWidth());
    // A count, not an index: slots 0 to shores - 1 lie on the route, the others are drawn faded.
    const int shores = ondrel::routeShores (rawValue (param::ondrelRoute));
    const bool on = rawValue (param::ondrelOn) > 0.5f;
    const float set = ondrel::unit (rawValue (param::ondrelPos));
    // With the crossing off the heard position is not read and the dot sits in the middle of the
    // set ring. A relaxed load is enough for a number that is only drawn and orders no other data.
    const float heard = on ? ondrel::unit (processor->ferry.heardPosition.load (std::memory_order_relaxed), set) : set;
    const auto fadedText = faded (p);
    // Built once for all slots; in this arrangement it holds one line per slot, so names can be
    // indexed by slot below.
    const auto names = nameLines();

    for (int slot = 0; slot < ondrel::numSlots; ++slot)
    {
        const auto area = ondrel::box (slot, s);
        const float x = area.getX();
        const bool stored = ondrel::isStored (*processor, slot);
        const bool beyond = slot >= shores;

        drawBox (g, p, area);

        // Only shores that can be heard are tinted: with a route of 3, a preset stored in slot 3
        // stays plain. The width is held at zero or more for a very narrow strip.
        if (stored && ! beyond && on)
        {
            g.setColour (withByte (p.rollAccent, 0x2e));
            g.fillRoundedRectangle ({ x + 1.0f, 1.0f, std::max (s - 6.0f, 0.0f), 28.0f }, 3.0f);
        }

        // The letter depends on the route alone, the name below it also on the slot being filled.
        // An empty slot on the route thus has a bright letter over a faded plus sign.
        g.setColour (beyond ? fadedText : p.text);
        g.setFont (LookAndFeel::heading (11.0f));
        g.drawText (ondrel::shoreLetter (slot), juce::Rectangle<float> (x, 2.0f, area.getWidth(), 14.0f),
                    juce::Justification::centred, true);

        g.setColour (stored && ! beyond ? withByte (p.text, 0xcc) : fadedText);
        legible::draw (g, names[(size_t) slot]);
    }

    // This colour also serves the shore dots in the loop that follows.
    g.setColour (p.track.brighter (0.3f));
    g.drawLine (ondrel::centreOf (0, s), ondrel::routeY, ondrel::centreOf (shores - 1, s), ondrel::routeY, 1.0f);

    for (int slot = 0; slot < shores; ++slot)
        fillRouteDot (g, { ondrel::centreOf (slot, s), ondrel::routeY }, 4.0f);

    // The ring is 10 px wide and the ferry dot 8 px, so both stay visible when the heard position
    // equals the set one.
    g.setColour (p.dim);
    ringDot (g, { ondrel::ferryX (set, shores, s), ondrel::routeY }, 10.0f);

    g.setColour (on ? p.rollAccent : p.dim);
    fillRouteDot (g, { ondrel::ferryX (heard, shores, s), ondrel::routeY }, 8.0f);
}

// The corner weights are worked out once, from the heard point, and used twice: for the glow in
// the pad and for the bars in the rows beside it.
void OndrelStrip::paintPad (juce::Graphics& g)
{
    // A corner's index is also its shore slot and its row: 0 is W at (0, 0), 1 is X at (1, 0), 2
    // is Y at (0, 1) and 3 is Z at (1, 1).
    static constexpr const char* corners[] { "W", "X", "Y", "Z" };

    const auto& p = getPalette (currentSkin());
    const float width = (float) getWidth();
    const float side = ondrel::padSide ((float) getHeight());
    const auto square = ondrel::padSquare (side);
    const bool on = rawValue (param::ondrelOn) > 0.5f;
    // Weakens the corner glow only. With the crossing off the glow still shows the mix at the set
    // point, at 40 % of its strength.
    const float strength = on ? 1.0f : 0.4f;

    const juce::Point<float> set { ondrel::unit (rawValue (param::ondrelPadX)), ondrel::unit (rawValue (param::ondrelPadY)) };
    auto heard = set;
    if (on)
        heard = { ondrel::unit (processor->ferry.heardPadX.load (std::memory_order_relaxed), set.x),
                  ondrel::unit (processor->ferry.heardPadY.load (std::memory_order_relaxed), set.y) };

    g.setColour (p.sunken.darker (0.4f));
    g.fillRect (square);

    g.setColour (withByte (p.text, 0x12));
    for (int j = 1; j <= 7; ++j)
    {
        // Seven lines cut the pad into eighths: with a side of 160 they start at 20.5, 40.5 and so
        // on up to 140.5.
        const float at = 0.5f + (float) j * side / 8.0f;
        g.fillRect (juce::Rectangle<float> (at, 0.5f, 0.6f, side));
        g.fillRect (juce::Rectangle<float> (0.5f, at, side, 0.6f));
    }

    g.setColour (withByte (p.text, 0x59));
    g.drawRect (square, 0.8f);

    const auto weights = ondrel::cornerWeights (heard.x, heard.y);
    const juce::Point<float> cornerAt[] { ondrel::padPoint (0.0f, 0.0f, side), ondrel::padPoint (1.0f, 0.0f, side),
                                          ondrel::padPoint (0.0f, 1.0f, side), ondrel::padPoint (1.0f, 1.0f, side) };
    const auto dimLetter = legible::reach (p.dim, p.panel, 5.0f);

    for (int corner = 0; corner < 4; ++corner)
    {
        const float glow = weights[(size_t) corner] * strength;
        const auto centre = cornerAt[corner];

        // Skips a gradient too faint to see. With the crossing off, a corner needs a weight above
        // 0.025 to pass.
        if (glow > 0.01f)
        {
            // A radial gradient, centred on the corner and gone at 0.6 of the side. Filling the
            // square rather than a circle keeps the glow inside the pad.
            g.setGradientFill (juce::ColourGradient (p.rollAccent.withAlpha (glow * 0.55f), centre,
                                                     p.rollAccent.withAlpha (0.0f), centre.translated (0.6f * side, 0.0f),
                                                     true));
            g.fillRect (square);
        }

        // The letter sits 10 px in from its corner across and 9 px along.
        const float inX = corner == 0 || corner == 2 ? 10.0f : -10.0f;
        // Corners 0 and 1 are the lower ones, as v runs upward while screen y runs downward; a
        // negative offset therefore moves their letters up into the pad.
        const float inY = corner < 2 ? -9.0f : 9.0f;
        g.setColour (corner == 0 || ondrel::isStored (*processor, corner) ? p.text : dimLetter);
        g.setFont (LookAndFeel::heading (11.0f));
        g.drawText (corners[corner],
                    juce::Rectangle<float> (16.0f, 14.0f).withCentre (centre.translated (inX, inY)),
                    juce::Justification::centred, true);
    }

    if (rawValue (param::ondrelTide) > 0.5f)
    {
        const float shape = rawValue (param::ondrelTideShape);
        // Converting a NaN or an infinity to int is undefined, so such a value becomes shape 0.
        // The figure is laid round the set point, not the heard one, which moves along it.
        const auto points = ondrel::tideCycle (std::isfinite (shape) ? (int) shape : 0, set);
        juce::Path tide;

        // The last point repeats the first, so the line closes without closing the sub-path.
        for (int i = 0; i < points.size(); ++i)
        {
            const auto at = ondrel::padPoint (points[i].x, points[i].y, side);

            if (i == 0)
                tide.startNewSubPath (at);
            else
                tide.lineTo (at);
        }

        g.setColour (withByte (p.rollAccent, 0x59));
        g.strokePath (tide, juce::PathStrokeType (0.8f));
    }

    // The cross hair goes under the ring and the puck, which are drawn after it.
    const auto heardAt = ondrel::padPoint (heard.x, heard.y, side);
    g.setColour (withByte (p.text, 0x40));
    g.fillRect (juce::Rectangle<float> (0.5f, heardAt.y, side, 0.6f));
    g.fillRect (juce::Rectangle<float> (heardAt.x, 0.5f, 0.6f, side));

    g.setColour (p.dim);
    ringDot (g, ondrel::padPoint (set.x, set.y, side), 12.0f);

    g.setColour (on ? p.rollAccent : p.dim);
    fillRouteDot (g, heardAt, 9.0f);

    const auto fadedText = faded (p);
    const auto names = nameLines();

    for (int row = 0; row < 4; ++row)
    {
        const auto area = ondrel::cornerRow (row, width);
        const float top = area.getY();
        const bool stored = ondrel::isStored (*processor, row);
        const float weight = weights[(size_t) row];

        drawBox (g, p, area);

        if (on && stored)
        {
            // Even a weight of 0 leaves a faint stub, which tells a stored shore from an empty
            // one. At weight 0.5 and a width of 362 the alpha is 0.275 and the bar is 0.54 * 200 =
            // 108 px long.
            g.setColour (p.rollAccent.withAlpha (0.35f * weight + 0.1f));
            g.fillRect (juce::Rectangle<float> (161.0f, top + 1.0f,
                                                std::max ((0.92f * weight + 0.08f) * (width - 162.0f), 0.0f), 17.0f));
        }

        g.setColour (p.text);
        g.setFont (LookAndFeel::heading (10.5f));
        g.drawText (corners[row], juce::Rectangle<float> (ondrel::rowX, top, 20.0f, ondrel::rowHeight),
                    juce::Justification::centred, true);

        g.setColour (stored ? withByte (p.text, 0xcc) : fadedText);
        legible::draw (g, names[(size_t) row]);
    }
}

// Gives the name texts with their boxes for the current arrangement, in slot order. An entry of
// the processor's shores is dereferenced only after isStored has confirmed it, and slot 0, the
// knobs, has a fixed text instead.
std::vector<legible::Line> OndrelStrip::nameLines() const
{
    const float width = (float) getWidth();
    std::vector<legible::Line> lines;

    if (showsPad())
    {
        for (int row = 0; row < 4; ++row)
        {
            const auto name = row == 0                              ? juce::String ("THE KNOBS")
                            : ondrel::isStored (*processor, row) ? upperCase (processor->shores[(size_t) row]->name)
                                                                    : juce::String ("+  A PRESET");
            // Rounded to whole pixels, then turned back into floats for the line. At a width of
            // 362 the box runs from 184 to 360.
            const auto box = juce::Rectangle<float> (184.0f, ondrel::cornerRow (row, width).getY(),
                                                     std::max (width - 186.0f, 0.0f), ondrel::rowHeight).toNearestInt();
            lines.push_back ({ { name }, LookAndFeel::data (8.5f), box.toFloat(), juce::Justification::centredLeft });
        }

        return lines;
    }

    const float s = ondrel::slotWidth (width);

    for (int slot = 0; slot < ondrel::numSlots; ++slot)
    {
        const auto name = slot == 0                              ? juce::String ("KNOBS")
                        : ondrel::isStored (*processor, slot) ? upperCase (processor->shores[(size_t) slot]->name)
                                                                 : juce::String ("+");
        // Inset 3 px from the slot's left edge; with a slot width of 60 the name gets 50 px. It
        // starts at y 15, under the letter.
        const juce::Rectangle<int> box (juce::roundToInt (ondrel::boxX (slot, s) + 3.0f), 15,
                                        juce::roundToInt (std::max (s - 10.0f, 0.0f)), 15);
        lines.push_back ({ { name }, LookAndFeel::data (8.5f), box.toFloat(), juce::Justification::centred });
    }

    return lines;
}
}
