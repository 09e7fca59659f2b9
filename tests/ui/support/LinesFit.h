// Checks lines of text set into fixed boxes as a person would see them.
#pragma once

#include "ui/FittedLine.h"
#include "ui/Skin.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace vesk::test
{
// One of the line's wordings, or its last one cut where two words meet (at a
// blank, an underscore or a hyphen) and marked with an ellipsis; or, when its
// first word alone (in a line that asks for it, the word cut) is wider than the
// box, that word cut and marked.
inline bool isWholeWords (const legible::Line& line, const legible::SetLine& fitted)
{
    const auto& text = fitted.text;
    if (line.forms.contains (text))
        return true;

    const juce::String ellipsis (juce::CharPointer_UTF8 ("\xe2\x80\xa6"));
    const auto last = line.forms[line.forms.size() - 1];
    const auto kept = text.dropLastCharacters (1);
    if (! text.endsWith (ellipsis) || kept.isEmpty() || ! last.startsWith (kept))
        return false;

    if (last.length() == kept.length() || ! juce::CharacterFunctions::isLetterOrDigit (last[kept.length()]))
        return true;

    const auto firstWord = last.initialSectionNotContaining (" _-");
    if (firstWord.startsWith (kept) && legible::widthOf (fitted.font, firstWord + ellipsis) > line.box.getWidth())
        return true;

    const auto start = kept.lastIndexOfAnyOf (" _-") + 1;
    const auto word = last.substring (start).initialSectionNotContaining (" _-");
    return line.cutsLongWords && legible::widthOf (fitted.font, word + ellipsis) > line.box.getWidth();
}

// The lines `linesNow` gives, in both skins and with the view scaled to 70 %,
// 100 % and 175 %: each fits its box, at the least legible size or larger, in one
// of its own wordings or whole words of the last; the letters of no two lines meet.
inline void expectLinesFit (const std::function<std::vector<legible::Line>()>& linesNow, const juce::String& when)
{
    for (const auto shown : { tolvane::Skin::vesk, tolvane::Skin::noche })
    {
        tolvane::currentSkin() = shown;
        const auto lines = linesNow();

        for (size_t i = 0; i < lines.size(); ++i)
        {
            const auto& line = lines[i];
            const auto fitted = legible::set (line);
            SCOPED_TRACE (when + ": \"" + fitted.text + "\" in " + line.box.toString());

            EXPECT_TRUE (isWholeWords (line, fitted)) << "cut inside a word";
            EXPECT_GE (fitted.font.getHeight(), std::min (line.font.getHeight(), legible::leastHeight));

            for (const float scale : { 0.7f, 1.0f, 1.75f })
            {
                const auto scaled = fitted.font.withHeight (fitted.font.getHeight() * scale);
                EXPECT_LE (legible::widthOf (scaled, fitted.text), line.box.getWidth() * scale) << "at " << scale;
            }

            const auto ink = legible::inkOf (line);
            for (size_t j = i + 1; j < lines.size(); ++j)
                EXPECT_FALSE (ink.intersects (legible::inkOf (lines[j])))
                    << "over \"" << legible::set (lines[j]).text << "\"";
        }
    }
}
}
