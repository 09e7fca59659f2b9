#include "processor/UserPresetFiles.h"

#include "files/DocumentText.h"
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

// Characters that take no ink: blanks of every width, the zero-width ones,
// marks of direction, fillers and selectors that only change another letter.
bool drawsNothing (juce::juce_wchar c) noexcept
{
    struct Range
    {
        juce::juce_wchar first, last;
    };

    static constexpr Range ranges[] {
        { 0x0020, 0x0020 }, { 0x00A0, 0x00A0 }, { 0x00AD, 0x00AD }, { 0x034F, 0x034F }, { 0x061C, 0x061C },
        { 0x115F, 0x1160 }, { 0x1680, 0x1680 }, { 0x17B4, 0x17B5 }, { 0x180B, 0x180F }, { 0x2000, 0x200F },
        { 0x2028, 0x202F }, { 0x205F, 0x206F }, { 0x2800, 0x2800 }, { 0x3000, 0x3000 }, { 0x3164, 0x3164 },
        { 0xFE00, 0xFE0F }, { 0xFEFF, 0xFEFF }, { 0xFFA0, 0xFFA0 }, { 0xE0000, 0xE0FFF },
    };

    if (isControl (c))
        return true;

    for (const auto& range : ranges)
        if (c >= range.first && c <= range.last)
            return true;

    return false;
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

    if (typed.endsWithIgnoreCase (kUserPresetExtension))
        typed = typed.dropLastCharacters (juce::String (kUserPresetExtension).length());

    typed = cleanTypedName (typed);

    if (typed != currentName && typed == presetFileStem (currentName))
        return cleanTypedName (currentName);

    return typed;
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
