// The plug-in's editor in Ardour's own window (Ardour 7's GUI on JACK's dummy
// backend), driven through the X server as a user would. The session is made
// beforehand by ardour7-lua (tests/e2e/ArdourWindowSession.lua) and asks Ardour
// to open the plug-in's window when it loads, as a session saved with the window
// open does.
// Before X11's headers, whose None and Bool macros would break it.
#include <gtest/gtest.h>

#include "engine/params/ParamIndex.h"
#include "tests/e2e/ArdourLv2Path.h"
#include "tests/e2e/ArdourScript.h"
#include "tests/e2e/ArdourVst3Scan.h"
#include "tests/e2e/EditorOnScreen.h"
#include "tests/e2e/HostDisplay.h"
#include "tests/e2e/JackSession.h"
#include "tests/e2e/ProcessGroup.h"
#include "tests/support/WaitUntil.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace
{
namespace ardour_window_test
{
namespace
{
using namespace vesk::test;

// In the test's own home: the temporary folder is shared with any other test run
// on the machine, which would make and delete a session of the same name.
juce::File sessionFolder()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("vesk-ardour-window");
}

juce::File sessionFile()
{
    return sessionFolder().getChildFile ("vesk.ardour");
}

// Ardour's settings for a user who has been here before: no first-run wizard, and
// the engine starts on JACK (the running server) without asking. Ardour sends its
// MIDI clock, which tells a test when its transport starts, rolls and stops.
void writeArdourSettings()
{
    const char* config = std::getenv ("XDG_CONFIG_HOME");
    const auto configFolder = (config != nullptr ? juce::File (config) : juce::File ("~/.config")).getChildFile ("ardour7");
    configFolder.createDirectory();
    configFolder.getChildFile (".a7").replaceWithText ({});
    configFolder.getChildFile ("config").replaceWithText (
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<Ardour>\n"
        "  <Config>\n"
        "    <Option name=\"try-autostart-engine\" value=\"1\"/>\n"
        "    <Option name=\"send-midi-clock\" value=\"1\"/>\n"
        "  </Config>\n"
        "  <Extra>\n"
        "    <AudioMIDISetup>\n"
        "      <EngineStates>\n"
        "        <State backend=\"JACK\" driver=\"\" device=\"\" input-device=\"\" output-device=\"\" sample-rate=\"48000\""
        " buffer-size=\"256\" n-periods=\"2\" input-latency=\"0\" output-latency=\"0\" input-channels=\"0\" output-channels=\"0\""
        " active=\"1\" use-buffered-io=\"0\" lru=\"1\" midi-option=\"\"/>\n"
        "      </EngineStates>\n"
        "    </AudioMIDISetup>\n"
        "  </Extra>\n"
        "</Ardour>\n");
}

// Marks the plug-in's window as open in the session, the way Ardour keeps its
// windows: a "Window" under the session's "Extra"/"UI", named "P-<route>-<processor>".
bool openThePlugInsWindowOnLoad()
{
    auto session = juce::parseXML (sessionFile());
    if (session == nullptr || session->getChildByName ("Routes") == nullptr)
        return false;

    juce::String windowName;
    for (auto* route : session->getChildByName ("Routes")->getChildIterator())
        for (auto* processor : route->getChildWithTagNameIterator ("Processor"))
            if (processor->getStringAttribute ("unique-id") == lv2PluginUri || processor->getStringAttribute ("unique-id") == vst3ClassId)
                windowName = "P-" + route->getStringAttribute ("id") + "-" + processor->getStringAttribute ("id");
    if (windowName.isEmpty())
        return false;

    auto* extra = session->getChildByName ("Extra");
    if (extra == nullptr)
        extra = session->createNewChildElement ("Extra");
    auto* ui = extra->getChildByName ("UI");
    if (ui == nullptr)
        ui = extra->createNewChildElement ("UI");
    auto* window = ui->createNewChildElement ("Window");
    window->setAttribute ("name", windowName);
    window->setAttribute ("visible", "1");
    return session->writeTo (sessionFile());
}

// Ardour showing the plug-in's editor in its plug-in window, on a JACK server of its own.
class ArdourWindow : public ::testing::Test
{
protected:
    // The VST3 instead of the LV2, with the lane of the parameter of that name in Touch.
    virtual bool vst3() const { return false; }
    virtual const char* touchLane() const { return nullptr; }

    void SetUp() override
    {
        ASSERT_TRUE (x.isOpen()) << "needs a display";
        pointLv2PathAtTheBuild();
        unsetenv ("VESK_PLUGIN_TYPE");
        unsetenv ("VESK_TOUCH");
        if (vst3())
        {
            ASSERT_TRUE (describeTheVst3ToArdour()) << "Ardour's VST3 scanner failed";
            setenv ("VESK_PLUGIN_TYPE", "VST3", 1);
            setenv ("VESK_PLUGIN_ID", vst3ClassId, 1);
        }
        if (touchLane() != nullptr)
            setenv ("VESK_TOUCH", touchLane(), 1);
        ASSERT_TRUE (makeSession()) << "ardour7-lua made no session";
        ASSERT_TRUE (openThePlugInsWindowOnLoad());
        writeArdourSettings();

        const auto& ardour = jack->start ({ "ardour", sessionFile().getFullPathName() });
        // Ardour names the window after the track, the plug-in and its maker.
        ASSERT_TRUE (waitUntil ("Ardour's window for the plug-in", [&]
        {
            return (topLevel = x.findTopLevelStartingWith ("Vesk: VESK TOLVANE")) != 0 || ! ardour.isRunning();
        }, 120, gentleMs));
        ASSERT_TRUE (ardour.isRunning()) << "Ardour ended (" << ardour.exitCode() << ") before it opened the plug-in's window";
        ASSERT_TRUE (waitUntil ("the editor in Ardour's window", [&]
        {
            editor = x.findEditor (topLevel);
            return x.screenBounds (editor).getWidth() >= 700;
        }, 60, gentleMs)) << x.screenBounds (editor).toString();

        // Ardour's own toolbar above the editor: whatever it takes stays the same.
        ASSERT_TRUE (waitUntilSettled (x, topLevel, editor)) << sizes();
        chrome = x.screenBounds (topLevel).getHeight() - x.screenBounds (editor).getHeight();
    }

    void TearDown() override
    {
        jack.reset();
        sessionFolder().deleteRecursively();
    }

    // The session, made on the server that Ardour's window will use. ardour7-lua on a
    // server that has just started sometimes crashes before it reaches the plug-in;
    // that is the host's fault, so it tries again on a new server.
    bool makeSession()
    {
        setenv ("VESK_SESSION_DIR", sessionFolder().getFullPathName().toRawUTF8(), 1);
        setenv ("VESK_PLUGIN_URI", lv2PluginUri.toRawUTF8(), 1);
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            sessionFolder().deleteRecursively();
            jack.reset();
            jack = std::make_unique<JackSession>();
            if (only (runArdourScriptOn (*jack, "ArdourWindowSession.lua", 180), "done") == "true" && sessionFile().existsAsFile())
                return true;
        }
        return false;
    }

    // Ardour's window holds the editor of that size and its toolbar, nothing more or less.
    bool showsTheEditorAt (int width, int height) const
    {
        return hasSize (x.screenBounds (editor), width, height) && hasSize (x.screenBounds (topLevel), width, height + chrome);
    }

    juce::String sizes() const
    {
        return x.screenBounds (editor).toString() + " in " + x.screenBounds (topLevel).toString();
    }

    HostDisplay x;
    std::unique_ptr<JackSession> jack;
    Window topLevel = 0;
    Window editor = 0;
    int chrome = 0;
};
}

