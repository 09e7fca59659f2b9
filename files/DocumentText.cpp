#include "files/DocumentText.h"

#include "files/StrictUtf8.h"

#include <cstring>
#include <string>

namespace vesk::tolvane
{
namespace
{
constexpr juce::juce_wchar kMark = 0xfffd;

const unsigned char* bytesOf (const juce::String& text)
{
    return reinterpret_cast<const unsigned char*> (text.toRawUTF8());
}

// A surrogate as the framework writes one it was given alone: its three bytes
// stand for one character, so they get one mark.
bool isWrittenSurrogate (const unsigned char* bytes, std::size_t size)
{
    return size >= 3 && bytes[0] == 0xed && (bytes[1] & 0xe0) == 0xa0 && (bytes[2] & 0xc0) == 0x80;
}

void append (std::string& out, juce::juce_wchar c)
{
    char encoded[4] {};
    juce::CharPointer_UTF8 writer (encoded);
    writer.write (c);
    out.append (encoded, (std::size_t) (writer.getAddress() - encoded));
}
}

bool documentCarries (juce::juce_wchar c) noexcept
{
    const auto u = (std::uint32_t) c;

    return u == 0x9 || u == 0xa || u == 0xd
        || (u >= 0x20 && u <= 0xd7ff)
        || (u >= 0xe000 && u <= 0xfffd)
        || (u >= 0x10000 && u <= 0x10ffff);
}

bool documentCarriesWhole (const juce::String& text)
{
    const auto* bytes = bytesOf (text);
    const auto size = std::strlen (text.toRawUTF8());

    for (std::size_t i = 0; i < size;)
    {
        const auto character = readStrictUtf8 (bytes + i, size - i);

        if (! character || ! documentCarries ((juce::juce_wchar) character->code))
            return false;

        i += character->length;
    }

    return true;
}

juce::String carriableText (const juce::String& text, Uncarried uncarried)
{
    if (documentCarriesWhole (text))
        return text;

    const auto* bytes = bytesOf (text);
    const auto size = std::strlen (text.toRawUTF8());
    std::string out;
    out.reserve (size + 8);

    for (std::size_t i = 0; i < size;)
    {
        const auto character = readStrictUtf8 (bytes + i, size - i);

        if (! character)
        {
            const std::size_t skipped = isWrittenSurrogate (bytes + i, size - i) ? 3 : 1;
            append (out, kMark);
            i += skipped;
            continue;
        }

        const auto c = (juce::juce_wchar) character->code;

        if (documentCarries (c))
            out.append (reinterpret_cast<const char*> (bytes + i), character->length);
        else if (uncarried == Uncarried::shownAsMark)
            append (out, kMark);

        i += character->length;
    }

    return juce::String::fromUTF8 (out.data(), (int) out.size());
}

bool documentCarriesWhole (const juce::XmlElement& element)
{
    for (int i = 0; i < element.getNumAttributes(); ++i)
        if (! documentCarriesWhole (element.getAttributeValue (i)))
            return false;

    for (const auto* child : element.getChildIterator())
        if (! documentCarriesWhole (*child))
            return false;

    return true;
}

void makeCarriable (juce::XmlElement& element)
{
    for (int i = 0; i < element.getNumAttributes(); ++i)
    {
        const auto value = element.getAttributeValue (i);

        if (! documentCarriesWhole (value))
            element.setAttribute (element.getAttributeName (i), carriableText (value, Uncarried::leftOut));
    }

    for (auto* child : element.getChildIterator())
        makeCarriable (*child);
}
}
