/*
 * Builds the factory pad setups from parameter rows, storing each row as its parameter id, the
 * text by which the engine finds its target.
 */
#include "pad/FactoryTemplates.h"

#include "engine/params/ParamTable.h"

namespace vesk::pad
{
namespace
{
juce::String idOf (int row) { return tolvane::getParamSpec (row).id; }

// The corner fields keep their defaults, and Engine::applyTemplate writes those over the stored
// corner setup too.
Template axisTemplate (const char* name, int x, int y, int z, int w)
{
    Template t;
    t.name = name;
    t.axisTargets = { idOf (x), idOf (y), idOf (z), idOf (w) };
    return t;
}

// Corner Z always pulls up in the factory set.
Template cornerTemplate (const char* name, int rowW, bool downW, int rowX, bool downX, int rowY, bool downY, int rowZ)
{
    Template t;
    t.name = name;
    t.corners = true;
    // The order is W, X, Y, Z, unlike the axes' X, Y, Z, W: blendCorners weights by this index, so
    // W has full weight at x = 0, y = 1.
    t.cornerTargets = { idOf (rowW), idOf (rowX), idOf (rowY), idOf (rowZ) };
    t.cornerDown = { downW, downX, downY, false };
    return t;
}
}

std::vector<Template> padTemplates()
{
    using namespace tolvane::param;
    // These match cornerDown, where true pulls towards 0: SHATTER's W corner takes size to 0.
    constexpr bool up = false;
    constexpr bool down = true;

    // An engine given this list writes its first entry into a state without a pad setup.
    return {
        axisTemplate ("THE THREAD", position, size, spray, density),
        axisTemplate ("THE WIND", spray, chaos, pan, density),
        axisTemplate ("THE DROPS", size, pitch, scatter, reverse),
        axisTemplate ("THE LIGHT", tone, resonance, drive, bits),
        axisTemplate ("RAIN", density, chaos, size, spray),
        axisTemplate ("THE ROOM", spaceMix, spaceSize, echoMix, echoFeedback),
        axisTemplate ("TRAVEL", scan, position, spray, size),
        axisTemplate ("PITCH AND PLACE", pitch, position, scatter, fine),
        cornerTemplate ("THAW", size, up, density, down, spray, down, spaceMix),
        cornerTemplate ("SHATTER", size, down, density, up, bits, up, reverse),
        cornerTemplate ("SINK", pitch, down, tone, down, spaceDecay, up, size),
        cornerTemplate ("SCATTER", scatter, up, spray, up, chaos, up, pan),
    };
}
}
