// Reading a whole number from the start of a text that may come from anywhere: a state, a map file, an undo
// step's name or a settings string.
#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace vesk::tolvane
{
// The whole number at the start of the text, read as C's atoll reads it (white space, one sign, the digits up to
// the first other character; 0 when there are none), but saturated at the limits of int64 instead of overflowing,
// so that whatever the text holds is safe to clamp.
std::int64_t leadingWhole (const juce::String& text) noexcept;
}
