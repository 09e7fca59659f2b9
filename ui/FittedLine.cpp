#include "ui/FittedLine.h"

#include "ui/JuceCompat.h"

#include <algorithm>

namespace vesk::legible
{
namespace
{
    // Widths grow in proportion to the height; this keeps a rounded height from
    // landing a hair past the box.
    constexpr float margin = 0.995f;

    // The font at the largest height, from its own down to leastHeight, at which
    // the text fits; none when it needs less than that.
    std::optional<juce::Font> fitting (const juce::Font& font, const juce::String& text, float width)
    {
        const float wide = widthOf (font, text);
        if (wide <= width)
            return font;

        const float height = font.getHeight();
        if (height <= leastHeight || wide <= 0.0f)
            return std::nullopt;

        const float fitted = height * width / wide * margin;
        if (fitted < leastHeight)
            return std::nullopt;

        return font.withHeight (fitted);
    }

    // Where words meet: a blank, and in names such as file names an underscore or
    // a hyphen. A text may be cut just before one of them.
    bool isBreak (juce::juce_wchar c) { return c == ' ' || c == '_' || c == '-'; }

    int lastBreakBefore (const juce::String& text, int end)
    {
        for (int i = end - 1; i > 0; --i)
            if (isBreak (text[i]))
                return i;

        return -1;
    }

