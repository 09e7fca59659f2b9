#include "processor/PluginStateBlob.h"

#include "files/StrictXml.h"
#include "files/XmlDocumentEnd.h"

#include <algorithm>

namespace vesk::tolvane::pluginstate
{
namespace
{
constexpr juce::uint32 marker = 0x21324356; // "VC2!" read as a little-endian number
constexpr int headerBytes = 8;
}

void wrapState (const juce::XmlElement& xml, juce::MemoryBlock& destination)
{
    {
        juce::MemoryOutputStream out (destination, false);
        out.writeInt ((int) marker);
        out.writeInt (0); // the length, once it is known
        xml.writeTo (out, juce::XmlElement::TextFormat());
        out.writeByte (0);
    }

    const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) (destination.getSize() - headerBytes - 1));
    destination.copyFrom (&length, 4, sizeof (length));
}

std::unique_ptr<juce::XmlElement> unwrapState (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= headerBytes)
        return {};

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != marker)
        return {};

    const auto length = (int) juce::ByteOrder::littleEndianInt (bytes + 4);

    if (length <= 0)
        return {};

    // Neither the size handed over nor the length field can be trusted to lie
    // within the data (a host may hand a size gigabytes past it, with the length
    // damaged to match): the text is read only up to its root element's end.
    const auto mostBytes = std::min ({ (size_t) (sizeInBytes - headerBytes), (size_t) length, kLargestXmlDocument });
    const auto textBytes = xmlDocumentLength (bytes + headerBytes, mostBytes);

    if (textBytes == 0)
        return {};

    return parseStrictXml (bytes + headerBytes, textBytes);
}

size_t wrappedSize (const void* data)
{
    return (size_t) juce::ByteOrder::littleEndianInt (static_cast<const char*> (data) + 4) + headerBytes + 1;
}
}
