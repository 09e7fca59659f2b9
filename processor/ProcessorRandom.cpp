// The random roll as one undo step, and the roll a MIDI RANDOM asks for.
#include "processor/VeskTolvaneProcessor.h"

#include "engine/params/RandomRoll.h"
#include "processor/RandomPick.h"
#include "processor/StepName.h"

void VeskTolvaneProcessor::roll (const juce::StringArray& parts, float amount)
{
    // A run of rolls keeps the state from before its first roll; a roll made
    // while the ORIGINAL is showing starts a new run from there.
    if (! original.has_value() || atOriginal)
    {
        original = currentValues();
        originalHeld = Held { presetName, factory };
    }

    auto next = currentValues();
    vesk::tolvane::rollRandom (next, parts, amount, rng);
    setValues (next, vesk::tolvane::stepName ("RANDOM  " + parts.joinIntoString (" ")));

    rolled = next;
    rolledHeld = { presetName, factory };
    atOriginal = false;
}

void VeskTolvaneProcessor::rollForMidi()
{
    // The window's dock rolls with what it shows, its line and its ORIGINAL key;
    // with no window the roll is the one the dock would make when opened. A window
    // the host has not shown yet cannot roll where the host may be told of it.
    if (getActiveEditor() != nullptr && ! ownMessageThread.load())
    {
        randomRequested = true;
        return;
    }

    const auto pick = vesk::tolvane::storedRandomPick();

    if (! pick.parts.isEmpty())
        roll (pick.parts, pick.amount);
}
