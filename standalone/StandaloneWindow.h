// The standalone app's window: the framework's standalone window (title bar,
// options button, mute-input notice, the window's place kept as "windowX" and
// "windowY"), whose Options menu keeps the framework's items and words, but saves
// the current state through the project's checked save and says why when it fails.
#pragma once

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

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

private:
    // The framework's own item numbers.
    enum MenuItem
    {
        audioSettingsItem = 1,
        saveStateItem,
        loadStateItem,
        resetStateItem
    };

    void buttonClicked (juce::Button*) override;
    void chooseInOptions (int result);
    void askUserToSaveState();

    JUCE_DECLARE_NON_COPYABLE (StandaloneWindow)
};
}
