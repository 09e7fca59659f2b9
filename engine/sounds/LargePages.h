// Asking the system to hold a sound's frames in large memory pages.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace vesk::tolvane
{
// The pool's drops read far apart in sounds of tens of megabytes, and with the system's small pages most of their
// reads first miss the processor's table of page addresses: the table covers some megabytes in small pages and
// gigabytes in large ones. Asks for the buffer's frames to be moved into large pages now, where the system offers
// them (Linux's transparent huge pages); returns whether it took the request. Never changes a frame. Costs a
// copy of the frames inside the system: only for a sound made once, never on the audio thread.
bool adviseLargePages (juce::AudioBuffer<float>& audio) noexcept;
}
