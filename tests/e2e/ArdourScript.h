// ardour7-lua running one of the end-to-end scripts on a JACK server of its own,
// and what the script printed.
#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <map>

namespace vesk::test
{
class JackSession;

// A script's "VESK key=value" lines by key, in order; lines of Ardour's own that
// mention an error, and a server that did not start, under "error".
using ArdourFindings = std::map<juce::String, juce::StringArray>;

// Runs the script `name` of tests/e2e for at most `seconds`, with the environment
// the caller has set, on a fresh server: a host that crashed can leave a server
// that no longer answers the next client.
ArdourFindings runArdourScript (const juce::String& name, int seconds);

// The same on a server the caller has started and keeps running after it.
ArdourFindings runArdourScriptOn (const JackSession& jack, const juce::String& name, int seconds);

// Ardour 7.3 now and then fails to start against a server that has just started,
// before it looks for any plug-in; such a run printed nothing of the script's own.
// Runs the script as runArdourScript does up to three times, each run after
// `beforeEach`, until one reaches the script and `runsAgain` (when given) does not
// ask for another.
ArdourFindings runArdourScriptWithRetries (const juce::String& name, int seconds, const std::function<void()>& beforeEach,
                                           const std::function<bool (const ArdourFindings&)>& runsAgain = {});

// True when the run got as far as printing something of the script's own.
bool reachedTheScript (const ArdourFindings& findings);

// True when a script that plays notes into its track printed that a busy server
// refused to connect them.
bool refusedTheNotes (const ArdourFindings& findings);

// The values the script printed under the key, joined by " | ", or "(none)".
juce::String only (const ArdourFindings& findings, const juce::String& key);

// Every finding, a line each, for a failure's message.
juce::String all (const ArdourFindings& findings);
}
