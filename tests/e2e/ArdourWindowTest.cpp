// The plug-in's editor in Ardour's own window (Ardour 7's GUI on JACK's dummy
// backend), driven through the X server as a user would. The session is made
// beforehand by ardour7-lua (tests/e2e/ArdourWindowSession.lua) and asks Ardour
// to open the plug-in's window when it loads, as a session saved with the window
// open does.
#include "tests/e2e/EditorOnScreen.h"
#include "tests/e2e/HostDisplay.h"
#include "tests/e2e/JackSession.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace
{
namespace ardour_window_test
{
namespace
{
using namespace vesk::test;

const juce::String pluginUri { "https://quendral.example/plugins/vesk-tolvane" };

juce::File sessionFolder()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vesk-ardour-window");
}

juce::File sessionFile()
{
    return sessionFolder().getChildFile ("vesk.ardour");
}

// Ardour's settings for a user who has been here before: no first-run wizard, and
// the engine starts on JACK (the running server) without asking.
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
            if (processor->getStringAttribute ("unique-id") == pluginUri)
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
    void SetUp() override
    {
        ASSERT_TRUE (x.isOpen()) << "needs a display";
        setenv ("LV2_PATH", (juce::File (VESK_LV2_BUNDLE_DIR).getParentDirectory().getFullPathName() + ":/usr/lib/lv2").toRawUTF8(), 1);
        ASSERT_TRUE (makeSession()) << "ardour7-lua made no session";
        ASSERT_TRUE (openThePlugInsWindowOnLoad());
        writeArdourSettings();

        jack->start ({ "ardour", sessionFile().getFullPathName() });
        // Ardour names the window after the track, the plug-in and its maker.
        ASSERT_TRUE (waitFor ([&] { return (topLevel = x.findTopLevelStartingWith ("Vesk: VESK TOLVANE")) != 0; }, 120000))
            << "Ardour opened no window for the plug-in";
        ASSERT_TRUE (waitFor ([&]
        {
            editor = x.findEditor (topLevel);
            return x.screenBounds (editor).getWidth() >= 700;
        }, 60000)) << x.screenBounds (editor).toString();

        // Ardour's own toolbar above the editor: whatever it takes stays the same.
        juce::Thread::sleep (1000); // the editor takes the mouse once it has settled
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
        setenv ("VESK_PLUGIN_URI", pluginUri.toRawUTF8(), 1);
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            sessionFolder().deleteRecursively();
            jack.reset();
            jack = std::make_unique<JackSession>();
            if (! jack->isRunning())
                continue;

            juce::ChildProcess lua;
            if (! lua.start (juce::StringArray { "timeout", "180", "ardour7-lua", VESK_E2E_DIR "/ArdourWindowSession.lua" }))
                continue;
            const auto output = lua.readAllProcessOutput();
            lua.waitForProcessToFinish (10000);
            if (output.contains ("VESK done=true") && sessionFile().existsAsFile())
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
    chooseViewItem (x, editor, ViewItem::percent130);
    EXPECT_TRUE (waitFor ([&] { return showsTheEditorAt (1300, 1123); }, 60000)) << sizes();

    chooseViewItem (x, editor, ViewItem::percent100);
    EXPECT_TRUE (waitFor ([&] { return showsTheEditorAt (editorWidth, editorHeight); }, 60000)) << sizes();
}
} // namespace ardour_window_test
}
