#include "tests/editor/EditorFixture.h"

#include "ui/FittedLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace vesk::test;
namespace tol = vesk::tolvane;
namespace param = vesk::tolvane::param;
using vesk::legible::Line;

juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }


class EditorTextsFitTest : public EditorTest
{
protected:
    EditorTextsFitTest() { open (juce::AudioProcessor::wrapperType_Standalone); }

    // Every line as the canvas sets it now, in both skins, the canvas scaled to
    // 70 %, 100 % and 175 %: the line fits its box, at the least legible size or
    // larger, in one of its own wordings (or whole words and an ellipsis); its
    // letters meet no other line's and no visible control.
    void expectEveryLineFits (const juce::String& when)
    {
        for (const auto shown : { tol::Skin::vesk, tol::Skin::noche })
        {
            tol::currentSkin() = shown;
            const auto lines = editor->canvasLines();

            for (size_t i = 0; i < lines.size(); ++i)
            {
                const auto& line = lines[i];
                const auto fitted = vesk::legible::set (line);
                SCOPED_TRACE (when + ": \"" + fitted.text + "\" in " + line.box.toString());

                EXPECT_TRUE (line.forms.contains (fitted.text)) << "cut to fit";
                EXPECT_GE (fitted.font.getHeight(), std::min (line.font.getHeight(), vesk::legible::leastHeight));

                for (const float scale : { 0.7f, 1.0f, 1.75f })
                {
                    const auto scaled = fitted.font.withHeight (fitted.font.getHeight() * scale);
                    EXPECT_LE (vesk::legible::widthOf (scaled, fitted.text), line.box.getWidth() * scale)
                        << "at " << scale;
                }

                const auto ink = vesk::legible::inkOf (line);

                for (size_t j = i + 1; j < lines.size(); ++j)
                    EXPECT_FALSE (ink.intersects (vesk::legible::inkOf (lines[j])))
                        << "over \"" << vesk::legible::set (lines[j]).text << "\"";

                for (auto* child : editor->content.getChildren())
                {
                    if (child->isVisible() && ! dynamic_cast<tol::ui::ThreadView*> (child)
                        && ! dynamic_cast<tol::ui::MapView*> (child))
                    {
                        EXPECT_FALSE (ink.intersects (child->getBounds().toFloat()))
                            << "over " << child->getName() << " " << child->getBounds().toString();
                    }
                }
            }
        }
    }
};

TEST_F (EditorTextsFitTest, TheDropCountLeavesTheCaptionsAboveItAlone)
{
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
    };

    for (const auto& hint : hints)
    {
        editor->statusHint = hint;
        expectEveryLineFits ("hint");
    }

    const juce::StringArray said {
        "ESCARCHA  |  THE DEW FREEZES ON THE THREAD (DOUBLE-CLICK OR ESC TO THAW)",
        "PRESET  |  A RATHER LONG PRESET NAME FROM THE FACTORY  |  UNDO BRINGS BACK WHAT YOU HAD",
        "THREAD 3  |  FIELD RECORDING OF THE RIVER AT DAWN WITH BIRDS AND A PASSING TRAIN, TAKE 12  |  UNDO BRINGS BACK WHAT WAS THERE",
        utf8 ("MAP  |  \xc3\x91" "ANDU  |  LISTENING TO EVERY SOUND IN IT ..."),
    };

    for (const auto& line : said)
    {
        editor->say (line);
        expectEveryLineFits ("status line");
    }
}
}
