/*
 * Sorts characters by code point into those that draw nothing and, among them, the blanks that
 * take room, and derives from this a trimmed name and a form for comparing names. Every blank must
 * also be in the wider set: shownForm notes a blank with the first test and relies on the second
 * to drop it. Neither function changes the name it is given.
 */
#include "files/ShownName.h"

#include "files/UpperCase.h"

namespace vesk::tolvane
{
namespace
{
struct Range
{
    juce::juce_wchar first, last;
};

bool within (juce::juce_wchar c, std::initializer_list<Range> ranges) noexcept
{
    for (const auto& range : ranges)
        if (c >= range.first && c <= range.last)
            return true;

    return false;
}

// The blanks that take room: tabs and line breaks, spaces of every width.
bool isBlank (juce::juce_wchar c) noexcept
{
    return within (c, { { 0x0009, 0x000D }, { 0x0020, 0x0020 }, { 0x0085, 0x0085 }, { 0x00A0, 0x00A0 },
                        { 0x1680, 0x1680 }, { 0x2000, 0x200A }, { 0x2028, 0x2029 }, { 0x202F, 0x202F },
                        { 0x205F, 0x205F }, { 0x3000, 0x3000 } });
}
}

bool drawsNothing (juce::juce_wchar c) noexcept
{
    const bool control = c < 0x20 || (c >= 0x7f && c <= 0x9f);

    return control
        || within (c, { { 0x0020, 0x0020 }, { 0x00A0, 0x00A0 }, { 0x00AD, 0x00AD }, { 0x034F, 0x034F },
                        { 0x061C, 0x061C }, { 0x115F, 0x1160 }, { 0x1680, 0x1680 }, { 0x17B4, 0x17B5 },
                        { 0x180B, 0x180F }, { 0x2000, 0x200F }, { 0x2028, 0x202F }, { 0x205F, 0x206F },
                        { 0x2800, 0x2800 }, { 0x3000, 0x3000 }, { 0x3164, 0x3164 }, { 0xFE00, 0xFE0F },
                        { 0xFEFF, 0xFEFF }, { 0xFFA0, 0xFFA0 }, { 0xE0000, 0xE0FFF } });
}

juce::String withoutBlankEnds (const juce::String& name)
{
    auto start = name.getCharPointer();
    while (! start.isEmpty() && drawsNothing (*start))
        ++start;

    // The end of the last character that shows.
    auto end = start;
    // getAndAdvance moves p before end is set, so end lands just past the last character that
    // shows. When none shows, start is already at the terminator and the result is empty.
    for (auto p = start; ! p.isEmpty();)
        if (! drawsNothing (p.getAndAdvance()))
            end = p;

    return juce::String (start, end);
}

juce::String shownForm (const juce::String& name)
{
    juce::String shown;
    bool blankBefore = false;

    for (auto p = name.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (isBlank (c))
            blankBefore = true;

        if (drawsNothing (c))
            continue;

        // The space waits for the next character that shows, so a run of blanks gives one space
        // and blanks at either end give none. "a", tab, U+200B, space, "b" becomes "A B", but "a",
        // U+200B, "b" becomes "AB", as U+200B is no blank.
        if (blankBefore && shown.isNotEmpty())
            shown += ' ';

        blankBefore = false;
        shown += c;
    }

    return upperCase (shown);
}
}
