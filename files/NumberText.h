// Numbers written as text by files, hosts and old sessions: read them without
// trusting how long their exponent is.
#pragma once

#include <juce_core/juce_core.h>

namespace vesk::tolvane
{
// The number at the start of the text, read as the framework's getDoubleValue
// reads it ("12.5 ms" is 12.5, text that is no number is 0, "1e999" is infinite),
// but safe for any text: an exponent of more digits than an int holds
// ("0.2e6148914690") gives the infinity or zero it means instead of overflowing.
// Callers still check the result is finite before they use it.
double numberFromText (const juce::String& text);

// Whether the text is a number as the program writes one, blanks around it
// aside: an optional sign, digits with at most one point among or after them,
// and an optional exponent ("e" or "E", an optional sign, digits). A decimal
// comma ("0,35", as some tools write numbers), a unit ("12 ms"), "nan" and
// nothing at all are not: read from their start, they would mean another number.
bool isNumberAsWritten (const juce::String& text);
}
