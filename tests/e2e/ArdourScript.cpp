/*
 * Runs ardour7-lua against a JACK server and sorts its output into lists of strings by key, which
 * the tests then query. A server or script that fails to start, or runs out of time, is reported
 * as text under "error", so callers must look for the keys they need. The retry loop judges each
 * run by those same keys.
 */
#include "tests/e2e/ArdourScript.h"

#include "tests/e2e/JackSession.h"
#include "tests/e2e/ProcessGroup.h"

#include <algorithm>

namespace vesk::test
{
ArdourFindings runArdourScript (const juce::String& name, int seconds)
{
    const JackSession jack;
    return runArdourScriptOn (jack, name, seconds);
}

ArdourFindings runArdourScriptOn (const JackSession& jack, const juce::String& name, int seconds)
{
    ArdourFindings findings;
    if (const auto running = jack.isRunning(); ! running)
    {
        findings["error"].add (running.message());
        return findings;
    }

    // In a process group of its own, which takes with it whatever the script
    // started (the notes it plays among them) however the run ends.
    ProcessGroup ardour;
    if (! ardour.start ({ "ardour7-lua", juce::String (VESK_E2E_DIR "/") + name }, ProcessGroup::Output::standardOutputAndError))
    {
        findings["error"].add ("ardour7-lua could not be started");
        return findings;
    }
    const bool finished = ardour.finish (seconds * 1000);
    ardour.end();

    juce::StringArray lines;
    lines.addLines (ardour.output());
    // "VESK host.size=0.5" adds "0.5" under "host.size"; a repeated key extends its list. The
    // prefix is tested first, so a script's line that mentions an error stays under its own key.
    for (const auto& line : lines)
        if (line.startsWith ("VESK "))
            findings[line.substring (5).upToFirstOccurrenceOf ("=", false, false)].add (line.fromFirstOccurrenceOf ("=", false, false));
        else if (line.containsIgnoreCase ("error"))
            findings["error"].add (line);
    // Added after the printed lines are sorted, so a run cut off by the time limit keeps its
    // findings and can still count as having reached the script.
    if (! finished)
        findings["error"].add ("ardour7-lua did not finish " + name + " within " + juce::String (seconds) + " s");
    return findings;
}

ArdourFindings runArdourScriptWithRetries (const juce::String& name, int seconds, const std::function<void()>& beforeEach,
                                           const std::function<bool (const ArdourFindings&)>& runsAgain)
{
    ArdourFindings findings;
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        beforeEach();
        findings = runArdourScript (name, seconds);
        // Calling an empty std::function throws, so runsAgain is tested first. After a third
        // failure the last findings are returned as they are.
        if (reachedTheScript (findings) && ! (runsAgain && runsAgain (findings)))
            break;
    }
    return findings;
}

bool reachedTheScript (const ArdourFindings& findings)
{
    return std::any_of (findings.begin(), findings.end(), [] (const auto& finding) { return finding.first != "error"; });
}

bool refusedTheNotes (const ArdourFindings& findings)
{
    const auto connected = findings.find ("notes.connected");
    // One "false" among several values is enough; a key never printed is no refusal.
    return connected != findings.end() && connected->second.contains ("false");
}

juce::String only (const ArdourFindings& findings, const juce::String& key)
{
    const auto found = findings.find (key);
    return found == findings.end() ? juce::String ("(none)") : found->second.joinIntoString (" | ");
}

juce::String all (const ArdourFindings& findings)
{
    juce::StringArray lines;
    for (const auto& [key, values] : findings)
        lines.add (key + "=" + values.joinIntoString (" | "));
    return lines.joinIntoString ("\n");
}
}
