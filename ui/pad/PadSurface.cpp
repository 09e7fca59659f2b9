// The pad window's surface: the layout of the window, the painting of the pad
// square, the gestures that move the four axes, ESC and the 33 ms timer.
// The surface moves only the axes; the engine turns them into target moves.
#include "ui/pad/PadPanel.h"

#include "pad/Drive.h"
#include "pad/PadKeys.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace vesk::pad
{
namespace
{
// Maps the mouse to the axis parameters and paints the pad from those same parameters, so the dot
// shows the axes' values whatever moved them. mouseDown() opens a touch and the axis gestures,
// mouseDrag() moves axes through setAxis(), and letGo() closes the touch; engine.touching marks
// the time between. resized() sets padArea, on which the hit test, the mapping and the painting
// all rest, so it has to run before any of them. The timer records and ages the trail, and calls
// refresh() when engine.changeCount has moved.
constexpr float kInnerInset = 8.0f;
constexpr int kTrailTicks = 25; // a trail point fades out over this many ticks (about 0.8 s)
constexpr int kPreviewSteps = 96;
constexpr float kGaugeRadius = 16.0f;

// The hint's gestures, joined by three blanks, the most needed first.
constexpr const char* kGestures[] = { "DRAG X / Y", "ALT-DRAG Z", "SHIFT-DRAG W", "RIGHT-CLICK: MIDI LEARN" };
constexpr const char* kGap = "   ";

// JUCE's withAlpha() takes either a byte of 0 to 255 or a float of 0 to 1. The cast selects the
// byte form, so 0x80 is about half opaque.
juce::Colour withAlphaByte (juce::Colour c, int alpha) { return c.withAlpha ((juce::uint8) alpha); }

bool isPopupClick (const juce::MouseEvent& e)
{
    // Ctrl-click counts as a right click, which leaves Alt and Shift as the modifiers that choose
    // an axis.
    return e.mods.isRightButtonDown() || e.mods.isCtrlDown();
}

// Ages in whole steps of 1/25, so a point is gone at exactly its 25th tick.
float older (float age)
{
    // Rounding back to a whole step keeps float errors from adding up: 0.04 becomes step 1, then
    // 2, and returns 0.08. An age of 1 would give 26 / 25 and is held at 1.
    const float steps = std::round (age * (float) kTrailTicks) + 1.0f;
    return std::min (steps / (float) kTrailTicks, 1.0f);
}
}

//==============================================================================
void Panel::resized()
{
    auto area = getLocalBounds().reduced (12);

    auto strip = area.removeFromTop (24);
    closeButton.setBounds (strip.removeFromRight (64).reduced (0, 1));

    area.removeFromTop (6);
    auto left = area.removeFromLeft (196);
    auto right = area.removeFromRight (128);

    // Given enough room, a target button is 196 px wide in AXES mode. In CORNERS mode it is 168
    // px, and the sign button gets 25 px after a gap of 3.
    for (size_t i = 0; i < 4; ++i)
    {
        auto row = left.removeFromTop (28);

        // Hidden sign buttons keep their old bounds.
        if (lastCorners)
            signButtons[i].setBounds (row.removeFromRight (28).withTrimmedLeft (3).reduced (0, 2));

        targetButtons[i].setBounds (row.reduced (0, 2));
    }

    left.removeFromTop (8);
    auto switches = left.removeFromTop (26);
    const int quarter = switches.getWidth() / 4;
    onButton.setBounds (switches.removeFromLeft (quarter).reduced (1, 2));
    modeButton.setBounds (switches.removeFromLeft (quarter).reduced (1, 2));
    holdButton.setBounds (switches.removeFromLeft (quarter).reduced (1, 2));
    // RESET takes what is left of the row, so pixels lost in dividing by four go to it and leave
    // no gap.
    resetButton.setBounds (switches.reduced (1, 2));

    auto lists = left.removeFromTop (26);

    if (engine.allowRandom)
    {
        templatesButton.setBounds (lists.removeFromLeft (lists.getWidth() / 2).reduced (1, 2));
        randomButton.setBounds (lists.reduced (1, 2));
    }
    else
    {
        templatesButton.setBounds (lists.reduced (1, 2));
    }

    driveButton.setBounds (right.removeFromTop (30));
    right.removeFromTop (6);
    shapeButton.setBounds (right.removeFromTop (24));
    right.removeFromTop (4);
    rateButton.setBounds (right.removeFromTop (24));
    // This gap holds the size text, which paint() draws from 16 px above the slider.
    right.removeFromTop (22);
    sizeSlider.setBounds (right.removeFromTop (22));

    padArea = area.reduced (10, 0);
}

//==============================================================================
juce::Rectangle<float> Panel::innerSquare() const
{
    // The inset of 8 px is more than the dot's radius of 6, so the dot stays whole inside the pad
    // at either end of X and Y.
    return padArea.toFloat().reduced (kInnerInset);
}

juce::Point<float> Panel::pointOf (float x, float y) const
{
    const auto inner = innerSquare();
    // The inverse of followMouse(). Y is measured up from the bottom, because screen coordinates
    // grow downwards while the axis grows upwards.
    return { inner.getX() + x * inner.getWidth(), inner.getBottom() - y * inner.getHeight() };
}

float Panel::axisValueOf (int axis) const
{
    const auto* parameter = engine.axisParams[(size_t) axis];
    // A missing axis reads as 0, so painting and the timer can go on without it.
    return parameter != nullptr ? parameter->getValue() : 0.0f;
}

void Panel::setAxis (int axis, float value)
{
    // The finite test cannot be left to the clamp: jlimit() lets a NaN through and would turn an
    // infinity into 0 or 1, making the axis jump.
    auto* parameter = engine.axisParams[(size_t) axis];

    // A pad too small to map onto gives no number: nothing of it reaches a parameter.
    if (parameter != nullptr && std::isfinite (value))
        parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, value));
}

