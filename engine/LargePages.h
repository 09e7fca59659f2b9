// Asking the system to map a sound's frames in large pages. Every piece, each of up to 192 drops reads a short run
// of frames somewhere in sources of tens of megabytes: in ordinary 4 KiB pages nearly every drop begins every piece
// by missing in the processor's cache of page addresses, which short pieces pay again for each of them. Only
// advice: where the system has no large pages or declines, nothing changes. The frames keep their values and place.
#pragma once

#include "engine/Sample.h"

namespace vesk::tolvane
{
// Off the audio thread, once the frames are written: the system may copy them into large pages there and then
// (a few tens of milliseconds for a long sound). Only the large pages lying wholly inside the frames are advised.
void adviseLargePages (const Sample& sample) noexcept;
}
