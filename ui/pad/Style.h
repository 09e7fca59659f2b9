// The pad window's look, handed to it by value: colours, the font, the painter
// of its panel box and the painter of its lines of text. Every field has the
// pad's own default.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace vesk::pad
{
struct Style
{
    juce::String title { "PAD" };
    juce::Colour background { 0xff1b1c1a };
    juce::Colour padFill { 0xff111210 };
    juce::Colour text { 0xffe8e4d8 };
    juce::Colour dimText { 0xff8a877d };
    juce::Colour accent { 0xffd9a441 };
    juce::Colour line { 0xff3a3a36 };
    std::function<juce::Font (float)> font;
    std::function<void (juce::Graphics&, juce::Rectangle<float>, const juce::String&)> panelPainter;

    // Sets a line of text into its box and draws it in the graphics context's
    // colour: the line's wordings (the preferred first, each saying the same in
    // fewer words), the font it is meant to have, its box and how it stands in
    // the box. The owner fits it, so it neither runs past its box nor is cut
    // inside a word.
    using LinePainter = std::function<void (juce::Graphics&, const juce::StringArray& wordings, const juce::Font&,
                                            juce::Rectangle<float> box, juce::Justification)>;
    LinePainter linePainter;

    // `font` at that height, or a plain font of that height when none is set.
    juce::Font makeFont (float height) const
    {
        if (font)
            return font (height);

        return juce::Font (height, juce::Font::plain);
    }

    // Draws the line through `linePainter`, or, when none is set, its first
    // wording shortened with an ellipsis where it is too long.
    void drawLine (juce::Graphics& g, const juce::StringArray& wordings, const juce::Font& lineFont,
                   juce::Rectangle<float> box, juce::Justification justification) const
    {
        if (linePainter)
        {
            linePainter (g, wordings, lineFont, box, justification);
            return;
        }

        g.setFont (lineFont);
        g.drawText (wordings[0], box, justification, true);
    }
};
}
