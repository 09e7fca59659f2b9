/*
 * Runs Ardour's own scanner on the built bundle and waits for it, turning a failed start, a hang
 * or a nonzero exit into a failure message.
 */
#include "tests/e2e/ArdourVst3Scan.h"

#include "tests/e2e/ProcessGroup.h"

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace vesk::test
{
::testing::AssertionResult describeTheVst3ToArdour()
{
    // The binary sits in <bundle>/Contents/<architecture>-linux.
    const auto bundle = juce::File (VESK_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();
    // The path names the folder that holds the bundle: out for
    // out/X.vst3/Contents/x86_64-linux/X.so. It replaces an earlier value and stays set after the
    // return.
    setenv ("VST3_PATH", bundle.getParentDirectory().getFullPathName().toRawUTF8(), 1);
    ProcessGroup scanner;
    // Going through env sets the library path for the scanner without changing the test's own
    // environment.
    if (! scanner.start ({ "env", "LD_LIBRARY_PATH=/usr/lib/ardour7", "/usr/lib/ardour7/ardour-vst3-scanner", "-q", "-f",
                           bundle.getFullPathName() }, ProcessGroup::Output::standardOutputAndError))
        return ::testing::AssertionFailure() << "Ardour's VST3 scanner could not be started";
    // A limit for a hang only, far past an honest scan.
    if (! scanner.finish (120000))
        return ::testing::AssertionFailure() << "Ardour's VST3 scanner did not finish within 120 s:\n" << scanner.output();
    if (scanner.exitCode() != 0)
        return ::testing::AssertionFailure() << "Ardour's VST3 scanner ended with " << scanner.exitCode() << ":\n" << scanner.output();
    return ::testing::AssertionSuccess();
}
}
