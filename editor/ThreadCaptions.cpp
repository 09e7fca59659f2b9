#include "editor/ThreadCaptions.h"

#include "files/UpperCase.h"
#include "ui/FittedLine.h"

#include <set>

namespace vesk::tolvane::editor
{
namespace
{
const juce::String ellipsis (juce::CharPointer_UTF8 ("\xe2\x80\xa6"));

bool fits (const juce::String& text, const juce::Font& font, float width)
{
    return vesk::legible::widthOf (font, text) <= width;
}

// The name's first `head` and last `tail` characters, an ellipsis between.
juce::String shortened (const juce::String& name, int head, int tail)
{
    return name.substring (0, head).trimEnd() + ellipsis + name.substring (name.length() - tail).trimStart();
}

// What the name may be shown as within the width, the most of it first: the
// whole name; else the name shortened in its middle, as many of its characters
// kept as fit, the cut nearest the middle first and then further towards
// either end.
juce::StringArray fittingForms (const juce::String& name, const juce::Font& font, float width)
{
    if (fits (name, font, width))
        return { name };

    juce::StringArray forms;
    const int length = name.length();
    int kept = length - 1;

    while (kept > 1 && ! fits (shortened (name, (kept + 1) / 2, kept / 2), font, width))
        --kept;

    for (; kept >= 1; --kept)
    {
        const int middle = (kept + 1) / 2;

        for (int away = 0; away <= kept; ++away)
            for (const int head : { middle - away, middle + away })
                if (head >= 0 && head <= kept)
                    if (const auto form = shortened (name, head, kept - head); fits (form, font, width))
                        forms.addIfNotAlreadyThere (form);
    }

    return forms;
}

// The thread's number, then as much of the name's start as there is room for.
juce::String numbered (int slot, const juce::String& name, const juce::Font& font, float width)
{
    const auto number = juce::String (slot + 1);

    for (int kept = name.length(); kept >= 1; --kept)
    {
        const auto cut = kept < name.length() ? ellipsis : juce::String();
        const auto form = number + " " + name.substring (0, kept).trimEnd() + cut;

        if (fits (form, font, width))
            return form;
    }

    return number;
}
}

const juce::String ThreadCaptions::emptyCaption { "EMPTY" };

const ThreadCaptions::Captions& ThreadCaptions::captionsFor (const Sounds& sounds, const juce::Font& font, float width)
{
    if (keptFont.has_value() && sounds == keptSounds && *keptFont == font && width == keptWidth)
        return kept;

    keptSounds = sounds;
    keptFont = font;
    keptWidth = width;

    std::array<juce::String, count> names;
    std::array<juce::StringArray, count> forms;

    for (size_t slot = 0; slot < (size_t) count; ++slot)
    {
        if (sounds[slot].has_value())
        {
            names[slot] = upperCase (*sounds[slot]).trim();
            forms[slot] = fittingForms (names[slot], font, width);
        }
        else
        {
            forms[slot] = { emptyCaption };
        }
    }

    // Each sound takes the first of its forms that no other thread could show:
    // it never reads as another's. The same sound twice, or names alike
    // wherever they fit, say their thread's number.
    for (size_t slot = 0; slot < (size_t) count; ++slot)
    {
        if (! sounds[slot].has_value())
        {
            kept[slot] = emptyCaption;
            continue;
        }

        std::set<juce::String> others;
        bool twin = names[slot].isEmpty();

        for (size_t other = 0; other < (size_t) count; ++other)
        {
            if (other == slot)
                continue;

            twin = twin || (sounds[other].has_value() && names[other] == names[slot]);
            others.insert (forms[other].begin(), forms[other].end());
        }

        kept[slot] = {};

        if (! twin)
            for (const auto& form : forms[slot])
                if (others.count (form) == 0)
                {
                    kept[slot] = form;
                    break;
                }

        if (kept[slot].isEmpty())
            kept[slot] = numbered ((int) slot, names[slot], font, width);
    }

    return kept;
}
}