void Panel::followMouse (juce::Point<float> position)
{
    // With the pad at x 200 and 416 px wide, the inner width is 400, and a mouse at x 308 gives
    // (308 - 208) / 400 = 0.25. A pad 16 px wide or less has an inner width of 0, and the division
    // then gives no finite number. Positions beyond the edge fall outside 0 to 1 and are clamped
    // in setAxis().
    const auto inner = innerSquare();
    setAxis (0, (position.x - ((float) padArea.getX() + kInnerInset)) / inner.getWidth());
    setAxis (1, ((float) padArea.getY() + kInnerInset + inner.getHeight() - position.y) / inner.getHeight());
}

// Opens a gesture on each axis present, whichever one the drag will move. endAxisGestures() walks
// the same list, so the two have to be called in pairs.
void Panel::beginAxisGestures()
{
    for (auto* parameter : engine.axisParams)
        if (parameter != nullptr)
            parameter->beginChangeGesture();
}

void Panel::endAxisGestures()
{
    for (auto* parameter : engine.axisParams)
        if (parameter != nullptr)
            parameter->endChangeGesture();
}

//==============================================================================
void Panel::paint (juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();
    g.setColour (withAlphaByte (style.background, 0xF5));
    g.fillRoundedRectangle (b, 3.0f);

    if (style.panelPainter)
    {
        style.panelPainter (g, b, style.title);
    }
    else
    {
        g.setColour (style.line);
        g.drawRoundedRectangle (b.reduced (0.5f), 3.0f, 1.0f);
        g.setColour (style.text);
        g.setFont (style.makeFont (14.0f));
        g.drawText (style.title, juce::Rectangle<int> (14, 12, 200, 24), juce::Justification::centredLeft, true);
    }

    g.setColour (style.dimText);
    const auto font = style.makeFont (11.0f);
    // The hint starts at x 64 and ends 86 px before the right edge, 10 px short of the CLOSE
    // button.
    style.drawLine (g, hintWordings(), font, juce::Rectangle<int> (64, 12, getWidth() - 150, 24).toFloat(),
                    juce::Justification::centredLeft);

    const auto slider = sizeSlider.getBounds();
    style.drawLine (g, { "SIZE  " + juce::String (juce::roundToInt (shownSize() * 100.0f)) + "%" }, font,
                    juce::Rectangle<int> (slider.getX(), slider.getY() - 16, slider.getWidth(), 14).toFloat(),
                    juce::Justification::centredLeft);

    paintPad (g);
}

