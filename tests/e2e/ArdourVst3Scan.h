// The VST3 bundle for Ardour: its class ID, and making Ardour find it.
#pragma once

#include <gtest/gtest.h>

namespace vesk::test
{
// The VST3 class ID, made by the framework from the plug-in's maker and plug-in codes.
inline constexpr const char* vst3ClassId = "ABCDEF019182FAEB516E647256736B74";

// Ardour finds a VST3 in its search path only once its scanner has described the
// bundle in Ardour's cache, which Ardour and ardour7-lua read when they start.
// Points VST3_PATH at the build's bundle and runs the scanner (its cache is in the
// test's own home); a failure that says how the scanner failed.
::testing::AssertionResult describeTheVst3ToArdour();
}
