// Must not compile: the engine sits below the processor and cannot see its headers.
#include "processor/Map.h"
