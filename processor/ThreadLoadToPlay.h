// A sound file put on a thread by hand (dropped on the thread view, picked in
// the thread menu, double-clicked on the map): the load, SOURCE turned from LIVE
// to SAMPLE so the new sound is what plays, and the status line.
#pragma once

#include <juce_core/juce_core.h>

#include <functional>

class VeskTolvaneProcessor;

namespace vesk::tolvane
{
// What a file that cannot be read leaves behind: nothing (a drop or a stone
// passes it over), or a line naming it (a file the user picked by name).
enum class UnreadableSound
{
    passOver,
    say
};

// Reads `file` into thread `slot` as one undo step; when SOURCE is LIVE it turns
// to SAMPLE inside that same step, so one undo brings back the old sound and
// LIVE together. A file whose path a saved session could not keep (bytes that
// are no UTF-8, a control character) is refused with a line saying why, however
// it came. The status line goes to `say` when it is set. True when loaded.
bool loadThreadToPlay (VeskTolvaneProcessor& processor, const juce::File& file, int slot,
                       const std::function<void (const juce::String&)>& say, UnreadableSound unreadable);
}
