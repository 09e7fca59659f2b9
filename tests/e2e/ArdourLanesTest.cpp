// The automation lanes Ardour offers for the LV2 bundle, found without its window
// by ardour7-lua on JACK's dummy backend (tests/e2e/ArdourLanes.lua). Ardour 7.3
// offers every control input of a plug-in as a lane, but its window never makes a
// lane for a control it hides (the host's own free-wheeling and enabled switches),
// and it aborts opening a session in which such a lane is in Touch. Every lane it
// offers must be one of the plug-in's parameters. Ardour 7.3 makes a switch or a
// control in steps only of a parameter whose range is an atom:Bool or atom:Int,
// and the plug-in describes every range as the atom:Float it announces: each
// lane is a range, a switch's from 0 to 1 and a list's over its choice numbers.
#include "processor/VeskTolvaneProcessor.h"
#include "tests/e2e/ArdourLv2Path.h"
#include "tests/e2e/ArdourScript.h"
#include "tests/e2e/ParameterKinds.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace
{
namespace ardour_lanes_test
{
namespace
{
using vesk::test::lv2PluginUri;

juce::File sessionFolder()
{
    // In the test's own home: the temporary folder is shared with other test runs.
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("vesk-ardour-lanes");
}

vesk::test::ArdourFindings run()
{
    vesk::test::pointLv2PathAtTheBuild();
    setenv ("VESK_SESSION_DIR", sessionFolder().getFullPathName().toRawUTF8(), 1);
    setenv ("VESK_PLUGIN_URI", lv2PluginUri.toRawUTF8(), 1);
    return vesk::test::runArdourScriptWithRetries ("ArdourLanes.lua", 45, [] { sessionFolder().deleteRecursively(); });
}
}

TEST (ArdourLanes, EveryLaneArdourOffersIsAParameterOverItsRangeAndTheHostStillTurnsThePlugInOff)
{
    const auto findings = run();
    ASSERT_EQ (findings.count ("done"), 1u) << "ardour7-lua did not run through";

    const auto& lanes = findings.at ("lane");
    EXPECT_EQ (lanes.size(), 79);
    for (const auto& lane : lanes)
        EXPECT_TRUE (lane.startsWith ("property-" + lv2PluginUri + ":")) << lane;

    // What Ardour makes of each parameter and its bounds, by its id.
    std::map<juce::String, juce::StringArray> kinds;
    if (findings.count ("kind") == 1)
        for (const auto& kind : findings.at ("kind"))
            kinds[kind.upToFirstOccurrenceOf (" ", false, false).fromLastOccurrenceOf (":", false, false)]
                = juce::StringArray::fromTokens (kind.fromFirstOccurrenceOf (" ", false, false), " ", "");
    VeskTolvaneProcessor processor;
    for (int index = 0; index < processor.getParameters().size(); ++index)
    {
        const auto& parameter = dynamic_cast<const juce::RangedAudioParameter&> (*processor.getParameters()[index]);
        const auto& kind = kinds[parameter.getParameterID()];
        ASSERT_EQ (kind.size(), 3) << parameter.getParameterID();
        EXPECT_EQ (kind[0], "range") << parameter.getParameterID();
        EXPECT_FLOAT_EQ (kind[1].getFloatValue(), parameter.getNormalisableRange().start) << parameter.getParameterID();
        EXPECT_FLOAT_EQ (kind[2].getFloatValue(), parameter.getNormalisableRange().end) << parameter.getParameterID();
        if (vesk::test::hostKindOf (index) == vesk::test::HostKind::list)
        {
            EXPECT_FLOAT_EQ (kind[2].getFloatValue(), (float) (vesk::tolvane::getParamSpec (index).choices.size() - 1));
        }
    }

    ASSERT_EQ (findings.count ("off"), 1u);
    EXPECT_EQ (findings.at ("off")[0], "true");
    EXPECT_EQ (findings.at ("on")[0], "true");
    sessionFolder().deleteRecursively();
}
} // namespace ardour_lanes_test
}