juce::StringArray Panel::hintWordings() const
{
    const juce::StringArray gestures (kGestures, (int) std::size (kGestures));
    juce::StringArray wordings;

    // A template name too long to stand beside the gestures gives way to them;
    // then the gestures go from the last.
    if (const auto name = engine.templateName(); name.isNotEmpty())
        wordings.add (name + kGap + gestures.joinIntoString (kGap));

    // Without a template name there are four wordings: all four gestures, then three, two, and
    // "DRAG X / Y" alone. A name adds a fifth in front.
    for (int kept = gestures.size(); kept > 0; --kept)
        wordings.add (gestures.joinIntoString (kGap, 0, kept));

    return wordings;
}

void Panel::paintPad (juce::Graphics& g)
{
    const auto p = padArea.toFloat();
    const auto inner = innerSquare();

    g.setColour (style.padFill);
    g.fillRoundedRectangle (p, 3.0f);
    g.setColour (style.line);
    g.drawRoundedRectangle (p.reduced (0.5f), 3.0f, 1.0f);

    g.setColour (withAlphaByte (style.line, 0x80));

    for (int k = 1; k <= 3; ++k)
    {
        const float x = std::floor (inner.getX() + inner.getWidth() * (float) k / 4.0f);
        g.fillRect (juce::Rectangle<float> (x, inner.getY(), 1.0f, inner.getHeight()));
        const float y = std::floor (inner.getY() + inner.getHeight() * (float) k / 4.0f);
        g.fillRect (juce::Rectangle<float> (inner.getX(), y, inner.getWidth(), 1.0f));
    }

    const auto dot = pointOf (axisValueOf (0), axisValueOf (1));

    for (const auto& point : trail)
    {
        if (point.age >= 1.0f)
            continue;

        // Fades in a straight line: a point at age 0.2 is drawn at 0.28, one at age 0.6 at 0.14.
        g.setColour (style.accent.withAlpha ((1.0f - point.age) * 0.35f));
        g.fillEllipse (juce::Rectangle<float> (5.0f, 5.0f).withCentre (pointOf (point.x, point.y)));
    }

    if (engine.isDriveOn())
    {
        // DRIFT wanders at random; its preview is the circle it stays within.
        const int shape = engine.driveShape() == kDriftShape ? 0 : engine.driveShape();
        const float size = shownSize();
        juce::Path path;

        // 97 points, both ends included: t = 24 asks for the shape a quarter of the way through
        // its turn.
        for (int t = 0; t <= kPreviewSteps; ++t)
        {
            const auto at = drivePoint (shape, (double) t / (double) kPreviewSteps, size, engine.driveCentre.x, engine.driveCentre.y);
            const auto point = pointOf (at.x, at.y);

            if (t == 0)
                path.startNewSubPath (point);
            else
                path.lineTo (point);
        }

        g.setColour (withAlphaByte (style.accent, 0x40));
        g.strokePath (path, juce::PathStrokeType (1.0f));
    }

    g.setFont (style.makeFont (10.5f));
    const auto labels = inner.reduced (4.0f).toNearestInt();

    if (engine.isCorners())
        paintCorners (g, inner, labels, dot);
    else
        paintAxisLabels (g, inner, labels, dot);

    // Painted after the trail, the preview and the labels, so the dot stays on top of them.
    g.setColour (engine.touching ? style.accent : style.text);
    g.fillEllipse (juce::Rectangle<float> (12.0f, 12.0f).withCentre (dot));

    // The veil comes last and dims the whole pad, dot included, while the setup stays readable
    // beneath it.
    if (! engine.isOn())
    {
        g.setColour (withAlphaByte (style.background, 0xB2));
        g.fillRoundedRectangle (p, 3.0f);
        g.setColour (style.dimText);
        g.setFont (style.makeFont (14.0f));
        g.drawText ("PAD OFF  |  press ON", p, juce::Justification::centred, true);
    }
}

