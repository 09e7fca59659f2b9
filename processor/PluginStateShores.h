// The stored shores as a saved state holds them: one "SHORE" per stored slot
// under "ONDREL", its values as "id=value" pairs.
#pragma once

#include "processor/VeskTolvaneProcessor.h"

#include <juce_data_structures/juce_data_structures.h>

namespace vesk::tolvane::pluginstate
{
// "ONDREL" with a "SHORE" for each of slots 1..7 that holds a shore, in slot
// order. The rows a crossing never moves (the freeze, the mix lock, the
// crossing's own settings and the tempo) are not written.
juce::ValueTree makeShoresTree (const VeskTolvaneProcessor::ShoreSet& shores);

// The shore set an "ONDREL" tree describes (an invalid tree gives none). Each
// shore starts from the table defaults; values are clamped to their row's range,
// and a value that is not a finite number keeps the row's default. Elements of
// another tag or with an index outside 1..7, and ids of no row, are skipped; a
// later shore of the same index wins.
VeskTolvaneProcessor::ShoreSet readShoresTree (const juce::ValueTree& ondrel);
}
