// Must not compile: the host parameters sit below the pad and cannot see its headers.
#include "pad/PadEngine.h"