void Panel::paintCorners (juce::Graphics& g, juce::Rectangle<float> inner, juce::Rectangle<int> labels, juce::Point<float> dot)
{
    const float x = axisValueOf (0);
    const float y = axisValueOf (1);
    // Bilinear weights in the order top left, top right, bottom left, bottom right; they add up to
    // 1. At x 0.75, y 0.5 they are 0.125, 0.375, 0.125 and 0.375, so both right-hand corners get
    // the brighter text and the thicker lines. In the middle each is 0.25.
    const float weights[] { (1.0f - x) * y, x * y, (1.0f - x) * (1.0f - y), x * (1.0f - y) };
    const juce::Point<float> corners[] { inner.getTopLeft(), inner.getTopRight(), inner.getBottomLeft(), inner.getBottomRight() };
    const juce::Justification placements[] { juce::Justification::topLeft, juce::Justification::topRight,
                                             juce::Justification::bottomLeft, juce::Justification::bottomRight };

    for (int c = 0; c < 4; ++c)
    {
        const float w = juce::jlimit (0.0f, 1.0f, weights[c]);

        g.setColour (style.accent.withAlpha (0.08f + 0.6f * w));
        g.drawLine (juce::Line<float> (dot, corners[c]), 1.0f + 2.0f * w);

        g.setColour (style.text.withAlpha (0.4f + 0.6f * w));
        g.drawText (cornerLetter (c) + (engine.cornerDown (c) ? " - " : " + ") + targetName (engine.cornerTarget (c)),
                    labels, placements[c], true);
    }
}

void Panel::paintAxisLabels (juce::Graphics& g, juce::Rectangle<float> inner, juce::Rectangle<int> labels, juce::Point<float> dot)
{
    g.setColour (withAlphaByte (style.text, 0x2E));
    g.fillRect (juce::Rectangle<float> (std::floor (dot.x), inner.getY(), 1.0f, inner.getHeight()));
    g.fillRect (juce::Rectangle<float> (inner.getX(), std::floor (dot.y), inner.getWidth(), 1.0f));

    const int xTarget = engine.axisTarget (0);
    const int yTarget = engine.axisTarget (1);

    g.setColour (style.dimText);
    g.drawText ("X  " + targetName (xTarget), labels, juce::Justification::bottomRight, true);
    g.drawText ("Y  " + targetName (yTarget), labels, juce::Justification::topLeft, true);

    // Z rises on the dot's right, W on its left.
    const auto gauge = [&] (float value, float start, float sweep, const char* label)
    {
        const float pi = juce::MathConstants<float>::pi;
        juce::Path track;
        // JUCE measures arc angles clockwise from the top. Z starts at 0.85 pi (153 degrees, lower
        // right) and sweeps back to 27 degrees; W starts at 207 and runs on to 333. Both therefore
        // fill from the bottom up.
        track.addCentredArc (dot.x, dot.y, kGaugeRadius, kGaugeRadius, 0.0f, start * pi, (start + sweep) * pi, true);
        g.setColour (withAlphaByte (style.text, 0x4C));
        g.strokePath (track, juce::PathStrokeType (2.5f));

        // Carries the sign of the sweep: Z at 0.5 gives -0.35, an arc from 153 up to 90 degrees,
        // level with the dot. At 0 no arc is drawn at all.
        const float lit = juce::jlimit (0.0f, 1.0f, value) * sweep;
        g.setColour (style.text);

        if (lit != 0.0f)
        {
            juce::Path arc;
            arc.addCentredArc (dot.x, dot.y, kGaugeRadius, kGaugeRadius, 0.0f, start * pi, (start + lit) * pi, true);
            g.strokePath (arc, juce::PathStrokeType (3.5f));
        }

        // The sign of the sweep also tells the sides apart: W sweeps forwards and has its letter
        // on the left, Z on the right.
        const float side = sweep > 0.0f ? -25.0f : 25.0f;
        g.drawText (label, juce::Rectangle<float> (10.0f, 12.0f).withCentre ({ dot.x + side, dot.y }),
                    juce::Justification::centred, true);
    };

    gauge (axisValueOf (2), 0.85f, -0.7f, "Z");
    gauge (axisValueOf (3), 1.15f, 0.7f, "W");

    juce::String values;

    if (xTarget >= 0)
        values << targetName (xTarget) << " " << engine.valueText (xTarget, engine.targets[(size_t) xTarget]->getValue());

    if (yTarget >= 0)
        values << "   " << targetName (yTarget) << " " << engine.valueText (yTarget, engine.targets[(size_t) yTarget]->getValue());

    const bool rightHalf = dot.x > inner.getCentreX();
    // Normally 34 px above the dot, but at least 14 px below the inner top, and with its height of
    // 12 at least 18 px above the bottom. In a pad too low for both, the upper limit wins.
    const float top = juce::jmax (inner.getY() + 14.0f, juce::jmin (inner.getBottom() - 30.0f, dot.y - 34.0f));
    // The text sits on the side with more room. The box is 236 px wide, so starting 262 px to the
    // left makes it end 26 px from the dot, the same gap as on the right.
    const juce::Rectangle<int> box (juce::roundToInt (rightHalf ? dot.x - 262.0f : dot.x + 26.0f), juce::roundToInt (top), 236, 12);
    g.drawText (values, box, rightHalf ? juce::Justification::centredRight : juce::Justification::centredLeft, true);
}

