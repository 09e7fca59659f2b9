#include "tests/e2e/ArdourScript.h"

#include "tests/e2e/JackSession.h"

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
    if (! jack.isRunning())
    {
        findings["error"].add ("jackd did not start on the dummy backend");
        return findings;
    }

    juce::ChildProcess ardour;
    if (! ardour.start (juce::StringArray { "timeout", juce::String (seconds), "ardour7-lua", juce::String (VESK_E2E_DIR "/") + name },
                        juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return findings;

    juce::StringArray lines;
    lines.addLines (ardour.readAllProcessOutput());
    ardour.waitForProcessToFinish (10000);
    for (const auto& line : lines)
        if (line.startsWith ("VESK "))
            findings[line.substring (5).upToFirstOccurrenceOf ("=", false, false)].add (line.fromFirstOccurrenceOf ("=", false, false));
        else if (line.containsIgnoreCase ("error"))
            findings["error"].add (line);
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
