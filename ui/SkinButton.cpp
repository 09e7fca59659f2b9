/*
 * Draws a 14 px round switch centred in its bounds, looking its colours up at each paint so that a
 * new skin shows at the next repaint.
 */
#include "ui/SkinButton.h"

#include "ui/Skin.h"

namespace vesk::tolvane::ui
{
SkinButton::SkinButton (const juce::String& name) : juce::Button (name) {}

SkinButton::~SkinButton() = default;

void SkinButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool)
{
    const auto& p = getPalette (currentSkin());
    const juce::Rectangle<float> box ((static_cast<float> (getWidth()) - 14.0f) / 2.0f,
                                      (static_cast<float> (getHeight()) - 14.0f) / 2.0f, 14.0f, 14.0f);

    g.setColour (shouldDrawButtonAsHighlighted ? p.text : p.dim);
    g.drawEllipse (box, 1.3f);

    juce::Path half;
    // JUCE measures pie angles clockwise from twelve o'clock, so 0 to pi is the right half.
    half.addPieSegment (box, 0.0f, juce::MathConstants<float>::pi, 0.0f);
    g.fillPath (half);
}
}
