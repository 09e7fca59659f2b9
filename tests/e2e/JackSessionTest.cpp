// What a JACK session says when what a test waits for does not come: the port it
// waited for and the ports there are, the client that did not finish and the one
// that failed, each within the limit the test gave it.
#include "tests/e2e/JackSession.h"

#include <gtest/gtest.h>

namespace
{
namespace jack_session_test
{
TEST (JackSession, NamesWhatDidNotComeWithinItsLimit)
{
    vesk::test::JackSession jack;
    ASSERT_TRUE (jack.isRunning());

    const auto port = jack.waitForPort ("vesk-nobody:", 500);
    EXPECT_FALSE (port);
    EXPECT_STREQ (port.message(), "waited 0.5 s for a JACK port vesk-nobody:..., which did not come; the server lists "
                                  "system:capture_1, system:capture_2, system:playback_1, system:playback_2");

    const auto start = juce::Time::getMillisecondCounterHiRes();
    const auto hung = jack.run ({ "sleep", "301" }, 500);
    EXPECT_FALSE (hung);
    EXPECT_STREQ (hung.message(), "sleep 301 did not finish within 0.5 s");
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 60000.0) << "the hung client was not ended";

    const auto failed = jack.run ({ "jack_connect", "vesk-nobody:out", "system:playback_1" }, 30000);
    EXPECT_FALSE (failed);
    EXPECT_STREQ (failed.message(), "jack_connect vesk-nobody:out system:playback_1 ended with 1");
}
}
}