//==============================================================================
void Panel::mouseDown (const juce::MouseEvent& e)
{
    if (! padArea.contains (e.getPosition()))
        return;

    // Tested before ON, so MIDI learn can be reached while the pad is off.
    if (isPopupClick (e))
    {
        if (onMidiLearn)
            onMidiLearn ({ 0, 1, 2, 3 }, "THE PAD", this);

        return;
    }

    if (! engine.isOn())
    {
        say ("PAD IS OFF  |  PRESS ON");
        return;
    }

    // The touch and the gestures are opened before followMouse() below, because the click itself
    // already moves X and Y and that move belongs inside them.
    engine.touching = true;
    engine.beginTouch();
    beginAxisGestures();

    const bool axes = ! engine.isCorners();

    // Alt wins when Shift is held as well. In CORNERS mode neither counts, and the drag moves X
    // and Y.
    if (axes && e.mods.isAltDown())
        dragAxis = 2;
    else if (axes && e.mods.isShiftDown())
        dragAxis = 3;
    else
        dragAxis = -1;

    if (dragAxis >= 0)
    {
        // Z and W move relative to where they stand, so the click alone changes nothing; X and Y
        // jump to the mouse.
        dragStartValue = axisValueOf (dragAxis);
        dragStartY = e.getPosition().y;
    }
    else
    {
        followMouse (e.position);
    }
}

void Panel::mouseDrag (const juce::MouseEvent& e)
{
    // False for a drag that began outside the pad, as a right click or with the pad off:
    // mouseDown() opened no gestures for those.
    if (! engine.touching)
        return;

    if (dragAxis < 0)
    {
        followMouse (e.position);
        return;
    }

    // Up by the pad's height raises the axis by 1.
    const float travel = (float) (dragStartY - e.getPosition().y) / (float) juce::jmax (padArea.getHeight(), 1);
    // Counted from the start of the drag, not from the last event: in a pad 400 px high, 100 px up
    // from 0.2 gives 0.45. Dragged past the end, the axis stays at 1 until the mouse has come back
    // by the excess.
    setAxis (dragAxis, dragStartValue + travel);
}

void Panel::mouseUp (const juce::MouseEvent&)
{
    dragAxis = -1;

    if (engine.touching)
        letGo();
}

