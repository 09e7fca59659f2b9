// What a typed name shows. A name may carry characters that draw nothing:
// blanks of every width, zero-width spaces and joiners, marks of direction,
// byte-order marks, fillers, selectors that only change another letter (the
// fonts draw some of them as a box). Names that differ only in those, or in
// case, read as one name to the user.
#pragma once

#include <juce_core/juce_core.h>

namespace vesk::tolvane
{
// Whether the character takes no ink: a control character, a blank of any
// width or one of the characters above.
bool drawsNothing (juce::juce_wchar c) noexcept;

// The name with every character that draws nothing cleaned from its start and
// its end; inside, it is kept as typed.
juce::String withoutBlankEnds (const juce::String& name);

// What the name shows, to tell whether two names read the same: without its
// blank ends, without the characters inside that draw nothing and take no
// room, each run of blanks inside as one space, in capitals.
juce::String shownForm (const juce::String& name);
}
