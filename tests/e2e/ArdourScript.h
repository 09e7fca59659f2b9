// ardour7-lua running one of the end-to-end scripts on a JACK server of its own,
// and what the script printed.
#pragma once

#include <juce_core/juce_core.h>

#include <map>

namespace vesk::test
{
// A script's "VESK key=value" lines by key, in order; lines of Ardour's own that
// mention an error, and a server that did not start, under "error".
using ArdourFindings = std::map<juce::String, juce::StringArray>;

// Runs the script `name` of tests/e2e for at most `seconds`, with the environment
// the caller has set, on a fresh server: a host that crashed can leave a server
// that no longer answers the next client.
ArdourFindings runArdourScript (const juce::String& name, int seconds);

// True when the run got as far as printing something of the script's own.
bool reachedTheScript (const ArdourFindings& findings);
}
