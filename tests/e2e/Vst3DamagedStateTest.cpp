// Damaged VST3 states restored through the built bundle in a small host on the
// framework's own VST3 hosting classes (tests/e2e/vst3host). The framework's VST3
// wrapper appends a trailer to every state the processor saves (a value tree, its
// size in 8 bytes, "JUCEPrivateData") and trusts that size on restore: damaged, it
// once made the wrapper parse memory far past the state, and the host died. The
// states in tests/e2e/vst3states are ones the plug-in saved, damaged there: the size
// 0x7fffffff, random bytes (in that one a byte of the text is damaged too), and both
// the size and the state's own length field, which together once made the
// processor read gigabytes past the state. Beside them lies a state an earlier
// build saved whole.
#include <gtest/gtest.h>

#include "tests/e2e/ProcessGroup.h"

#include <juce_core/juce_core.h>

namespace
{
namespace vst3_damaged_state_test
{
namespace
{
juce::File bundle()
{
    // The binary sits in <bundle>/Contents/<architecture>-linux.
    return juce::File (VESK_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();
}

// The host's output, then "EXIT <status>": 128 and more for a signal, and
// "HUNG" when it had to be ended at a limit no honest run comes near.
juce::StringArray runHost (const juce::StringArray& states)
{
    juce::StringArray command { VESK_VST3_STATE_HOST, bundle().getFullPathName() };
    command.addArray (states);

    vesk::test::ProcessGroup host;
    juce::StringArray lines;
    if (host.start (command, vesk::test::ProcessGroup::Output::standardOutput))
    {
        const bool finished = host.finish (600000);
        lines.addLines (host.output());
        lines.add (finished ? "EXIT " + juce::String (host.exitCode()) : juce::String ("HUNG: the host did not finish within 600 s"));
    }

    lines.removeEmptyStrings();
    return lines;
}
}

TEST (Vst3DamagedState, ADamagedTrailerLoadsTheStateOrChangesNothingAndTheHostLives)
{
    const auto states = juce::File (VESK_E2E_DIR).getChildFile ("vst3states");
    const auto lines = runHost ({ states.getChildFile ("size-field-0x7fffffff.bin").getFullPathName(),
                                  states.getChildFile ("size-field-random.bin").getFullPathName(),
                                  states.getChildFile ("both-length-fields.bin").getFullPathName() });
    const auto output = lines.joinIntoString ("\n");

    ASSERT_TRUE (lines.contains ("EXIT 0")) << output;
    EXPECT_TRUE (lines.contains ("DONE")) << output;

    // The bypass keeps the host id it had while the wrapper held it ('byps'), which
    // sessions that automate it name.
    EXPECT_TRUE (lines.contains ("BYPASS Bypass ID " + juce::String (0x62797073))) << output;

    // Handed a negative size, or a text it cannot read, the processor changes
    // nothing; handed more bytes than the state holds, it reads no further than its
    // own length field says, or with that damaged too, than its document's end,
    // and loads.
    for (const auto* expected : { "STATE size-field-0x7fffffff.bin PRESET BASELINE FINITE yes BYPASSED no",
                                  "STATE size-field-random.bin PRESET BASELINE FINITE yes BYPASSED no",
                                  "STATE both-length-fields.bin PRESET RESTORED FINITE yes BYPASSED no",
                                  "STATE larger-by-a-page PRESET RESTORED FINITE yes BYPASSED no",
                                  "STATE larger-by-2-gb PRESET RESTORED FINITE yes BYPASSED no",
                                  "RANDOM 200 FINITE 200 LOADED-OR-KEPT 200" })
        EXPECT_TRUE (lines.contains (expected)) << expected << "\n" << output;
}

TEST (Vst3DamagedState, ASessionOfTheBuildWhoseWrapperHeldTheBypassReopensBypassed)
{
    // Saved by that build with the host's bypass on, which its wrapper kept in the
    // trailer after the plug-in's state: the state itself holds no switch.
    const auto lines = runHost ({ juce::File (VESK_E2E_DIR).getChildFile ("vst3states/previous-build-bypassed.bin").getFullPathName() });
    const auto output = lines.joinIntoString ("\n");

    ASSERT_TRUE (lines.contains ("EXIT 0")) << output;
    EXPECT_TRUE (lines.contains ("STATE previous-build-bypassed.bin PRESET Rich Old Session FINITE yes BYPASSED yes")) << output;
}
}
}
