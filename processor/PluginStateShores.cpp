/*
 * Converts the set of stored shores to and from a value tree. Rows are written under their table
 * ids and looked up by id on reading, so a saved shore does not depend on the order of the table.
 * Slot 0 is neither written nor read.
 */
#include "processor/PluginStateShores.h"

#include "engine/params/ParamTable.h"
#include "processor/PluginStateNumbers.h"

#include <algorithm>

namespace vesk::tolvane::pluginstate
{
namespace
{
const juce::Identifier ondrelTag { "ONDREL" };
const juce::Identifier shoreType { "SHORE" };
const juce::Identifier indexKey { "index" };
const juce::Identifier nameKey { "name" };
const juce::Identifier valuesKey { "values" };

// The crossing keeps these on the knobs, so a shore has nothing to say about them.
bool isStoredInShores (int row)
{
    // The middle test drops a whole run of rows, so it relies on everything numbered from ondrelOn
    // to ondrelPadY belonging to the crossing.
    return row != param::freeze && row != param::mixLock
        && ! (row >= param::ondrelOn && row <= param::ondrelPadY)
        && row != param::tempo;
}

}

juce::ValueTree makeShoresTree (const VeskTolvaneProcessor::ShoreSet& shores)
{
    juce::ValueTree ondrel (ondrelTag);

    for (int slot = 1; slot < (int) shores.size(); ++slot)
    {
        const auto& shore = shores[(size_t) slot];

        if (! shore.has_value())
            continue;

        juce::StringArray pairs;

        for (int row = 0; row < kNumParams; ++row)
            if (isStoredInShores (row))
                pairs.add (getParamSpec (row).id + "=" + juce::String ((double) shore->values[(size_t) row]));

        juce::ValueTree element (shoreType);
        element.setProperty (indexKey, slot, nullptr);
        element.setProperty (nameKey, shore->name, nullptr);
        // The reader splits this text at white space and each pair at its first equals sign, so a
        // row's id must contain neither.
        element.setProperty (valuesKey, pairs.joinIntoString (" "), nullptr);
        ondrel.appendChild (element, nullptr);
    }

    return ondrel;
}

VeskTolvaneProcessor::ShoreSet readShoresTree (const juce::ValueTree& ondrel)
{
    VeskTolvaneProcessor::ShoreSet shores;

    for (const auto& element : ondrel)
    {
        // An element without an index reads as 0, which the test below refuses, so it cannot land
        // in a slot by accident.
        const int slot = readWhole (element[indexKey], 0);

        if (! element.hasType (shoreType) || slot < 1 || slot >= (int) shores.size())
            continue;

        VeskTolvaneProcessor::Shore shore;
        shore.name = element[nameKey].toString();

        // Filled in before the pairs are read, because the text may lack rows: those
        // isStoredInShores leaves out, or those the saving table did not have.
        for (int row = 0; row < kNumParams; ++row)
            shore.values[(size_t) row] = getParamSpec (row).defaultValue;

        for (const auto& token : juce::StringArray::fromTokens (element[valuesKey].toString(), " \t\r\n", ""))
        {
            const int row = findParamIndex (token.upToFirstOccurrenceOf ("=", false, false));

            if (row < 0)
                continue;

            const auto& spec = getParamSpec (row);
            const auto number = readFinite (token.fromFirstOccurrenceOf ("=", false, false), (double) spec.defaultValue);

            // Clamped while still a double, so a huge number lands on the range's end, not on infinity.
            shore.values[(size_t) row] = (float) std::clamp (number, (double) spec.minValue, (double) spec.maxValue);
        }

        shores[(size_t) slot] = std::move (shore);
    }

    return shores;
}
}
