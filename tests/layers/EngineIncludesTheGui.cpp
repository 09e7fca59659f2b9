// Must not compile: the engine names no drawing module of the framework.
#include <juce_gui_basics/juce_gui_basics.h>
