/*
 * Joins INIT and the category tables into one list and hands out references to its two parts. The
 * first getter call runs build() inside a static initialiser, which C++ makes concurrent callers
 * wait for, so both getters read the same finished list.
 */
#include "engine/presets/FactoryPresets.h"

#include "engine/presets/FactoryPresetBuilder.h"

namespace vesk::tolvane
{
namespace
{
    factory::PresetList build()
    {
        factory::PresetList list;
        list.add (factory::Builder ("INIT", "INIT")); // the table defaults, unchanged
        // The call order sets program numbers: INIT is 0, CLOUD starts at 1.
        factory::addCloud (list);
        factory::addMist (list);
        factory::addRain (list);
        factory::addGlitch (list);
        factory::addChoir (list);
        factory::addBackward (list);
        factory::addPlace (list);
        factory::addSwarm (list);
        factory::addPulse (list);
        factory::addDark (list);
        factory::addLive (list);
        return list;
    }

    // Built once, on first use from any thread; read-only afterwards.
    const factory::PresetList& getList()
    {
        static const factory::PresetList list = build();
        return list;
    }
}

const std::vector<Preset>& getFactoryPresets()
{
    return getList().presets;
}

const juce::StringArray& getFactoryPresetFaults()
{
    return getList().faults;
}
}
