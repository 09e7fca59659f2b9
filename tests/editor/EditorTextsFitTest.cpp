/*
 * Checks that the text of the editor and of its pad panel fits the boxes it is drawn in, over many
 * wordings and states. The canvas tests change the display, the parameters or the status text,
 * then fetch the canvas lines afresh and test each against its box and against the visible
 * controls. The pad test has no such list to ask for, so it wraps the style's line painter,
 * renders the panel and collects the lines as they are drawn. Both ways end in expectLinesFit.
 */
#include "tests/editor/EditorFixture.h"

#include "tests/ui/support/LinesFit.h"
#include "pad/PadKeys.h"
#include "ui/pad/PadPanel.h"
#include "tests/ui/support/ComponentTester.h"
#include "ui/FittedLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
namespace editor_texts_fit_test
{
namespace
{
using namespace vesk::test;
namespace tol = vesk::tolvane;
namespace param = vesk::tolvane::param;

// Text with bytes beyond ASCII has to be marked as UTF-8, because juce::String takes a plain char
// pointer as ASCII.
juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }


// The editor is opened as the standalone program in the constructor, so it exists before a test
// body starts.
class EditorTextsFitTest : public EditorTest
{
protected:
    EditorTextsFitTest() { open (juce::AudioProcessor::wrapperType_Standalone); }

