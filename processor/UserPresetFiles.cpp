#include "processor/UserPresetFiles.h"

#include "files/DocumentText.h"
#include "files/ShownName.h"
#include "files/StrictXml.h"
#include "files/TypedName.h"

namespace vesk::tolvane
{
namespace
{
constexpr juce::juce_wchar kStandIn = '_';

bool isControl (juce::juce_wchar c) noexcept
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}
}

bool presetNameShowsNothing (const juce::String& presetName)
{
    for (auto p = presetName.getCharPointer(); ! p.isEmpty();)
        if (! drawsNothing (p.getAndAdvance()))
            return false;

    return true;
}

juce::String presetFileStem (const juce::String& presetName)
{
    juce::String stem;
    int bytes = 0;
    bool atStart = true;

    for (auto p = presetName.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        // A dot or a tilde at the start would hide the file, name the folder
        // itself or its parent, or read as someone's home folder.
        const bool startsBadly = atStart && (c == '.' || c == '~');
        const auto kept = (c == '/' || c == '\\' || isControl (c) || startsBadly) ? kStandIn : c;
        atStart = atStart && c == '.';

        const auto size = (int) juce::CharPointer_UTF8::getBytesRequiredFor (kept);

        if (bytes + size > kLongestPresetFileStem)
            break;

        stem += kept;
        bytes += size;
    }

    return stem.isEmpty() ? juce::String::charToString (kStandIn) : stem;
}

juce::File userPresetFile (const juce::File& folder, const juce::String& presetName)
{
    return folder.getChildFile (presetFileStem (presetName) + kUserPresetExtension);
}

juce::String typedPresetName (const juce::File& folder, const juce::File& answer, const juce::String& currentName)
{
    // A file picked among those of another system may have bytes in its name
    // that are no UTF-8: they are marked before the name is taken out of the path.
    const juce::File chosen (readableText (answer.getFullPathName()));

    // The path below the folder, taken from the paths alone: what is on disk there
    // now has no say in what was typed.
    auto typed = chosen.isAChildOf (folder)
                     ? chosen.getFullPathName().substring (juce::File::addTrailingSeparator (folder.getFullPathName()).length())
                     : chosen.getFileName();

    typed = withoutBlankEnds (typed);

    if (typed.endsWithIgnoreCase (kUserPresetExtension))
        typed = typed.dropLastCharacters (juce::String (kUserPresetExtension).length());

    typed = cleanTypedName (typed);

    if (typed != currentName && typed == presetFileStem (currentName))
        return withoutBlankEnds (cleanTypedName (currentName));

    return withoutBlankEnds (typed);
}

juce::File lookalikePresetFile (const juce::File& folder, const juce::String& presetName)
{
    const auto shown = shownForm (presetName);
    auto files = folder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + kUserPresetExtension);
    files.sort();

    for (const auto& file : files)
        if (shownForm (userPresetName (file)) == shown)
            return file;

    return {};
}

juce::String userPresetName (const juce::File& file)
{
    const auto stem = shownFile (file).getFileNameWithoutExtension();

    // Saving changes no name without a stand-in in it and cuts none that ends
    // further than a character's width short of the limit.
    if (! stem.containsChar (kStandIn) && stem.getNumBytesAsUTF8() + 4 <= (size_t) kLongestPresetFileStem)
        return cleanTypedName (stem);

    const auto read = readStrictXmlFile (file);

    if (read.root != nullptr && read.root->hasTagName ("VESK_TOLVANE"))
    {
        const auto kept = read.root->getStringAttribute ("presetName");

        if (kept.isNotEmpty() && presetFileStem (kept) == stem)
            return cleanTypedName (kept);
    }

    return cleanTypedName (stem);
}
}
