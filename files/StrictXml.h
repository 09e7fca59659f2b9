// The one reader of every XML document that comes from a file or a host. Such a
// document is untrusted: it is taken only when it is well-formed, valid UTF-8,
// free of any DTD and of entities other than the five predefined ones, has no
// element with the same attribute twice, and stays within fixed bounds of size,
// depth and count. Anything else is refused as damaged, before the framework's
// own classes see a byte of it; only a character reference the framework's own
// writer made to a character XML forbids (earlier builds put names into their
// documents so: "&#7;") is read as U+FFFD instead.
#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

namespace vesk::tolvane
{
inline constexpr size_t kLargestXmlDocument = 8 * 1024 * 1024;
inline constexpr int kDeepestXmlElement = 32;
inline constexpr int kMostXmlElements = 16384;
inline constexpr int kMostXmlAttributes = 256;

// The document element of `size` bytes of XML text, or null when they are refused.
// Trailing zero bytes (a C string's end, as in a wrapped plug-in state) are not
// part of the text.
std::unique_ptr<juce::XmlElement> parseStrictXml (const void* data, size_t size);

// A document file as found on disk.
struct XmlFile
{
    enum class Status
    {
        missing, // no file of that name: nothing was ever saved there
        damaged, // something is there but it is no document this program can take
        read
    };

    Status status = Status::missing;
    std::unique_ptr<juce::XmlElement> root; // set only when read

    bool isDamaged() const noexcept { return status == Status::damaged; }
};

// Reads `file` through parseStrictXml. Only a regular file is opened (a pipe or a
// device could block or never end), and never more than kLargestXmlDocument bytes.
XmlFile readStrictXmlFile (const juce::File& file);
}
