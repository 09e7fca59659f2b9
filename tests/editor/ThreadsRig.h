// An editor over a running processor for the thread area and the ONDREL zone:
// menus read item by item, sound files written on demand, and no dialog ever
// opened (the sound and folder choosers answer through the test).
#pragma once

#include "tests/editor/EditorFixture.h"
#include "tests/editor/MenuRows.h"

#include "ui/HistoryPanel.h"
#include "tests/support/ScratchFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace vesk::test::threads
{
// The menu row with `id`, copied so that it outlives the rows it came from.
inline std::optional<MenuRow> itemWithId (const juce::PopupMenu& menu, int id)
{
    const auto rows = rowsOf (menu);
    if (const auto* row = findRow (rows, id))
        return *row;
    return std::nullopt;
}

class ThreadsTest : public EditorTest
{
protected:
    ThreadsTest()
    {
        folder = vesk::test::scratchFolder()
                     .getNonexistentChildFile ("ThreadsRig", "", false);
        folder.createDirectory();
    }

    ~ThreadsTest() override { folder.deleteRecursively(); }

    // The editor, with both choosers answered by the test.
    void openEditor()
    {
        open();
        editor->mapView.showChooser = [this] (juce::FileChooser&, const juce::File&, auto) { ++folderAsks; };
        editor->showSoundChooser = [this] (juce::FileChooser&, const juce::String& title, const juce::File& start,
                                           VeskTolvaneEditor::SoundAnswer answer)
        {
            chooserTitle = title;
            chooserStart = start;
            pendingAnswer = std::move (answer);
            ++soundAsks;
        };
    }

    juce::File tone (const juce::String& name, int frames = 4800)
    {
        const auto file = folder.getChildFile (name);
        juce::AudioBuffer<float> audio (1, frames);
        for (int i = 0; i < frames; ++i)
            audio.setSample (0, i, 0.5f * (float) std::sin (0.05 * i));

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::FileOutputStream (file), 44100.0, 1, 24, {}, 0));
        if (writer != nullptr)
            writer->writeFromAudioSampleBuffer (audio, 0, frames);
        return file;
    }

    std::shared_ptr<const tolvane::Sample> slot (int index) const
    {
        const juce::SpinLock::ScopedLockType lock (processor->engine.threadLock);
        return processor->engine.threads[(size_t) index];
    }

    // The parameter state moves changes into the undo history on its own timer.
    void flush() { processor->state.copyState(); }

    juce::StringArray undoLabels() const
    {
        juce::StringArray labels;
        for (const auto& name : processor->undoManager.getUndoDescriptions())
            labels.add (tolvane::ui::HistoryPanel::labelOf (name));
        return labels;
    }

    void clearHistory()
    {
        flush();
        processor->undoManager.clearUndoHistory();
    }

    juce::File folder;
    int folderAsks = 0;
    int soundAsks = 0;
    juce::String chooserTitle;
    juce::File chooserStart;
    VeskTolvaneEditor::SoundAnswer pendingAnswer;
};
}
