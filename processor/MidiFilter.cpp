#include "processor/MidiFilter.h"

namespace vesk::tolvane
{
bool passesMidiFilter (const juce::uint8* data, int numBytes, int channel, bool programChanges) noexcept
{
    if (data == nullptr || numBytes <= 0)
        return false;

    const int status = data[0];

    if (status >= 0xF0 || status < 0x80)
        return true;

    if (channel != 0 && (status & 0x0F) + 1 != channel)
        return false;

    return programChanges || (status & 0xF0) != 0xC0;
}

void filterMidi (juce::MidiBuffer& midi, juce::MidiBuffer& scratch, int channel, bool programChanges) noexcept
{
    if (channel == 0 && programChanges)
        return;

    scratch.clear();

    for (const auto event : midi)
        if (passesMidiFilter (event.data, event.numBytes, channel, programChanges))
            scratch.addEvent (event.data, event.numBytes, event.samplePosition);

    // Copying back rather than swapping keeps each buffer's own storage: a swap
    // would leave the scratch with whatever room the host's buffer happened to have.
    midi.clear();

    for (const auto event : scratch)
        midi.addEvent (event.data, event.numBytes, event.samplePosition);
}
}
