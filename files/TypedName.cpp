/*
 * Runs a name through carriableText, then copies the result character by character, skipping
 * control characters other than tab.
 */
#include "files/TypedName.h"

#include "files/DocumentText.h"

namespace vesk::tolvane
{
namespace
{
bool isControlBesidesTab (juce::juce_wchar c) noexcept
{
    return (c < 0x20 && c != '\t') || (c >= 0x7f && c <= 0x9f);
}
}

juce::String cleanTypedName (const juce::String& name)
{
    const auto carried = carriableText (name, Uncarried::leftOut);
    juce::String cleaned;
    // Characters are only dropped from here on, so this reservation covers the whole result.
    cleaned.preallocateBytes (carried.getNumBytesAsUTF8());

    for (auto p = carried.getCharPointer(); ! p.isEmpty();)
        if (const auto c = p.getAndAdvance(); ! isControlBesidesTab (c))
            cleaned += c;

    return cleaned;
}
}
