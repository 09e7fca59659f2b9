// The standalone app owns its process, so a save that meets the file-size limit
// (ulimit -f) is told rather than fatal: with SIGXFSZ ignored, the write that would
// cross the limit fails with EFBIG and the save says so. Plug-ins leave this to
// their host.
#pragma once

namespace vesk::tolvane::standalone
{
// Ignores SIGXFSZ for the rest of the process's life; called before anything could save.
void ignoreFileSizeSignal();
}