TEST_F (ArdourWindow, TheHostWindowFollowsTheViewMenuUpAndDown)
{
    ASSERT_TRUE (chooseViewItem (x, editor, ViewItem::percent115));
    EXPECT_TRUE (waitUntil ("Ardour's window with the editor at 1150 x 994", [&] { return showsTheEditorAt (1150, 994); }, 60, gentleMs))
        << sizes();

    ASSERT_TRUE (chooseViewItem (x, editor, ViewItem::percent100));
    EXPECT_TRUE (waitUntil ("Ardour's window with the editor at 1000 x 864", [&] { return showsTheEditorAt (editorWidth, editorHeight); }, 60,
                            gentleMs))
        << sizes();
}

// The VST3 in Ardour's window, its VOLUME lane in Touch: a drag on the plug-in's
// own VOLUME while Ardour plays is recorded as points on the lane that follow it.
class ArdourVst3Window : public ArdourWindow
{
protected:
    bool vst3() const override { return true; }
    const char* touchLane() const override { return "VOLUME"; }

    // Listens to Ardour's MIDI clock on a JACK MIDI monitor of the test's own.
    ::testing::AssertionResult listenToArdoursClock()
    {
        if (! clockMonitor.start ({ "jack_midi_dump", "-a", "vesk-clock" }, ProcessGroup::Output::standardOutput))
            return ::testing::AssertionFailure() << "jack_midi_dump could not be started";
        if (auto port = jack->waitForPort ("vesk-clock:", 30000); ! port)
            return port;
        return jack->run ({ "jack_connect", "ardour:MIDI Clock out", "vesk-clock:input" }, 30000);
    }

