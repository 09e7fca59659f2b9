// The hint that points at the standalone's muted input while the sound waits for it.
#include "tests/editor/EditorFixture.h"

#include "engine/params/ParamIndex.h"

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
namespace editor_muted_input_test
{
namespace
{
using namespace vesk::test;
namespace param = vesk::tolvane::param;
using EditorMutedInputTest = EditorTest;

// The text expected when the source is live, the input is not muted and no sound has come in yet.
const juce::String liveHint { "LIVE, NO SOUND IN YET  |  PUT TOLVANE ON A TRACK THAT PLAYS, OR SOURCE: SAMPLE" };
const juce::String keysHint { "KEYS ON  |  PLAY A NOTE (OR TURN KEYS OFF: THE DEW FORMS ON ITS OWN)" };

TEST_F (EditorMutedInputTest, TheHintPointsAtTheWrapperWhileTheSoundWaitsForTheMutedInput)
{
    // One setup of the editor and the hint it must lead to; `what` names the row when a check
    // fails.
    struct Case
    {
        const char* what;
        bool muted;
        bool live;
        int take; // 0 none, 1 of the input, 2 of what the map plays
        juce::String hint;
    };

    // The muted hint needs both a muted input and something waiting for it: a live source or an
    // armed take of the input. A take of what the map plays does not need the input, so the third
    // row gets the keys hint.
    const Case cases[] {
        { "muted, live", true, true, 0, VeskTolvaneEditor::mutedInputHint },
        { "muted, input take armed", true, false, 1, VeskTolvaneEditor::mutedInputHint },
        { "muted, map take armed", true, false, 2, keysHint },
        { "muted, nothing waits for input", true, false, 0, keysHint },
        { "open input, live", false, true, 0, liveHint },
        { "open input, input take armed", false, false, 1, keysHint },
    };

    for (const auto& c : cases)
    {
        // Each case opens the editor again, so that a live source or an armed take from the case
        // before cannot decide the hint.
        open (juce::AudioProcessor::wrapperType_Standalone);
        // This hook and the next replace the questions about the audio device, so the cases need
        // none.
        editor->audioRuns = [] { return true; };
        editor->inputMuted = [muted = c.muted] { return muted; };
        if (c.live)
            setPlain (param::source, 1.0f);
        // The second argument is true for a take of the input and false for a take of what the map
        // plays.
        if (c.take != 0)
            processor->startRecording (1, c.take == 1);

        EXPECT_EQ (editor->findStatusHint(), c.hint) << c.what;
    }
}

TEST_F (EditorMutedInputTest, TheHintGoesOnceTheInputIsOpened)
{
    bool muted = true;
    open (juce::AudioProcessor::wrapperType_Standalone);
    editor->audioRuns = [] { return true; };
    // Captured by reference, so changing the local below changes what the editor is told on its
    // next tick.
    editor->inputMuted = [&muted] { return muted; };
    setPlain (param::source, 1.0f);

    // The shown hint is refreshed by the timer. Calling it directly saves a wait and fixes the
    // moment of each check.
    editor->timerCallback();
    EXPECT_EQ (editor->statusHint, VeskTolvaneEditor::mutedInputHint);

    muted = false;
    processor->inputHeard = true;
    editor->timerCallback();
    // Only the muted hint is ruled out; which hint follows is left open.
    EXPECT_NE (editor->statusHint, VeskTolvaneEditor::mutedInputHint);
}

TEST_F (EditorMutedInputTest, OutsideTheStandaloneNothingIsMuted)
{
    // No standalone window exists here: neither wrapper finds a muting holder.
    for (const auto wrapper : { juce::AudioProcessor::wrapperType_LV2, juce::AudioProcessor::wrapperType_Standalone })
    {
        open (wrapper);
        editor->audioRuns = [] { return true; };
        setPlain (param::source, 1.0f);
        // The inputMuted hook is left alone in this test, so the editor's own lookup of the holder
        // answers.
        EXPECT_FALSE (editor->inputIsMuted());
        EXPECT_EQ (editor->findStatusHint(), liveHint);
    }
}

TEST (EditorInStandaloneWindow, ReadsTheWrappersMuteSwitch)
{
    // The holder looks for audio devices; JACK must not start a server for it.
    setenv ("JACK_NO_START_SERVER", "1", 1);

    // The app's own window, as the standalone wrapper makes it: it mutes the input at first.
    const juce::ScopedValueSetter<juce::AudioProcessor::WrapperType> loadedAs (
        juce::PluginHostType::jucePlugInClientCurrentWrapperType, juce::AudioProcessor::wrapperType_Standalone);
    // Declared after the wrapper type is set, so the window is built as a standalone and destroyed
    // before the old type returns.
    juce::StandaloneFilterWindow window ("VESK TOLVANE", juce::Colours::black, nullptr, false);
    window.setVisible (true);

    auto* holder = juce::StandalonePluginHolder::getInstance();
    ASSERT_EQ (holder, window.getPluginHolder());
    auto* editor = dynamic_cast<VeskTolvaneEditor*> (holder->processor->getActiveEditor());
    ASSERT_NE (editor, nullptr);

    editor->audioRuns = [] { return true; };
    // The parameter is found by its row number, so this relies on the processor listing its
    // parameters in row order.
    auto* source = holder->processor->getParameters()[param::source];
    source->setValueNotifyingHost (1.0f);

    EXPECT_TRUE (editor->inputIsMuted());
    EXPECT_EQ (editor->findStatusHint(), VeskTolvaneEditor::mutedInputHint);

    // The editor reads the holder's switch at the time of the call, so the change shows without a
    // turn of the message loop.
    holder->getMuteInputValue().setValue (false);
    EXPECT_FALSE (editor->inputIsMuted());
    EXPECT_NE (editor->findStatusHint(), VeskTolvaneEditor::mutedInputHint);
}
}
} // namespace editor_muted_input_test
}
