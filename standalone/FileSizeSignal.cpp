/*
 * One sigaction call sets this for the whole process, whichever thread makes it.
 */
#include "standalone/FileSizeSignal.h"

#include <csignal>

namespace vesk::tolvane::standalone
{
void ignoreFileSizeSignal()
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset (&ignore.sa_mask);
    ::sigaction (SIGXFSZ, &ignore, nullptr);
}
}