// Does not check for a touch itself: mouseUp() and the destructor both test engine.touching first,
// which keeps the gestures paired. With the drive on, the touch ends through the engine; otherwise
// the snapshot decides what springs back.
void Panel::letGo()
{
    dragAxis = -1;
    engine.touching = false;
    endAxisGestures();

    if (engine.isDriveOn())
    {
        // The drive carries on from where the hand let go.
        engine.recentreDrive();
        engine.endTouch();
        return;
    }

    if (! engine.gestureOpen)
        return;

    const bool hold = engine.isHold();
    engine.gestureOpen = false;

    // Each entry pairs a target's position with the value to restore. With HOLD on, only the
    // gesture is closed and the control stays; with HOLD off, the old value is written first,
    // while the gesture is still open.
    for (const auto& [position, value] : engine.snapshot)
    {
        auto* parameter = engine.targets[(size_t) position];

        if (! hold)
            parameter->setValueNotifyingHost (value);

        parameter->endChangeGesture();
    }

    if (! hold)
    {
        // X and Y go back quietly: the engine must not take it as a new move.
        for (int axis = 0; axis < 2; ++axis)
        {
            auto* parameter = engine.axisParams[(size_t) axis];

            if (parameter == nullptr)
                continue;

            // Parameter listeners are called during setValueNotifyingHost(), so the flag needs to
            // stand only around this one call. Z and W are not put back.
            engine.ignoreAxisChanges = true;
            parameter->setValueNotifyingHost (axis == 0 ? engine.touchStart.x : engine.touchStart.y);
            engine.ignoreAxisChanges = false;
            engine.axisDirty[(size_t) axis] = false;
            // Read back from the parameter instead of copied from touchStart, so the engine's
            // record matches what the parameter really holds.
            engine.axisValue[(size_t) axis] = parameter->getValue();
        }
    }

    engine.snapshot.clear();
    // Makes the next timer tick see a change and call refresh().
    ++engine.changeCount;
}

void Panel::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! padArea.contains (e.getPosition()) || engine.isCorners())
        return;

    const int axis = e.mods.isShiftDown() ? 3 : 2;

    // Checked before a step is begun, so a missing axis leaves no empty step in the history.
    if (engine.axisParams[(size_t) axis] == nullptr)
        return;

    // Turns of the wheel in a row on one axis are one step; the target's move
    // follows on the engine's next tick and joins it.
    const auto what = axisLetter (axis) + "  " + stepTargetName (engine.axisTarget (axis));

    if (! stepOpen (what))
        beginStep (what);

    // Some systems turn Shift+scroll into sideways movement, which would leave W still if only
    // deltaY were read. The larger of the two counts: a delta of 0.2 raises the axis by 0.1.
    const float delta = std::abs (wheel.deltaX) >= std::abs (wheel.deltaY) ? wheel.deltaX : wheel.deltaY;
    setAxis (axis, axisValueOf (axis) + 0.5f * delta);
}

bool Panel::keyPressed (const juce::KeyPress& key)
{
    const auto held = juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier
                    | juce::ModifierKeys::altModifier | juce::ModifierKeys::commandModifier;

    // testFlags() is true when any of the four modifiers is held. Returning false leaves the key
    // to the components above, also when there is no owner to ask.
    if (key.getKeyCode() != juce::KeyPress::escapeKey || key.getModifiers().testFlags (held) || ! onClose)
        return false;

    onClose();
    return true;
}

//==============================================================================
void Panel::timerCallback()
{
    const juce::Point<float> now { axisValueOf (0), axisValueOf (1) };

    // lastDot starts at -1, -1, outside the range of the axes, so the first tick records a point.
    // A resting dot adds none, and its trail fades away.
    if (now != lastDot)
    {
        lastDot = now;
        // The ring needs no check for points still visible: at most one is added per tick and each
        // is gone after 25, well before its slot among the 32 comes round again.
        trail[(size_t) trailHead] = { now.x, now.y, 0.0f };
        trailHead = (trailHead + 1) % trailLength;
    }

    // The point just recorded ages in this tick too, so it is first painted at age 0.04.
    for (auto& point : trail)
        point.age = older (point.age);

    if (engine.changeCount != lastChangeCount)
    {
        lastChangeCount = engine.changeCount;
        // refresh() repaints the whole panel, which covers the pad as well.
        refresh();
        return;
    }

    // With no change to the setup, only the pad needs painting again for the moving dot and the
    // fading trail. The 4 px margin is cut off at the panel's edge.
    const auto area = padArea.expanded (4).getIntersection (getLocalBounds());

    if (! area.isEmpty())
        repaint (area);
}
}
