#include "ui/FittedLine.h"
#include "ui/LookAndFeel.h"
#include "tests/ui/support/ComponentTester.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
namespace fitted_line_test
{
namespace
{
namespace tol = vesk::tolvane;

juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }

// A line that cannot fit in any of its wordings loses whole words, never part of one.
TEST (FittedLine, ShrinksThenShortensThenDropsWholeWords)
{
    const auto body = tol::LookAndFeel::font (11.0f);
    const auto text = juce::String ("ONE TWO  |  THREE FOUR FIVE");
    const float full = vesk::legible::widthOf (body, text);

    struct Case
    {
        const char* what;
        float width;
        const char* text;
        bool smaller;
    };

    const float firstAtLeast = vesk::legible::widthOf (body.withHeight (vesk::legible::leastHeight), "ONE TWO");
    const Case cases[] = {
        { "room to spare", full + 10.0f, "ONE TWO  |  THREE FOUR FIVE", false },
        { "a little short: smaller", full * 0.9f, "ONE TWO  |  THREE FOUR FIVE", true },
        { "far too short: its first piece", firstAtLeast + 1.0f, "ONE TWO", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto fitted = vesk::legible::set ({ vesk::legible::withoutLastPieces (text, "  |  "), body,
                                                  { 0.0f, 0.0f, c.width, 14.0f } });
        EXPECT_EQ (fitted.text, c.text);
        EXPECT_LE (vesk::legible::widthOf (fitted.font, fitted.text), c.width);
        EXPECT_GE (fitted.font.getHeight(), vesk::legible::leastHeight);
        EXPECT_EQ (fitted.font.getHeight() < body.getHeight(), c.smaller);
    }

    const auto cut = vesk::legible::set ({ { "ONE TWO THREE" }, body, { 0.0f, 0.0f, firstAtLeast * 0.75f, 14.0f } });
    EXPECT_EQ (cut.text, utf8 ("ONE\xe2\x80\xa6"));
    EXPECT_FLOAT_EQ (cut.font.getHeight(), vesk::legible::leastHeight);
}

// File names join their words with underscores and hyphens: they are cut there too.
TEST (FittedLine, CutsANameWhereItsWordsMeet)
{
    const auto figures = tol::LookAndFeel::data (9.0f);
    const auto ellipsis = utf8 ("\xe2\x80\xa6");
    const auto room = [&figures, &ellipsis] (const char* kept) { return vesk::legible::widthOf (figures, kept + ellipsis) + 1.0f; };

    struct Case
    {
        const char* name;
        float width;
        const char* shown;
    };

    const Case cases[] = {
        { "FIELD_RECORDING_RIVER_DAWN", room ("FIELD_RECORDING"), "FIELD_RECORDING" },
        { "KICK-808-LONG TAIL", room ("KICK-808"), "KICK-808" },
        { "STRINGS__LEGATO", room ("STRINGS__LEG"), "STRINGS" },
        { "PAD - WARM", room ("PAD - WA"), "PAD" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto fitted = vesk::legible::set ({ { c.name }, figures, { 0.0f, 0.0f, c.width, 12.0f } });
        EXPECT_EQ (fitted.text, c.shown + ellipsis);
    }
}

// A line that must keep its first pieces (a status line keeps what it speaks
// of) is cut with an ellipsis rather than shortened past them; asked to, it
// cuts inside a word too wide for the box wherever it stands, since no cut
// between words could show any of it.
TEST (FittedLine, KeepsItsFirstPiecesAndCutsInsideAWordNoBoxHolds)
{
    const auto body = tol::LookAndFeel::font (11.0f);
    const auto ellipsis = utf8 ("\xe2\x80\xa6");
    const auto word = juce::String::repeatedString ("Q", 120);

    EXPECT_EQ (vesk::legible::withoutLastPieces ("A  |  B  |  C  |  D", "  |  ", 2),
               (juce::StringArray { "A  |  B  |  C  |  D", "A  |  B  |  C", "A  |  B" }));
    EXPECT_EQ (vesk::legible::withoutLastPieces ("A", "  |  ", 2), juce::StringArray { "A" });

    const float width = 300.0f;
    vesk::legible::Line line { vesk::legible::withoutLastPieces ("SAVED  |  " + word + "  |  MY PRESETS", "  |  ", 2),
                               body, { 0.0f, 0.0f, width, 14.0f } };
    EXPECT_EQ (vesk::legible::set (line).text, "SAVED" + ellipsis) << "a line that does not ask keeps whole words";

    line.cutsLongWords = true;
    const auto cut = vesk::legible::set (line);
    EXPECT_TRUE (cut.text.startsWith ("SAVED  |  QQQQ")) << cut.text;
    EXPECT_TRUE (cut.text.endsWith ("Q" + ellipsis)) << cut.text;
    EXPECT_LE (vesk::legible::widthOf (cut.font, cut.text), width);
    EXPECT_GT (vesk::legible::widthOf (cut.font, cut.text + "QQ"), width) << "as far as it goes";

    // A word that would fit a box of its own is still dropped whole.
    line.forms = { "SAVED  |  ONE TWO THREE " + word.substring (0, 10) };
    line.box.setWidth (vesk::legible::widthOf (body.withHeight (vesk::legible::leastHeight), "SAVED  |  ONE TWO THREE QQ"));
    const auto words = vesk::legible::set (line);
    EXPECT_EQ (words.text, "SAVED  |  ONE TWO THREE" + ellipsis);
}

// A repaint of many small pieces draws only the glyphs near one: every pixel it shows is the pixel the
// framework's own drawing of the whole set line shows there, at any scale and in either font.
TEST (FittedLine, DrawnThroughManySmallPiecesShowsWhatTheWholeLineShowsThere)
{
    // Measured in the interface's own fonts, whatever ran before: a typeface once
    // found for a name is kept by the framework after the look that found it goes.
    vesk::test::ScopedLookAndFeel installed;

    struct Case
    {
        const char* name;
        juce::Font font;
        juce::Justification justification;
        float scale;
        float width;
        bool fits;
    };

    // Lines that fit as they are, one made smaller and one cut short to fit.
    const Case cases[] = {
        { "figures, left, 1x", tol::LookAndFeel::data (9.5f), juce::Justification::centredLeft, 1.0f, 300.0f, true },
        { "text, centred, 1.75x", tol::LookAndFeel::font (12.0f), juce::Justification::centred, 1.75f, 420.0f, true },
        { "figures, right, 1.25x", tol::LookAndFeel::data (9.0f), juce::Justification::centredRight, 1.25f, 300.0f, true },
        { "text, smaller, 1x", tol::LookAndFeel::font (14.0f), juce::Justification::centred, 1.0f, 150.0f, false },
        { "figures, cut, 1x", tol::LookAndFeel::data (9.5f), juce::Justification::centredLeft, 1.0f, 90.0f, false },
    };

    const vesk::legible::Line base { { "DROP A SOUND FILE ON A THREAD: IT FILLS IT" }, {}, { 7.0f, 5.0f, 300.0f, 14.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto line = base;
        line.font = c.font;
        line.justification = c.justification;
        line.box.setWidth (c.width);
        const auto fitted = vesk::legible::set (line);
        EXPECT_EQ (fitted.text == line.forms[0] && fitted.font == line.font, c.fits);

        // Pieces of 3 x 3 every 11 px across and beside the box, and the whole picture.
        juce::RectangleList<int> pieces;
        for (int y = 0; y < 26; y += 5)
            for (int x = (y * 3) % 11; x < 440; x += 11)
                pieces.addWithoutMerging ({ x, y, 3, 3 });

        for (const auto& clip : { pieces, juce::RectangleList<int> ({ 0, 0, 440, 26 }) })
        {
            const auto paint = [&] (bool whole)
            {
                juce::Image image (juce::Image::RGB, (int) (440 * c.scale), (int) (26 * c.scale), true, juce::SoftwareImageType());
                juce::Graphics g (image);
                g.addTransform (juce::AffineTransform::scale (c.scale));
                g.fillAll (juce::Colours::darkslategrey);
                g.reduceClipRegion (clip);
                g.setColour (juce::Colours::antiquewhite);

                if (whole)
                {
                    g.setFont (fitted.font);
                    g.drawText (fitted.text, line.box, line.justification, false);
                }
                else
                {
                    vesk::legible::draw (g, line);
                }
                return image;
            };

            const auto drawn = paint (false), expected = paint (true);
            int differing = 0, inked = 0;
            for (int y = 0; y < drawn.getHeight(); ++y)
                for (int x = 0; x < drawn.getWidth(); ++x)
                {
                    differing += drawn.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;
                    inked += expected.getPixelAt (x, y) != juce::Colour (juce::Colours::darkslategrey) ? 1 : 0;
                }

            EXPECT_GT (inked, 0) << "the pieces reach the letters";
            EXPECT_EQ (differing, 0);
        }
    }
}

// Lines drawn through kept settings show what lines set afresh show, whatever
// changed since the last time: the text, the box, the font, how it stands.
TEST (FittedLine, AKeptLineIsSetAgainWhenAnythingOfItChanges)
{
    using vesk::legible::Line;
    const Line first { { "POSITION 0.42  |  SPRAY 12 %" }, tol::LookAndFeel::data (9.5f), { 6.0f, 4.0f, 300.0f, 14.0f } };

    auto otherText = first;
    otherText.forms = { "POSITION 0.43  |  SPRAY 12 %" };
    auto otherBox = first;
    otherBox.box = otherBox.box.translated (17.0f, 3.0f);
    auto narrower = first;
    narrower.box.setWidth (70.0f);
    auto otherFont = first;
    otherFont.font = tol::LookAndFeel::font (12.0f);
    auto otherStand = first;
    otherStand.justification = juce::Justification::centredRight;
    auto noText = first;
    noText.forms = { "" };

    // Back to the first after more lines than are kept, and twice the same in a row.
    const std::vector<Line> lines { first, first, otherText, otherBox, narrower, otherFont, otherStand, noText, first, otherText };

    const auto paint = [] (const std::function<void (juce::Graphics&)>& drawLine)
    {
        juce::Image image (juce::Image::RGB, 420, 30, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.fillAll (juce::Colours::darkslategrey);
        g.setColour (juce::Colours::antiquewhite);
        drawLine (g);
        return image;
    };

    vesk::legible::KeptLines kept;

    for (size_t i = 0; i < lines.size(); ++i)
    {
        const auto& line = lines[i];
        const auto drawn = paint ([&] (juce::Graphics& g) { vesk::legible::draw (g, line, kept); });
        const auto expected = paint ([&] (juce::Graphics& g) { vesk::legible::draw (g, line); });

        bool same = true;
        for (int y = 0; y < drawn.getHeight() && same; ++y)
            for (int x = 0; x < drawn.getWidth() && same; ++x)
                same = drawn.getPixelAt (x, y) == expected.getPixelAt (x, y);

        EXPECT_TRUE (same) << "line " << i;
    }
}
}
} // namespace fitted_line_test
}
