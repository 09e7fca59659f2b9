// Text as the XML documents the program writes can carry it. XML 1.0 holds tab,
// line feed, carriage return, U+0020..U+D7FF, U+E000..U+FFFD and
// U+10000..U+10FFFF, and nothing else, not even as a character reference: the
// program's strict reader refuses a document with any other. The framework's
// strings hold more (other control characters, U+FFFE and U+FFFF, surrogates
// written out as UTF-8, and bytes that are no UTF-8 at all, as in a file name
// from a system that writes Latin-1), and its XML writer turns them into
// references no reader takes, or into other characters.
#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <string>

namespace vesk::tolvane
{
// Whether a document can hold this character.
bool documentCarries (juce::juce_wchar c) noexcept;

// The text's bytes are UTF-8 and a document can hold every character of it: it
// comes back from a document exactly as it went in.
bool documentCarriesWhole (const juce::String& text);

// The text with each byte that is no part of a UTF-8 character, and each
// surrogate, replaced by U+FFFD: every string function of the framework then
// reads it alike.
juce::String readableText (const juce::String& text);

// What becomes of a character a document cannot hold.
enum class Uncarried
{
    leftOut,  // it goes: a control character draws nothing anyway
    shownAsMark // U+FFFD stands in its place: the text is shown to the user
};

// The text as a document can carry it: readableText, and then each character a
// document cannot hold goes as `uncarried` says.
juce::String carriableText (const juce::String& text, Uncarried uncarried);

// The file as its path is shown to the user, to take its name from: the same
// file when a document carries its path whole, else one whose path has U+FFFD
// where a character or byte could not be carried. The framework's own string
// functions read such bytes differently from one function to the next.
juce::File shownFile (const juce::File& file);

// Whether every attribute and text of the element, and of everything inside it,
// is carried whole.
bool documentCarriesWhole (const juce::XmlElement& element);

// Makes every attribute and text of the element, and of everything inside it,
// carriable, leaving out what a document cannot hold.
void makeCarriable (juce::XmlElement& element);

// XML text with every character reference the framework's writer makes to what
// no document can hold ("&#7;", "&#65534;": names in documents of earlier
// builds) made a reference to U+FFFD; empty when it holds no such reference.
std::string markUncarriedReferences (const unsigned char* text, std::size_t size);
}
