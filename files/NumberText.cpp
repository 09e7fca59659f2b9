#include "files/NumberText.h"

#include <string>

namespace vesk::tolvane
{
namespace
{
// More exponent digits than this already name a number far beyond a double's
// range, so they can be replaced by this many nines without changing the result.
constexpr size_t kMostExponentDigits = 6;

bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }

// The UTF-8 text with every run of digits after an 'e' (and its sign) cut down to
// at most kMostExponentDigits significant digits; true when something was cut.
// Only the run after a number's mantissa is ever read as an exponent, and there
// the nines mean the same infinity or zero; runs elsewhere are never read as
// numbers at all. Bytes of multi-byte characters are never 'e', signs or digits.
bool boundExponents (std::string& text)
{
    std::string bounded;
    bounded.reserve (text.size());
    bool cut = false;

    for (size_t i = 0; i < text.size();)
    {
        const char c = text[i++];
        bounded += c;

        if (c != 'e' && c != 'E')
            continue;

        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            bounded += text[i++];

        while (i < text.size() && text[i] == '0')
            ++i;

        size_t digits = 0;
        while (i + digits < text.size() && isDigit (text[i + digits]))
            ++digits;

        if (digits > kMostExponentDigits)
        {
            bounded.append (kMostExponentDigits, '9');
            cut = true;
        }
        else
        {
            bounded.append (text, i, digits);
        }

        i += digits;
    }

    text.swap (bounded);
    return cut;
}
}

bool isNumberAsWritten (const juce::String& text)
{
    const auto trimmed = text.trim();
    auto p = trimmed.getCharPointer();

    const auto skipSign = [&p]
    {
        if (*p == '-' || *p == '+')
            ++p;
    };

    const auto skipDigits = [&p]
    {
        int digits = 0;

        for (; *p >= '0' && *p <= '9'; ++p)
            ++digits;

        return digits;
    };

    skipSign();
    int digits = skipDigits();

    if (*p == '.')
    {
        ++p;
        digits += skipDigits();
    }

    if (digits == 0)
        return false;

    if (*p == 'e' || *p == 'E')
    {
        ++p;
        skipSign();

        if (skipDigits() == 0)
            return false;
    }

    return p.isEmpty();
}

double numberFromText (const juce::String& text)
{
    std::string utf8 (text.toRawUTF8());

    if (! boundExponents (utf8))
        return text.getDoubleValue();

    return juce::String::fromUTF8 (utf8.data(), (int) utf8.size()).getDoubleValue();
}
}
