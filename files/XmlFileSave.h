// Saving an XML document file in the framework's default text format (the XML
// declaration, CR LF line ends) through saveWholeFile. What no document can hold
// (makeCarriable) is left out of what is written, so the file always reads back.
#pragma once

#include "files/FileSave.h"

#include <juce_core/juce_core.h>

namespace vesk::tolvane
{
enum class WhenUnreadable
{
    keepAside, // a file in the way that does not read is kept under another name first
    replace    // the user chose to write over that very file
};

// With keepAside, a file at `file` that exists but does not read (readStrictXmlFile)
// is first kept as "<its name> (n).unreadable" beside it; when that cannot be done
// nothing is written. The kept file is in the result's keptAside.
FileSave saveXmlFile (const juce::File& file, const juce::XmlElement& root, WhenUnreadable whenUnreadable);

// For a file some other reader will parse (the framework's settings files): when it
// exists but does not read, it is renamed as keepAside would name it, so that reader
// finds none and starts afresh. Where it went, or no file when it was left alone.
juce::File moveAsideIfUnreadable (const juce::File& file);

// The status-line pieces for a save: "NOT SAVED  |  " and the problem when it
// failed; when an unreadable file was kept aside, where it now lies; else empty.
juce::String describeSave (const FileSave& save);
}