    juce::String cutToWidth (const juce::Font& font, const juce::String& text, float width, bool cutsLongWords)
    {
        const juce::String ellipsis (juce::CharPointer_UTF8 ("\xe2\x80\xa6"));
        const juce::String loose (juce::CharPointer_UTF8 (" |\xc2\xb7,:;_-"));

        // The text up to the end of the word that starts at or after `from`, cut
        // inside that word as far as it takes to fit.
        const auto cutInside = [&] (int from)
        {
            while (from < text.length() && isBreak (text[from]))
                ++from;

            int end = from + 1;
            while (end < text.length() && ! isBreak (text[end]))
                ++end;

            auto kept = text.substring (0, end);
            while (kept.length() > from && widthOf (font, kept + ellipsis) > width)
                kept = kept.dropLastCharacters (1);

            return kept.trimCharactersAtEnd (loose) + ellipsis;
        };

        // Whether the word after a cut could be shown whole in a box of this width.
        const auto wordFits = [&] (int from)
        {
            while (from < text.length() && isBreak (text[from]))
                ++from;

            int end = from;
            while (end < text.length() && ! isBreak (text[end]))
                ++end;

            return widthOf (font, text.substring (from, end) + ellipsis) <= width;
        };

        // Cut where words meet, the latest that fits, dropping the spacing before it.
        for (int at = lastBreakBefore (text, text.length()); at > 0; at = lastBreakBefore (text, at))
        {
            const auto kept = text.substring (0, at).trimCharactersAtEnd (loose);
            if (kept.isNotEmpty() && widthOf (font, kept + ellipsis) <= width)
                return ! cutsLongWords || wordFits (at) ? kept + ellipsis : cutInside (at);
        }

        // The first word wider than the box: it alone is cut.
        return cutInside (0);
    }

}

float widthOf (const juce::Font& font, const juce::String& text)
{
    return compat::stringWidth (font, text);
}

SetLine set (const Line& line)
{
    const float width = line.box.getWidth();

    for (const auto& form : line.forms)
        if (const auto font = fitting (line.font, form, width))
            return { form, *font };

    const auto last = line.forms.isEmpty() ? juce::String() : line.forms[line.forms.size() - 1];
    const auto font = line.font.getHeight() > leastHeight ? line.font.withHeight (leastHeight) : line.font;
    return { cutToWidth (font, last, width, line.cutsLongWords), font };
}

juce::StringArray withoutLastPieces (const juce::String& text, const juce::String& separator, int leastPieces)
{
    juce::StringArray forms { text };

    for (auto rest = text; rest.contains (separator);)
    {
        rest = rest.upToLastOccurrenceOf (separator, false, false);

        int pieces = 1;
        for (int at = rest.indexOf (separator); at >= 0; at = rest.indexOf (at + separator.length(), separator))
            ++pieces;

        if (pieces < leastPieces)
            break;

        forms.add (rest);
    }

    return forms;
}

juce::Rectangle<float> inkOf (const Line& line)
{
    const auto fitted = set (line);
    const auto& box = line.box;
    juce::GlyphArrangement arrangement;
    arrangement.addCurtailedLineOfText (fitted.font, fitted.text, 0.0f, 0.0f, box.getWidth(), false);
    arrangement.justifyGlyphs (0, arrangement.getNumGlyphs(), box.getX(), box.getY(), box.getWidth(), box.getHeight(),
                               line.justification);
    juce::Path outlines;
    arrangement.createPath (outlines);
    return outlines.getBounds();
}

namespace
{
// Sets the line as the framework's own drawText sets it, in `font`, and places its glyphs in the box.
void placeLine (const Line& line, juce::Font& font, juce::GlyphArrangement& glyphs)
{
    const auto& box = line.box;
    glyphs.clear();

    // Most lines fit as they are: the first form, set in the line's own font and measured as set does,
    // is already what is drawn. Only a line that does not fit is set again.
    auto fitted = SetLine { line.forms[0], line.font };
    glyphs.addLineOfText (fitted.font, fitted.text, 0.0f, 0.0f);

    if (glyphs.getBoundingBox (0, -1, true).getWidth() > box.getWidth())
    {
        fitted = set (line);
        glyphs.clear();
        glyphs.addCurtailedLineOfText (fitted.font, fitted.text, 0.0f, 0.0f, box.getWidth(), false);
    }

    font = fitted.font;
    glyphs.justifyGlyphs (0, glyphs.getNumGlyphs(), box.getX(), box.getY(), box.getWidth(), box.getHeight(),
                          line.justification);
}

// What a line set in `font` in `box` may draw on.
juce::Rectangle<int> reachAround (juce::Rectangle<float> box, const juce::Font& font)
{
    return box.expanded (font.getHeight() + 2.0f).getSmallestIntegerContainer();
}

// Every glyph drawn is cut to every piece of the clip, and a repaint of many small pieces (falling motes)
// reaches only a few of them: so the clip is first narrowed to what the line can reach, and only the glyphs
// near a piece are drawn at all. Each glyph is drawn on its own, so the ones drawn show the same pixels
// either way.
void drawPlaced (juce::Graphics& g, juce::Rectangle<float> box, const juce::Font& font,
                 const juce::GlyphArrangement& glyphs)
{
    if (glyphs.getNumGlyphs() == 0)
        return;

    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (reachAround (box, font));
    g.setFont (font);

    // An outline may stand a little past its glyph's advance and the font's ascent and descent.
    const float overhang = font.getHeight() * 0.5f + 2.0f;
    juce::GlyphArrangement near;

    for (const auto& glyph : glyphs)
        if (! glyph.isWhitespace()
            && g.clipRegionIntersects (glyph.getBounds().expanded (overhang).getSmallestIntegerContainer()))
            near.addGlyph (glyph);

    near.draw (g);
}

// Measuring costs more than drawing: a line outside what is repainted is skipped.
bool reaches (juce::Graphics& g, const Line& line)
{
    return ! line.forms.isEmpty() && g.clipRegionIntersects (line.box.getSmallestIntegerContainer().expanded (2));
}
}

void draw (juce::Graphics& g, const Line& line)
{
    if (! reaches (g, line))
        return;

    auto font = line.font;
    juce::GlyphArrangement glyphs;
    placeLine (line, font, glyphs);
    drawPlaced (g, line.box, font, glyphs);
}

void draw (juce::Graphics& g, const Line& line, KeptLines& kept)
{
    if (! reaches (g, line))
        return;

    const auto& placed = kept.place (line);
    drawPlaced (g, placed.line.box, placed.font, placed.glyphs);
}

juce::Rectangle<int> reachOf (const Line& line)
{
    // A line is only ever set in its own font or a smaller one.
    return reachAround (line.box, line.font);
}

const KeptLines::Placed& KeptLines::place (const Line& line)
{
    for (const auto& placed : kept)
        if (placed.line.box == line.box && placed.line.justification == line.justification
            && placed.line.font == line.font && placed.line.forms == line.forms
            && placed.line.cutsLongWords == line.cutsLongWords)
            return placed;

    Placed fresh { line, line.font, {} };
    placeLine (line, fresh.font, fresh.glyphs);

    if (kept.size() < capacity)
        return kept.emplace_back (std::move (fresh));

    auto& slot = kept[next];
    next = (next + 1) % capacity;
    slot = std::move (fresh);
    return slot;
}
}
