// The question asked before what no undo takes back: replacing a preset file,
// deleting a pad template. Asked over a component of the window, so it takes
// the window's look; the answer comes later, on the message loop.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vesk::tolvane::ui
{
// Shows the question with two buttons, `yes` and "CANCEL", and answers true
// for `yes`, false for CANCEL or a window closed without an answer.
void askFirst (juce::Component* over, juce::MessageBoxIconType icon, const juce::String& title,
               const juce::String& question, const juce::String& yes, std::function<void (bool yes)> answer);
}
