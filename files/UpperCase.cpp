#include "files/UpperCase.h"

#include <clocale>
#include <cwctype>
#include <locale.h>
#include <string>

namespace vesk::tolvane
{
namespace
{
    // The process's own locale decides what towupper maps; a locale held apart
    // with Unicode's character classes does not change when the process's does.
    // C.UTF-8 is built into the C library, so it needs no installed locale files.
    locale_t unicodeLocale()
    {
        static const locale_t locale = newlocale (LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t> (nullptr));
        return locale;
    }

    juce::juce_wchar upperOf (juce::juce_wchar c, locale_t locale)
    {
        if (c < 128)
            return c >= 'a' && c <= 'z' ? static_cast<juce::juce_wchar> (c - ('a' - 'A')) : c;

        if (locale == static_cast<locale_t> (nullptr))
            return juce::CharacterFunctions::toUpperCase (c);

        return static_cast<juce::juce_wchar> (towupper_l (static_cast<wint_t> (c), locale));
    }
}

juce::String upperCase (const juce::String& text)
{
    const auto locale = unicodeLocale();
    std::u32string upper;
    upper.reserve (static_cast<size_t> (text.length()) + 2);

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        // The sharp s has no single capital in running text: it becomes SS.
        if (c == 0xdf)
            upper += U"SS";
        else
            upper += static_cast<char32_t> (upperOf (c, locale));
    }

    return juce::String (juce::CharPointer_UTF32 (reinterpret_cast<const juce::CharPointer_UTF32::CharType*> (upper.c_str())));
}
}
