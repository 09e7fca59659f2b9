// The pad window's look, handed to it by value: colours, the font and the
// painter of its panel box. Every field has the pad's own default.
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

    // `font` at that height, or a plain font of that height when none is set.
    juce::Font makeFont (float height) const
    {
        if (font)
            return font (height);

        return juce::Font (height, juce::Font::plain);
    }
};
}
