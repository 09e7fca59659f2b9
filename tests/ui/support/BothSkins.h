// Runs a parameterised test once per skin, named after the skin.
#pragma once

#include "ui/Skin.h"

#include <gtest/gtest.h>

#include <string>

namespace vesk::test
{
inline auto bothSkins()
{
    return ::testing::Values (tolvane::Skin::vesk, tolvane::Skin::noche);
}

inline std::string skinName (const ::testing::TestParamInfo<tolvane::Skin>& param)
{
    return param.param == tolvane::Skin::vesk ? "Vesk" : "Noche";
}
}
