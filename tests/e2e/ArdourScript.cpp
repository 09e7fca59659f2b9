#include "tests/e2e/ArdourScript.h"

#include "tests/e2e/JackSession.h"

#include <algorithm>

namespace vesk::test
{
ArdourFindings runArdourScript (const juce::String& name, int seconds)
{
    ArdourFindings findings;
    JackSession jack;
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

bool reachedTheScript (const ArdourFindings& findings)
{
    return std::any_of (findings.begin(), findings.end(), [] (const auto& finding) { return finding.first != "error"; });
}
}
