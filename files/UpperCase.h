// Names shown in capitals: file, preset, shore and parameter names in status
// lines, menus and views.
#pragma once

#include <juce_core/juce_core.h>

namespace vesk::tolvane
{
// The text in upper case by the Unicode case mapping, the same whatever locale
// the process runs in ("niña" gives "NIÑA", "ß" gives "SS"). Characters without
// an upper-case form are kept.
juce::String upperCase (const juce::String& text);
}
