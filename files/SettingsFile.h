// A settings file (the standalone app's: the processor's state, the audio devices,
// the window's place, the last state file; the editor's: its skin, size and dock
// states), read and written in the framework's properties-file format so that
// files written by earlier builds still load. It is saved through saveXmlFile: a
// full disk or a file-size limit leaves the file that was there as it was, and a
// file found damaged is moved aside before anything reads it, so the program
// starts with its defaults.
#pragma once

#include "files/FileSave.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

namespace vesk::tolvane
{
class SettingsFile : public juce::PropertySet,
                     private juce::Timer
{
public:
    // Reads `file` (a missing one gives no settings). Changes are saved
    // `millisecondsBeforeSaving` after the last one on the message thread, or
    // only by save() and saveIfNeeded() when it is negative.
    SettingsFile (const juce::File& file, int millisecondsBeforeSaving);

    // Whatever is still unsaved is tried once more, as the framework's own
    // settings file does when it goes.
    ~SettingsFile() override;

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
