/*
 * Turns the loosely typed values of a saved state into plain numbers: whole ones are held to the
 * limits of int, real ones give way to the caller's fallback when they are not finite.
 */
#include "processor/PluginStateNumbers.h"

#include "files/NumberText.h"
#include "processor/LeadingWhole.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace vesk::tolvane::pluginstate
{
int readWhole (const juce::var& value, int fallback)
{
    constexpr auto lowest = (std::int64_t) std::numeric_limits<int>::min();
    constexpr auto highest = (std::int64_t) std::numeric_limits<int>::max();

    if (value.isVoid())
        return fallback;

    if (value.isBool())
        return (bool) value ? 1 : 0;

    if (value.isInt() || value.isInt64())
        return (int) juce::jlimit (lowest, highest, (std::int64_t) (juce::int64) value);

    if (value.isDouble())
    {
        const auto number = (double) value;
        // Fractions drop toward zero, so -2.7 gives -2. NaN and infinity give 0 here, not
        // `fallback`, which stands for an absent attribute only.
        return std::isfinite (number) ? (int) juce::jlimit ((double) lowest, (double) highest, std::trunc (number)) : 0;
    }

    return (int) juce::jlimit (lowest, highest, leadingWhole (value.toString()));
}

double readFinite (const juce::String& text, double fallback)
{
    const auto number = numberFromText (text);
    return std::isfinite (number) ? number : fallback;
}
}
