#include "files/XmlFileSave.h"

#include "files/DocumentText.h"
#include "files/FileSizeLimit.h"
#include "files/StrictXml.h"
#include "files/UpperCase.h"

#include <cstdio>
#include <memory>

#include <unistd.h>

namespace vesk::tolvane
{
namespace
{
// A second name for the unreadable file: a hard link where the file system has
// them, else a copy, when the copy fits the file-size limit. The file itself stays
// where it is until the save replaces it.
juce::File keepAside (const juce::File& file)
{
    const auto aside = file.getParentDirectory().getNonexistentChildFile (file.getFileName(), ".unreadable", true);

    if (::link (file.getFullPathName().toRawUTF8(), aside.getFullPathName().toRawUTF8()) == 0
        || (fitsFileSizeLimit (file.getSize()) && file.copyFileTo (aside)))
        return aside;

    return {};
}
}

FileSave saveXmlFile (const juce::File& file, const juce::XmlElement& root, WhenUnreadable whenUnreadable)
{
    juce::File aside;

    if (whenUnreadable == WhenUnreadable::keepAside && readStrictXmlFile (file).isDamaged())
    {
        aside = keepAside (file);

        if (aside == juce::File())
            return { false, "THE UNREADABLE " + upperCase (file.getFileName()) + " COULD NOT BE KEPT ASIDE", {} };
    }

    // Whatever a name or a path holds, the file must read back: what no document
    // can carry is left out of a copy rather than written as the framework would.
    std::unique_ptr<juce::XmlElement> carriable;

    if (! documentCarriesWhole (root))
    {
        carriable = std::make_unique<juce::XmlElement> (root);
        makeCarriable (*carriable);
    }

    juce::MemoryOutputStream text;
    (carriable != nullptr ? *carriable : root).writeTo (text, juce::XmlElement::TextFormat());

    auto save = saveWholeFile (file, text.getData(), text.getDataSize());

    if (! save.saved)
    {
        if (aside != juce::File())
            aside.deleteFile(); // the unreadable file is still in its place

        return save;
    }

    save.keptAside = aside;
    return save;
}

juce::File moveAsideIfUnreadable (const juce::File& file)
{
    if (! readStrictXmlFile (file).isDamaged())
        return {};

    const auto aside = file.getParentDirectory().getNonexistentChildFile (file.getFileName(), ".unreadable", true);

    if (::rename (file.getFullPathName().toRawUTF8(), aside.getFullPathName().toRawUTF8()) != 0)
        return {};

    return aside;
}

juce::String describeSave (const FileSave& save)
{
    if (! save.saved)
        return "NOT SAVED  |  " + save.problem;

    if (save.keptAside != juce::File())
        return "THE UNREADABLE FILE WAS KEPT AS " + save.keptAside.getFileName();

    return {};
}
}
