// The standalone app's window: the framework's standalone window (title bar,
// options button, mute-input notice, the window's place kept as "windowX" and
// "windowY"), whose Options menu keeps the framework's items and words, but saves
// the current state through the project's checked save and says why when it
// fails, and asks before it resets everything to the default state.
#pragma once

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <functional>

namespace vesk::tolvane::standalone
{
class StandaloneWindow : public juce::StandaloneFilterWindow
{
public:
    // `settings` stays the caller's and must outlive the window.
    StandaloneWindow (const juce::String& title,
                      juce::Colour backgroundColour,
                      juce::PropertySet* settings,
                      const juce::Array<PluginInOuts>& channels);

    // The framework's own item numbers.
    enum MenuItem
    {
        audioSettingsItem = 1,
        saveStateItem,
        loadStateItem,
        resetStateItem
    };

    // Carries out what was picked in the Options menu.
    void chooseInOptions (int result);

    // Asks whether everything may go back to the default state and answers
    // through `reset`. Empty: the program's own question over its window. A
    // test sets it and answers for the user.
    std::function<void (std::function<void (bool reset)>)> askToReset;

    // The question's words: the reset leaves no step behind to undo.
    static constexpr const char* resetTitle = "RESET TO THE DEFAULT STATE";
    static constexpr const char* resetMessage = "THE THREADS, THE SHORES, THE FERRY AND EVERY VALUE GO BACK TO HOW "
                                                "THE APP FIRST OPENS, AND THE HISTORY STARTS AFRESH: UNDO CANNOT TAKE IT BACK.";

private:
    void buttonClicked (juce::Button*) override;
    void askUserToSaveState();
    void askThenReset();

    JUCE_DECLARE_NON_COPYABLE (StandaloneWindow)
};
}
