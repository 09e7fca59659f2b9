/*
 * Handles the Options menu of the standalone window. A click opens the menu, and the item picked
 * comes back to chooseInOptions, which leaves audio settings and loading to the plug-in holder and
 * takes saving and resetting through the window's own steps. The menu, the file chooser and the
 * reset question all answer after the call that opened them has returned, so their callbacks hold
 * a SafePointer and do nothing once the window is gone.
 */
#include "standalone/StandaloneWindow.h"

#include "standalone/StateFileSave.h"

namespace vesk::tolvane::standalone
{
// The false leaves ownership of the settings with the caller; the empty name and the null ask for
// no particular audio device or set-up.
StandaloneWindow::StandaloneWindow (const juce::String& title,
                                    juce::Colour backgroundColour,
                                    juce::PropertySet* settings,
                                    const juce::Array<PluginInOuts>& channels)
    : juce::StandaloneFilterWindow (title, backgroundColour, settings, false, {}, nullptr, channels)
{
}

void StandaloneWindow::buttonClicked (juce::Button*)
{
    juce::PopupMenu menu;
    menu.addItem (audioSettingsItem, TRANS ("Audio/MIDI Settings..."));
    menu.addSeparator();
    menu.addItem (saveStateItem, TRANS ("Save current state..."));
    menu.addItem (loadStateItem, TRANS ("Load a saved state..."));
    menu.addSeparator();
    menu.addItem (resetStateItem, TRANS ("Reset to default state"));

    menu.showMenuAsync (juce::PopupMenu::Options(),
                        [window = juce::Component::SafePointer<StandaloneWindow> (this)] (int result)
                        {
                            // 0 means the menu was dismissed without a pick, which is why the
                            // items are numbered from 1.
                            if (window != nullptr && result != 0)
                                window->chooseInOptions (result);
                        });
}

void StandaloneWindow::chooseInOptions (int result)
{
    switch (result)
    {
        case audioSettingsItem: pluginHolder->showAudioSettingsDialog(); break;
        case saveStateItem:     askUserToSaveState(); break;
        case loadStateItem:     pluginHolder->askUserToLoadState(); break;
        case resetStateItem:    askThenReset(); break;
        default: break;
    }
}

void StandaloneWindow::askThenReset()
{
    // The reset makes the plug-in anew: its threads, shores, values and history
    // all go at once, so it happens only once the user has said yes.
    auto answer = [window = juce::Component::SafePointer<StandaloneWindow> (this)] (bool reset)
    {
        if (window != nullptr && reset)
            window->resetToDefaultState();
    };

    if (askToReset)
    {
        // The answer is moved away here, so the built-in question below must not run as well.
        askToReset (std::move (answer));
        return;
    }

    // Over the plug-in's own window, so the question takes its look.
    auto* processor = getAudioProcessor();
    // Null while no editor is open; the question is then shown without a component to belong to.
    auto* editor = processor != nullptr ? processor->getActiveEditor() : nullptr;

    // RESET, the first of the two buttons, gives 1 and CANCEL gives 0, so swapping them would turn
    // a cancel into a reset.
    juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                      .withIconType (juce::MessageBoxIconType::WarningIcon)
                                      .withTitle (resetTitle)
                                      .withMessage (resetMessage)
                                      .withButton ("RESET")
                                      .withButton ("CANCEL")
                                      .withAssociatedComponent (editor),
                                  [answer = std::move (answer)] (int result) { answer (result == 1); });
}

void StandaloneWindow::askUserToSaveState()
{
    // The framework's chooser, in the holder's place for it, so that its own Load
    // and this Save share the last folder and never run two choosers at once.
    auto& holder = *pluginHolder;
    // The holder has to own the chooser: launchAsync returns at once, and a local one would be
    // destroyed with its dialog still open.
    holder.stateFileChooser = std::make_unique<juce::FileChooser> (TRANS ("Save current state"),
                                                                   holder.getLastFile(),
                                                                   juce::StandalonePluginHolder::getFilePatterns ({}));
    const auto chooserFlags = juce::FileBrowserComponent::saveMode
                     | juce::FileBrowserComponent::canSelectFiles
                     | juce::FileBrowserComponent::warnAboutOverwriting;

    holder.stateFileChooser->launchAsync (chooserFlags, [window = juce::Component::SafePointer<StandaloneWindow> (this)] (const juce::FileChooser& chooser)
    {
        // Cancelling gives an empty File, and then neither the last folder nor any file is
        // touched.
        if (window == nullptr || chooser.getResult() == juce::File())
            return;

        auto* processor = window->getAudioProcessor();

        if (processor == nullptr)
            return;

        // Remembered before the save is tried, so the next chooser starts from this choice even if
        // writing fails.
        window->pluginHolder->setLastFile (chooser);

        // The state is taken now and not when the dialog opened, so changes made while choosing
        // are in the file.
        juce::MemoryBlock state;
        processor->getStateInformation (state);

        const auto outcome = saveStateFile (state, chooser.getResult());

        if (! outcome.save.saved)
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon,
                                                    TRANS ("Error whilst saving"),
                                                    outcome.message);
    });
}
}
