// Asks a top-level window on the test's display to close, as a window manager's
// close button does (WM_DELETE_WINDOW), so the app quits the way a user quits it.
#pragma once

#include <juce_core/juce_core.h>

namespace vesk::test
{
// True when a window of that name (its WM_CLASS) was found and asked to close.
bool askWindowToClose (const juce::String& title);

// True when a window of that name (its WM_CLASS) is on the display.
bool windowIsOpen (const juce::String& title);
}
