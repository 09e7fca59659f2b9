// The standalone app: the framework's standalone application, item for item,
// but with the project's settings file (saved through the checked save, a
// damaged one kept aside) and the project's window.
#pragma once

#include "files/SettingsFile.h"
#include "standalone/StandaloneWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace vesk::tolvane::standalone
{
class StandaloneApp : public juce::JUCEApplication
{
public:
    StandaloneApp() = default;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;

private:
    void sayTheSettingsWereKeptAside();

    std::unique_ptr<SettingsFile> settings;
    std::unique_ptr<StandaloneWindow> mainWindow;
};
}
