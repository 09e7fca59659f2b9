// One line of text set into a fixed box on the canvas or in a view: it never
// runs past its box (so never over a neighbour) and is never cut mid-word.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace vesk::legible
{
// The least height a line is set at to make it fit: the figures font's floor,
// the smallest text the interface shows anywhere.
inline constexpr float leastHeight = 10.0f;

// A line as its painter asks for it: its forms, longest first (each a wording
// that says the same in fewer words), the font it is meant to have, its box and
// how it stands in the box.
struct Line
{
    juce::StringArray forms;
    juce::Font font;
    juce::Rectangle<float> box;
    juce::Justification justification = juce::Justification::centredLeft;
    // A word no box of this width could hold, after the first, is cut inside
    // rather than dropped whole: for a line whose words carry a name the user
    // typed, which dropped would leave the line saying nothing of it.
    bool cutsLongWords = false;
};

// What is drawn: the first form that fits the box's width in the line's font,
// made smaller down to leastHeight where that is what it takes (a font already
// at or below it is never made smaller). When not even the last form fits at that
// size, it loses whole words from its end, marked with an ellipsis (words end at
// a blank, an underscore or a hyphen, as in file names); only a single word
// wider than the box is cut inside, and, in a line that asks for it, any word
// wider than the box, wherever it stands.
struct SetLine
{
    juce::String text;
    juce::Font font;
};

SetLine set (const Line& line);

// Its forms, longest first, of a line made of pieces between separators (such
// as "  |  " or "  ·  "): the whole line, then the line less its last piece, and
// so on down to its first `leastPieces` pieces (its first piece alone unless asked).
juce::StringArray withoutLastPieces (const juce::String& text, const juce::String& separator, int leastPieces = 1);

// The width a text takes in a font, from the left of its first glyph to the
// right of its last, as the glyph arrangement measures it.
float widthOf (const juce::Font& font, const juce::String& text);

// Where the set line's letters stand when drawn: the bounds of their outlines,
// placed in the box as the drawing places them.
juce::Rectangle<float> inkOf (const Line& line);

// Sets the line and draws it in the graphics context's colour, unscaled and
// without ellipsis (what set gives always fits).
void draw (juce::Graphics& g, const Line& line);

// The pixels drawing the line may touch: its box and as far round it as a
// glyph's outline may stand, in whatever form and size it is set.
juce::Rectangle<int> reachOf (const Line& line);

// The last few lines set, with their glyphs placed in their boxes: a view
// repainted piece by piece draws the same lines tick after tick, and setting a
// line costs more than drawing it. A line is set anew when anything of it
// changes: a form, the font, the box or how it stands.
class KeptLines
{
public:
    struct Placed
    {
        Line line;
        juce::Font font;               // as set
        juce::GlyphArrangement glyphs; // where they stand in the box
    };

    KeptLines() { kept.reserve (capacity); }

    // The line set and placed, kept from an earlier call where it is the same line.
    const Placed& place (const Line& line);

private:
    static constexpr size_t capacity = 4;
    std::vector<Placed> kept;
    size_t next = 0;
};

// The same as draw, with the setting kept.
void draw (juce::Graphics& g, const Line& line, KeptLines& kept);
}
