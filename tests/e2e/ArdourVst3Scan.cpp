#include "tests/e2e/ArdourVst3Scan.h"

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace vesk::test
{
bool describeTheVst3ToArdour()
{
    // The binary sits in <bundle>/Contents/<architecture>-linux.
    const auto bundle = juce::File (VESK_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();
    setenv ("VST3_PATH", bundle.getParentDirectory().getFullPathName().toRawUTF8(), 1);
    juce::ChildProcess scanner;
    return scanner.start (juce::StringArray { "env", "LD_LIBRARY_PATH=/usr/lib/ardour7", "timeout", "120",
                                              "/usr/lib/ardour7/ardour-vst3-scanner", "-q", "-f", bundle.getFullPathName() })
        && scanner.waitForProcessToFinish (150000) && scanner.getExitCode() == 0;
}
}
