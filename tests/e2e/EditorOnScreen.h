// The plug-in's editor as a host shows it on the X server: its size, its view
// menu, and waiting for a host's window to settle.
#pragma once

#include "tests/e2e/HostDisplay.h"

#include <gtest/gtest.h>

namespace vesk::test
{
// The editor's size at 100 %.
inline constexpr int editorWidth = 1000;
inline constexpr int editorHeight = 864;

// The rows of the view menu below its first item.
enum class ViewItem
{
    percent100 = 5,
    percent115 = 6, // the largest a 1920 x 1080 screen holds; the larger ones are greyed
};

// True when the bounds are that size, give or take rounding.
bool hasSize (juce::Rectangle<int> bounds, int width, int height);

// Waits until the host's window and the editor in it have kept their sizes and
// places for half a second: the editor takes the mouse once it has settled.
::testing::AssertionResult waitUntilSettled (const HostDisplay& x, Window topLevel, Window editor);

// Opens the view menu from the skin button of the editor on screen and picks the
// item, a key at a time while the menu's window is open.
::testing::AssertionResult chooseViewItem (const HostDisplay& x, Window editor, ViewItem item);
}