    // How many of the clock's messages of that kind (its byte, as the monitor prints
    // it) have come: "fa" when the transport starts, "f8" each 24th of a beat while
    // it rolls, "fc" when it stops.
    int clockMessages (const juce::String& kind)
    {
        clockMonitor.read();
        juce::StringArray lines;
        lines.addLines (clockMonitor.output());
        int count = 0;
        for (const auto& line : lines)
            if (line.fromFirstOccurrenceOf (":", false, false).trim() == kind)
                ++count;
        return count;
    }

    // The events of the plug-in's lane of that host parameter index in the saved session.
    juce::Array<float> savedLane (int parameter) const
    {
        juce::Array<float> values;
        const auto session = juce::parseXML (sessionFile());
        if (session == nullptr || session->getChildByName ("Routes") == nullptr)
            return values;
        for (auto* route : session->getChildByName ("Routes")->getChildIterator())
            for (auto* processor : route->getChildWithTagNameIterator ("Processor"))
                if (processor->getStringAttribute ("unique-id") == vst3ClassId)
                    for (auto* automation : processor->getChildWithTagNameIterator ("Automation"))
                        for (auto* list : automation->getChildWithTagNameIterator ("AutomationList"))
                            if (list->getStringAttribute ("automation-id") == "parameter-" + juce::String (parameter))
                                if (auto* events = list->getChildByName ("events"))
                                {
                                    juce::StringArray lines;
                                    lines.addLines (events->getAllSubText().trim());
                                    for (const auto& line : lines)
                                        if (line.trim().isNotEmpty())
                                            values.add (line.trim().fromLastOccurrenceOf (" ", false, false).getFloatValue());
                                }
        return values;
    }

    ProcessGroup clockMonitor;
};

TEST_F (ArdourVst3Window, ADragOnVolumeIsRecordedOnItsTouchLane)
{
    const auto main = x.findTopLevel ("vesk - Ardour");
    ASSERT_NE (main, 0u) << "no Ardour editor window";
    // Ardour's keys, in its own window.
    const auto ardourKey = [&] (KeySym key, KeySym modifier)
    {
        EXPECT_TRUE (x.focus (main)) << "Ardour's window did not take the keyboard";
        modifier == NoSymbol ? x.press (key) : x.press (key, modifier);
    };

    ASSERT_TRUE (listenToArdoursClock());
    ardourKey (XK_space, NoSymbol); // play
    ASSERT_TRUE (waitUntil ("Ardour's transport to roll (its MIDI clock's start)", [&] { return clockMessages ("fa") > 0; }, 30, gentleMs));

    // VOLUME's fader in the editor (its layout at 100 %), dragged down over 2.4 s.
    const auto fader = x.screenBounds (editor).getPosition() + juce::Point<int> (572, 0);
    x.drag (fader + juce::Point<int> (0, 560), fader + juce::Point<int> (0, 660), 40);

    // Two beats more, as Ardour's transport counts them (48 ticks of its clock).
    const int released = clockMessages ("f8");
    ASSERT_TRUE (waitUntil ("two beats of Ardour's transport past the release", [&] { return clockMessages ("f8") >= released + 48; }, 30,
                            gentleMs));
    ardourKey (XK_space, NoSymbol); // stop, which ends Touch's pass
    ASSERT_TRUE (waitUntil ("Ardour's transport to stop (its MIDI clock's stop)", [&] { return clockMessages ("fc") > 0; }, 30, gentleMs));

    // Ardour ends the pass once its transport has stopped: a save that came first
    // holds none of it, and is made again. A save is over when the title no longer
    // marks the session as changed.
    juce::Array<float> points;
    ASSERT_TRUE (waitUntil ("a saved session with the pass on VOLUME's lane", [&]
    {
        const auto before = sessionFile().getLastModificationTime();
        ardourKey (XK_s, XK_Control_L);
        if (! waitUntil ([&] { return sessionFile().getLastModificationTime() != before && x.findTopLevel ("vesk - Ardour") != 0; }, 20,
                         gentleMs))
            return false;
        points = savedLane (vesk::tolvane::param::output);
        return ! points.isEmpty();
    }, 60, gentleMs));

    // Ardour lists the plug-in's parameters in its order, VOLUME at its row. The
    // press sets the fader where it lands; from there the points follow it down
    // to where it was let go (after which Touch returns the lane to its value).
    const int press = (int) (std::max_element (points.begin(), points.end()) - points.begin());
    const int release = (int) (std::min_element (points.begin() + press, points.end()) - points.begin());
    ASSERT_GE (release - press, 10) << points.size() << " points";
    EXPECT_LT (points[release], points[press] - 0.3f);
    for (int i = press + 1; i <= release; ++i)
        EXPECT_LE (points[i], points[i - 1] + 0.0001f) << "point " << i;
}
} // namespace ardour_window_test
}