    // Every line as the canvas sets it now fits its box (see expectLinesFit), and
    // its letters lie over no visible control.
    void expectEveryLineFits (const juce::String& when)
    {
        // Handed over as a function, so the helper can ask for the lines itself instead of getting
        // a fixed list.
        expectLinesFit ([this] { return editor->canvasLines(); }, when);

        for (const auto& line : editor->canvasLines())
        {
            const auto ink = vesk::legible::inkOf (line);
            for (auto* child : editor->content.getChildren())
            {
                // Hidden children cannot collide with text, and the thread and map views are
                // exempt, so letters may lie over those two.
                if (child->isVisible() && ! dynamic_cast<tol::ui::ThreadView*> (child)
                    && ! dynamic_cast<tol::ui::MapView*> (child))
                {
                    EXPECT_FALSE (ink.intersects (child->getBounds().toFloat()))
                        << when << ": \"" << vesk::legible::set (line).text << "\" over " << child->getBounds().toString();
                }
            }
        }
    }
};

TEST_F (EditorTextsFitTest, TheDropCountLeavesTheCaptionsAboveItAlone)
{
    // The counts are written straight into the display, so no sound has to run to get from one
    // digit to three.
    editor->display.drops = 7;
    editor->display.voices = 3;

    setPlain (param::keysOn, 0.0f);
    expectEveryLineFits ("keys off");

    setPlain (param::keysOn, 1.0f);
    expectEveryLineFits ("keys on");

    editor->display.drops = 120;
    editor->display.voices = 8;
    expectEveryLineFits ("keys on, many drops");

    setPlain (param::ondrelPad, 1.0f);
    // Switching the parameter is followed by a layout run by hand, so the controls are measured
    // where pad mode puts them.
    editor->layoutContent();
    expectEveryLineFits ("pad mode");
}

TEST_F (EditorTextsFitTest, EveryHintAndStatusLineFitsItsStrip)
{
    const juce::StringArray hints {
        "LIVE, NO SOUND IN YET  |  PUT TOLVANE ON A TRACK THAT PLAYS, OR SOURCE: SAMPLE",
        "THIS THREAD IS MISSING  |  CLICK ITS NAME > FIND IT AGAIN",
        "MIX 0  |  ONLY THE DRY IS HEARD",
        "MIX 0, DRY OFF  |  NOTHING IS HEARD",
        "KEYS ON  |  PLAY A NOTE (OR TURN KEYS OFF: THE DEW FORMS ON ITS OWN)",
        "KEYS OFF  |  THE DEW FORMS WHILE THE SONG PLAYS",
        "ESCARCHA  |  THE THREAD IS FROZEN; PRESS IT (OR ESC) TO THAW",
        "ONDREL ON, NO SHORES YET  |  CLICK B TO TAKE A PRESET",
        "LFO 3 MOVES RESONANCE  |  COLOR IS OFF, SO NOTHING IS HEARD",
        "LFO 2 MOVES FEEDBACK  |  ECHO IS OFF, SO NOTHING IS HEARD",
        VeskTolvaneEditor::noAudioDeviceHint,
        VeskTolvaneEditor::noHostAudioHint,
    };

    for (const auto& hint : hints)
    {
        editor->statusHint = hint;
        expectEveryLineFits ("hint");
    }

    // Lengths far beyond the strip: the lake name is 24 characters repeated 8 times, 191 after
    // trimming, and the 200 Qs offer no space to break at. The literal with \x91 is split before
    // ANDU because A is a hex digit and would be read as part of the escape.
    const juce::StringArray said {
        "ESCARCHA  |  THE DEW FREEZES ON THE THREAD (DOUBLE-CLICK OR ESC TO THAW)",
        "PRESET  |  A RATHER LONG PRESET NAME FROM THE FACTORY  |  UNDO BRINGS BACK WHAT YOU HAD",
        "THREAD 3  |  FIELD RECORDING OF THE RIVER AT DAWN WITH BIRDS AND A PASSING TRAIN, TAKE 12  |  UNDO BRINGS BACK WHAT WAS THERE",
        utf8 ("MAP  |  \xc3\x91" "ANDU  |  LISTENING TO EVERY SOUND IN IT ..."),
        "SAVED  |  " + juce::String::repeatedString ("DUSK OVER THE LONG LAKE ", 8).trimEnd() + "  |  MY PRESETS",
        "SAVED  |  " + juce::String::repeatedString ("Q", 200) + "  |  MY PRESETS",
    };

    for (const auto& line : said)
    {
        // Goes through say(), as a real message would, while the hints above are set directly.
        editor->say (line);
        expectEveryLineFits ("status line");
    }
}

// The pad window's hint and size label as the editor's look sets them: with no
// template, with names as long as a user may type, and at either end of SIZE.
TEST_F (EditorTextsFitTest, ThePadWindowsHintAndSizeLabelFit)
{
    auto& pad = *processor->padEngine;
    std::vector<vesk::legible::Line> drawn;
    auto style = VeskTolvaneEditor::padStyle();
    // The wrapper below forwards to this painter, so there has to be one.
    ASSERT_TRUE (style.linePainter);
    // The capture copies the original painter before the assignment replaces it. Each line is
    // noted and then still painted as usual. The list is held by reference, so it is declared
    // before the panel that draws into it.
    style.linePainter = [&drawn, fitted = style.linePainter] (juce::Graphics& g, const juce::StringArray& wordings,
                                                              const juce::Font& font, juce::Rectangle<float> box,
                                                              juce::Justification justification)
    {
        drawn.push_back ({ wordings, font, box, justification });
        fitted (g, wordings, font, box, justification);
    };

    vesk::pad::Panel panel (pad, style, {}, {});
    panel.setBounds (150, 540, 700, 300);
    // Clearing before each render means the result holds the lines of that one rendering only.
    const auto linesNow = [&drawn, &panel]
    {
        drawn.clear();
        render (panel);
        return drawn;
    };

    const juce::StringArray names { "", "MY PAD", "EVENING STRINGS FOR THE LONG RIVER SET",
                                    "FIELD RECORDING OF THE RIVER AT DAWN WITH BIRDS AND A PASSING TRAIN, TAKE 12",
                                    "FIELD_RECORDING_RIVER_DAWN_BIRDS_PASSING_TRAIN_TAKE_12_FINAL_MIX" };

    for (const auto& name : names)
    {
        // Both ends of SIZE for each of the five names, ten renderings to judge in all.
        for (const double size : { 0.0, 1.0 })
        {
            pad.set (vesk::pad::key::templateName, name);
            pad.set (vesk::pad::key::size, size);
            // One line is the hint and the other the size label. A different number ends the test
            // here, before a line is picked by its index below.
            ASSERT_EQ (linesNow().size(), 2u);
            expectLinesFit (linesNow, "template \"" + name + "\", size " + juce::String (size));
        }
    }

    // Room to spare: the hint keeps its wording and size, the name included.
    pad.set (vesk::pad::key::templateName, "MY PAD");
    // SIZE is still 1.0 from the loop's last round. The hint is the first line the panel draws.
    const auto hint = vesk::legible::set (linesNow()[0]);
    EXPECT_EQ (hint.text, "MY PAD   DRAG X / Y   ALT-DRAG Z   SHIFT-DRAG W   RIGHT-CLICK: MIDI LEARN");
    // An unchanged height shows that the text was not shrunk to fit.
    EXPECT_FLOAT_EQ (hint.font.getHeight(), tol::LookAndFeel::font (11.0f).getHeight());
}
}
} // namespace editor_texts_fit_test
}
