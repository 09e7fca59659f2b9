// The MIDI learn menu: learn, forget or cancel the controller link of one MIDI
// target, or of a group of targets under one title (the pad window's axes).
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class VeskTolvaneProcessor;

namespace vesk::tolvane::ui
{
using StatusCallback = std::function<void (const juce::String&)>;

// The first link of `target` in slot order, as (channel 1..16, controller 0..127);
// channel 0 when the target has no link.
struct MidiLinkOf
{
    int channel = 0;
    int cc = 0;
};

MidiLinkOf findMidiLink (const VeskTolvaneProcessor& processor, int target);

// The menus as shown, and what a chosen item does; split so that both can be
// reached without a popup on screen.
juce::PopupMenu makeMidiMenu (const VeskTolvaneProcessor& processor, int target);
void chooseInMidiMenu (VeskTolvaneProcessor& processor, int target, int result, const StatusCallback& say);

juce::PopupMenu makeMidiMenuFor (const VeskTolvaneProcessor& processor, const std::vector<int>& targets,
                                 const juce::String& title);
void chooseInMidiMenuFor (VeskTolvaneProcessor& processor, const std::vector<int>& targets, int result,
                          const StatusCallback& say);

// Shown asynchronously at `attachTo`; the result handler keeps the processor and
// a copy of `say`. An answer given after `attachTo` is deleted does nothing, so a
// menu left open when its window closes never reaches what closed with it.
void showMidiMenu (VeskTolvaneProcessor& processor, int target, juce::Component* attachTo, StatusCallback say);
void showMidiMenuFor (VeskTolvaneProcessor& processor, std::vector<int> targets, const juce::String& title,
                      juce::Component* attachTo, StatusCallback say);
}
