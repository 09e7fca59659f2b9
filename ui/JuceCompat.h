// Small stand-ins for font helpers that newer framework versions offer and the
// framework we build on lacks. Each builds the same result out of juce::Font.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <utility>

namespace vesk::compat
{
// A value description of a font: height, style, typeface (by name or by
// pointer) and extra kerning. Converts to juce::Font where one is needed.
class FontOptions
{
public:
    FontOptions() = default;

    explicit FontOptions (float newHeight, int newStyleFlags = juce::Font::plain)
        : height (newHeight), styleFlags (newStyleFlags)
    {
    }

    FontOptions (const juce::String& newName, float newHeight, int newStyleFlags)
        : name (newName), height (newHeight), styleFlags (newStyleFlags)
    {
    }

    FontOptions (const juce::String& newName, const juce::String& newStyle, float newHeight)
        : name (newName), styleName (newStyle), height (newHeight)
    {
    }

    explicit FontOptions (juce::Typeface::Ptr newTypeface) : typeface (std::move (newTypeface)) {}

    [[nodiscard]] FontOptions withName (const juce::String& newName) const    { auto o = *this; o.name = newName; return o; }
    [[nodiscard]] FontOptions withStyle (const juce::String& newStyle) const  { auto o = *this; o.styleName = newStyle; return o; }
    [[nodiscard]] FontOptions withHeight (float newHeight) const              { auto o = *this; o.height = newHeight; return o; }
    [[nodiscard]] FontOptions withKerningFactor (float newKerning) const      { auto o = *this; o.kerning = newKerning; return o; }
    [[nodiscard]] FontOptions withTypeface (juce::Typeface::Ptr newFace) const { auto o = *this; o.typeface = std::move (newFace); return o; }

    float getHeight() const noexcept          { return height; }
    float getKerningFactor() const noexcept   { return kerning; }

    juce::Font makeFont() const
    {
        juce::Font font = typeface != nullptr ? juce::Font (typeface) : makeNamedFont();
        font.setHeight (height);
        font.setExtraKerningFactor (kerning);
        return font;
    }

    // Implicit, so a FontOptions goes wherever a juce::Font is taken.
    operator juce::Font() const { return makeFont(); }

private:
    juce::Font makeNamedFont() const
    {
        const auto& typefaceName = name.isNotEmpty() ? name : juce::Font::getDefaultSansSerifFontName();

        if (styleName.isNotEmpty())
            return { typefaceName, styleName, height };

        return { typefaceName, height, styleFlags };
    }

    juce::String name;
    juce::String styleName;
    juce::Typeface::Ptr typeface;
    float height = 15.0f;
    int styleFlags = juce::Font::plain;
    float kerning = 0.0f;
};

// The bounds of one line of text set in a font from x = 0 on the baseline y = 0,
// as the glyph arrangement measures it (advance widths, ascent to descent).
inline juce::Rectangle<float> stringBounds (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement arrangement;
    arrangement.addLineOfText (font, text, 0.0f, 0.0f);
    return arrangement.getBoundingBox (0, -1, true);
}

inline float stringWidth (const juce::Font& font, const juce::String& text)
{
    return stringBounds (font, text).getWidth();
}
}
