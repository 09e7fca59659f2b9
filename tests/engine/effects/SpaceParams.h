// SPACE's settings from the four values its tests turn.
#pragma once

#include "engine/effects/SpaceReverb.h"

namespace vesk::test
{
inline tolvane::SpaceReverb::Params spaceParams (int type, float size, float decay, float mix = 1.0f)
{
    tolvane::SpaceReverb::Params params;
    params.type = type;
    params.size = size;
    params.decay = decay;
    params.mix = mix;
    return params;
}
}
