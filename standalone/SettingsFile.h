// The standalone app's settings ("VESK TOLVANE.settings": the processor's state,
// the audio devices, the window's place, the last state file), read and written in
// the framework's properties-file format so that files written by earlier builds
// still load. It is saved through saveXmlFile: a full disk or a file-size limit
// leaves the file that was there as it was, and a file found damaged is moved
// aside before anything reads it, so the app starts with defaults.
#pragma once

#include "engine/FileSave.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

namespace vesk::tolvane::standalone
{
class SettingsFile : public juce::PropertySet,
                     private juce::Timer
{
public:
    // Reads `file` (a missing one gives no settings). Changes are saved
    // `millisecondsBeforeSaving` after the last one on the message thread, or
    // only by save() and saveIfNeeded() when it is negative.
    SettingsFile (const juce::File& file, int millisecondsBeforeSaving);

    // "<applicationName>.settings" in ~/.config, where the framework's own
    // standalone app has always kept it on Linux.
    static juce::File standaloneLocation (const juce::String& applicationName);

    const juce::File& getFile() const noexcept { return file; }

    // Where a damaged file found at start now lies; no file when none was.
    const juce::File& getKeptAside() const noexcept { return keptAside; }

    // Writes every setting now. On failure the settings stay unsaved, to be
    // tried again at the next save.
    FileSave save();

    // As save(), when something changed since the last save; saved otherwise.
    FileSave saveIfNeeded();

    bool needsSaving() const;

private:
    void propertyChanged() override;
    void timerCallback() override;
    void load();

    const juce::File file;
    const int millisecondsBeforeSaving;
    juce::File keptAside;
    bool needsWriting = false;

    JUCE_DECLARE_NON_COPYABLE (SettingsFile)
};
}
