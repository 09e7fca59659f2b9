// The binary wrapping of a saved state: the marker "VC2!", the length of the
// XML text as a 32-bit little-endian number, the text in UTF-8 and one zero byte.
#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

namespace vesk::tolvane::pluginstate
{
// Replaces `destination`'s content with `xml` wrapped, written in the
// framework's default text format (a declaration, one element per line, CR LF).
void wrapState (const juce::XmlElement& xml, juce::MemoryBlock& destination);

// The document a wrapped state holds, or null when the data is shorter than 9
// bytes, has another marker, gives no length, or its text is refused by
// parseStrictXml. The text is read up to its root element's end, and never past
// it, its zero or the length, whatever `sizeInBytes` claims.
std::unique_ptr<juce::XmlElement> unwrapState (const void* data, int sizeInBytes);

// The bytes a wrapped state says it takes (the marker, the length, the text and
// its zero): its length field and 9. Only for data that unwrapState took.
size_t wrappedSize (const void* data);
}
