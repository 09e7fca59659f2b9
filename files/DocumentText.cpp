/*
 * Tests and repairs text so that an XML document can hold it. documentCarries judges one
 * character, and the string and element checks build on it. Repair runs in two stages:
 * readableText mends the bytes, then carriableText drops or marks characters that are valid UTF-8
 * but barred from XML. markUncarriedReferences works on finished XML text instead, where such
 * characters stand as decimal references.
 */
#include "files/DocumentText.h"

#include "files/StrictUtf8.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace vesk::tolvane
{
namespace
{
// U+FFFD, the replacement character.
constexpr juce::juce_wchar kMark = 0xfffd;
constexpr const char* kMarkInUtf8 = "\xef\xbf\xbd";

// The pointer leads into the string's own storage, so it holds only while the string lives
// unchanged.
const unsigned char* bytesOf (const juce::String& text)
{
    return reinterpret_cast<const unsigned char*> (text.toRawUTF8());
}

// A surrogate as the framework writes one it was given alone: its three bytes
// stand for one character, so they get one mark.
bool isWrittenSurrogate (const unsigned char* bytes, std::size_t size)
{
    // U+D800 is written ED A0 80. The second byte's top bits matter, because ED 9F BF is U+D7FF, a
    // proper character.
    return size >= 3 && bytes[0] == 0xed && (bytes[1] & 0xe0) == 0xa0 && (bytes[2] & 0xc0) == 0x80;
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

        // Both tests are needed: U+FFFE can be well-formed UTF-8 and still be barred.
        if (! character || ! documentCarries ((juce::juce_wchar) character->code))
            return false;

        i += character->length;
    }

    return true;
}

juce::String readableText (const juce::String& text)
{
    const auto* bytes = bytesOf (text);
    const auto size = std::strlen (text.toRawUTF8());

    if (isStrictUtf8 (bytes, size))
        return text;

    std::string out;
    out.reserve (size + 8);

    for (std::size_t i = 0; i < size;)
    {
        if (const auto character = readStrictUtf8 (bytes + i, size - i))
        {
            out.append (reinterpret_cast<const char*> (bytes + i), character->length);
            i += character->length;
            continue;
        }

        out.append (kMarkInUtf8);
        // Other bad bytes are passed singly, so E2 82 followed by "A" gives two marks and keeps
        // the "A".
        i += isWrittenSurrogate (bytes + i, size - i) ? 3 : 1;
    }

    return juce::String::fromUTF8 (out.data(), (int) out.size());
}

juce::String carriableText (const juce::String& text, Uncarried uncarried)
{
    if (documentCarriesWhole (text))
        return text;

    // The bytes are mended first so that the loop walks whole characters. A stray byte is
    // therefore already U+FFFD and stays as a mark even with leftOut, which removes only
    // characters such as U+0007.
    const auto readable = readableText (text);
    juce::String carried;
    carried.preallocateBytes (readable.getNumBytesAsUTF8());

    for (auto p = readable.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (documentCarries (c))
            carried += c;
        else if (uncarried == Uncarried::shownAsMark)
            carried += kMark;
    }

    return carried;
}

juce::File shownFile (const juce::File& file)
{
    const auto& path = file.getFullPathName();
    return documentCarriesWhole (path) ? file : juce::File (carriableText (path, Uncarried::shownAsMark));
}

bool documentCarriesWhole (const juce::XmlElement& element)
{
    // The framework keeps a text node's text as an attribute of that node, so this loop covers
    // text as well.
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

        // Setting an attribute that exists replaces its value in place, so the indices stay valid
        // during the loop.
        if (! documentCarriesWhole (value))
            element.setAttribute (element.getAttributeName (i), carriableText (value, Uncarried::leftOut));
    }

    for (auto* child : element.getChildIterator())
        makeCarriable (*child);
}

std::string markUncarriedReferences (const unsigned char* text, std::size_t size)
{
    // Only the references that writer makes: decimal, of a character it can
    // hold (above zero, within an int).
    constexpr std::size_t mostDigits = 10;
    constexpr std::uint64_t largest = 0x7fffffff;

    std::string marked;
    std::size_t copied = 0;

    // The shortest reference, "&#7;", takes four bytes. The bound is a sum because size - 3 would
    // wrap for shorter text.
    for (std::size_t i = 0; i + 3 < size; ++i)
    {
        if (text[i] != '&' || text[i + 1] != '#')
            continue;

        std::size_t end = i + 2;
        std::uint64_t code = 0;

        // Reads up to eleven digits, one more than allowed, so that an overlong number shows in
        // the count below; eleven still fit 64 bits.
        while (end < size && end - (i + 2) <= mostDigits && text[end] >= '0' && text[end] <= '9')
            code = code * 10 + (std::uint64_t) (text[end++] - '0');

        const auto digits = end - (i + 2);

        // The range is tested before the cast to a character. A rejected candidate leaves copied
        // alone, so its text goes out unchanged with the next stretch.
        if (digits == 0 || digits > mostDigits || end >= size || text[end] != ';'
            || code == 0 || code > largest || documentCarries ((juce::juce_wchar) code))
            continue;

        marked.append (reinterpret_cast<const char*> (text + copied), i - copied);
        marked.append ("&#65533;");
        // In "a&#7;b" the reference starts at 1 and its semicolon is at 4, so copying resumes at 5
        // and gives "a&#65533;b".
        copied = end + 1;
        i = end;
    }

    // A replacement leaves copied at 4 or more, so 0 means there was none.
    if (copied == 0)
        return {};

    marked.append (reinterpret_cast<const char*> (text + copied), size - copied);
    return marked;
}
}
