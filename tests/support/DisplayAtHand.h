// Whether a test that puts real windows on the screen can run here.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace vesk::test
{
// True when the framework found a display. Without one, such a test skips itself
// on a developer's machine; in CI (CI=true), whose test command always gives the
// tests a display, a missing one is a failure, never a quiet skip.
inline bool displayAtHand()
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
        return true;

    if (const char* ci = std::getenv ("CI"); ci != nullptr && juce::String (ci).equalsIgnoreCase ("true"))
        ADD_FAILURE() << "no display, though CI runs every test that needs one under a virtual display";

    return false;
}
}
