/*
 * Picks the parameter table rows the pad may sweep, names their menu groups and bundles both into
 * the engine's setup. padTargetRows filters the table through isTargetRow, and makePadSetup turns
 * the surviving rows into parameter pointers. From then on a target is a position in that filtered
 * list, not a table row, so the group lookup has to translate it back.
 */
#include "pad/PadTargets.h"

#include "engine/params/ParamTable.h"
#include "pad/FactoryTemplates.h"

namespace vesk::pad
{
namespace
{
bool isTargetRow (int row)
{
    using namespace tolvane::param;
    const auto& spec = tolvane::getParamSpec (row);

    if (spec.kind != tolvane::ParamSpec::continuous && spec.kind != tolvane::ParamSpec::integer)
        return false;

    // The crossing would fight the pad; the tempo is not a sound to sweep.
    if (row == mixLock || (row >= ondrelOn && row <= ondrelPadY) || row == tempo)
        return false;

    // Each LFO owns a block of lfoStride rows, and the remainder is the row's offset within its
    // block. With a stride of 4 and the depth at offset 2, for instance, offsets 2, 6 and 10 would
    // pass.
    if (row >= lfo1On && row < lfo1On + lfoStride * numLfos)
        return (row - lfo1On) % lfoStride == lfo1Depth - lfo1On;

    return true;
}
}

std::vector<int> padTargetRows()
{
    std::vector<int> rows;

    for (int row = 0; row < tolvane::kNumParams; ++row)
        if (isTargetRow (row))
            rows.push_back (row);

    return rows;
}

// The ranges lean on the order of the table: a row inserted between two bounds takes on that
// group's name.
juce::String groupNameOfRow (int row)
{
    using namespace tolvane::param;

    if (row >= source && row <= freeze)  return "THE THREAD";
    if (row >= pitch && row <= pan)      return "THE DROPS";
    if (row >= keysOn && row <= keysRelease) return "KEYS";
    if (row >= colorOn && row <= bits)   return "COLOR";
    if (row >= echoOn && row <= echoMix) return "ECHO";
    if (row >= spaceOn && row <= spaceMix) return "SPACE";
    if (row >= mix && row <= output)     return "THE MIXER";
    if (row >= lfo1On && row < lfo1On + lfoStride * numLfos) return "LFO";

    // The thread rows (thread, the levels, weave) sit together without a heading.
    return {};
}

Engine::Setup makePadSetup (const std::array<juce::RangedAudioParameter*, tolvane::kNumParams>& rowParams,
                            const juce::File& userTemplateFile, tolvane::MoveHistory& history)
{
    Engine::Setup setup;
    const auto rows = padTargetRows();

    for (const int row : rows)
        setup.targets.push_back (rowParams[(size_t) row]);

    // The lambda holds its own copy of the rows because it is called after this function has
    // returned. Targets were pushed in the same order, so position n in one is position n in the
    // other.
    setup.groupOf = [rows] (int target) -> juce::String
    {
        if (target < 0 || (size_t) target >= rows.size())
            return {};

        return groupNameOfRow (rows[(size_t) target]);
    };

    setup.templates = padTemplates();
    setup.userTemplateFile = userTemplateFile;
    setup.allowRandom = true;
    setup.paramPrefix = "pad";
    // Only the address is kept, so the history must outlive whatever uses the setup.
    setup.history = &history;
    return setup;
}
}
