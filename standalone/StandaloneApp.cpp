/*
 * Runs the standalone app from start to quit. Start-up opens the settings and hands a plain
 * pointer to the window, which the app also owns, so the settings have to outlive it. A quit
 * request puts the plug-in's state into those settings and closes open dialogs before the message
 * loop ends; shutdown then destroys the window and writes what is still unsaved.
 */
#include "standalone/StandaloneApp.h"

#include "standalone/FileSizeSignal.h"
#include "standalone/SettingsLocation.h"

namespace vesk::tolvane::standalone
{
namespace
{
// As long as the framework's own app waits before saving a changed setting.
constexpr int millisecondsBeforeSaving = 3000;
}

const juce::String StandaloneApp::getApplicationName()
{
    // Also the stem of the settings file's name, so another name here opens another file.
    return juce::CharPointer_UTF8 (JucePlugin_Name);
}

const juce::String StandaloneApp::getApplicationVersion()
{
    return JucePlugin_VersionString;
}

void StandaloneApp::initialise (const juce::String&)
{
    settings = openStandaloneSettings (getApplicationName(), millisecondsBeforeSaving);

   #ifdef JucePlugin_PreferredChannelConfigurations
    // The macro expands to brace pairs: {1, 1}, {2, 2} would give an array of two in/out layouts.
    juce::StandalonePluginHolder::PluginInOuts channels[] = { JucePlugin_PreferredChannelConfigurations };
    const juce::Array<juce::StandalonePluginHolder::PluginInOuts> preferredChannels (channels, juce::numElementsInArray (channels));
   #else
    const juce::Array<juce::StandalonePluginHolder::PluginInOuts> preferredChannels;
   #endif

    mainWindow = std::make_unique<StandaloneWindow> (getApplicationName(),
                                                     juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                                                     settings.get(),
                                                     preferredChannels);

   #if JUCE_STANDALONE_FILTER_WINDOW_USE_KIOSK_MODE
    juce::Desktop::getInstance().setKioskModeComponent (mainWindow.get(), false);
   #endif

    mainWindow->setVisible (true);

    // An empty File means nothing was damaged. The notice is asynchronous, so start-up goes on
    // beneath it.
    if (settings->getKeptAside() != juce::File())
        sayTheSettingsWereKeptAside();
}

void StandaloneApp::sayTheSettingsWereKeptAside()
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon,
                                            TRANS ("Settings not read"),
                                            "The settings file could not be read, so the app started with its default state and audio settings.\n"
                                            "The file was kept as \"" + settings->getKeptAside().getFileName() + "\" in "
                                            + settings->getKeptAside().getParentDirectory().getFullPathName() + ".");
}

void StandaloneApp::shutdown()
{
    // The window stores its place and the holder the audio set-up as they go.
    mainWindow = nullptr;

    // With nothing changed since the last save this counts as saved, and nothing is logged.
    if (const auto saved = settings->saveIfNeeded(); ! saved.saved)
        juce::Logger::writeToLog ("The settings were not saved to " + settings->getFile().getFullPathName()
                                  + ": " + saved.problem.toLowerCase() + "; the file that was there is unchanged.");
}

void StandaloneApp::systemRequestedQuit()
{
    // Has to come before quit(), as shutdown destroys the holder that can still ask the processor
    // for its state.
    if (mainWindow != nullptr)
        mainWindow->pluginHolder->savePluginState();

    if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
    {
        // Cancelled dialogs need the message loop to finish closing, so the request is made again
        // 100 ms later, and repeats until none was open. Each round stores the state afresh. The
        // app is looked up anew because it may have gone meanwhile.
        juce::Timer::callAfterDelay (100, []
        {
            if (auto* app = juce::JUCEApplicationBase::getInstance())
                app->systemRequestedQuit();
        });
    }
    else
    {
        quit();
    }
}
}

// The framework's standalone wrapper makes the application through this
// (JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP).
juce::JUCEApplicationBase* juce_CreateApplication();

juce::JUCEApplicationBase* juce_CreateApplication()
{
    // The first of the app's own code to run, before anything could save.
    vesk::tolvane::standalone::ignoreFileSizeSignal();
    return new vesk::tolvane::standalone::StandaloneApp();
}
