// Every step of the undo history says what it did. The walk takes every action
// of the window and of the pad window, down every menu and question, and no
// step it leaves may be the bare "CHANGE" of a step nobody named.
#include "tests/editor/ActionWalk.h"
#include "tests/editor/EditorFixture.h"

#include "tests/support/MessagePump.h"
#include "tests/support/ScratchFolder.h"
#include "ui/HistoryPanel.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

namespace
{
namespace editor_step_names_test
{
namespace
{
using namespace vesk::test;
using vesk::tolvane::ui::HistoryPanel;

// A short tone, for the threads and the map to load.
juce::File writeTone (const juce::File& file)
{
    // FileOutputStream does not create missing folders, so the parent has to exist before the
    // stream opens below.
    file.getParentDirectory().createDirectory();
    // 9600 samples at 48000 Hz are 0.2 s of mono. The sine advances 0.05 radians a sample, which
    // is about 382 Hz, at half of full scale.
    juce::AudioBuffer<float> audio (1, 9600);
    for (int i = 0; i < audio.getNumSamples(); ++i)
        audio.setSample (0, i, 0.5f * std::sin (0.05f * (float) i));

    juce::WavAudioFormat wav;
    // A FileOutputStream on an existing file writes after its end, so an older tone is removed
    // first.
    file.deleteFile();
    // A writer that was created owns the stream. Its destructor finishes the WAV header and closes
    // the file as the function returns, so the caller gets a complete file.
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), 48000.0, 1, 24, {}, 0));
    if (writer != nullptr)
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    return file;
}

class EditorStepNames : public EditorTest
{
protected:
    // open() has to run first, because the hooks below are members of the editor. The map's
    // chooser gets the folder and the sound chooser the file inside it, so both lead to the same
    // tone.
    void SetUp() override
    {
        open();

        const auto sounds = scratchFolder().getChildFile ("walk sounds");
        const auto tone = writeTone (sounds.getChildFile ("TONE.wav"));
        const auto preset = scratchFolder().getChildFile ("WALKED.tolvane");

        // Every chooser and question outside the program's own windows answered as a user would.
        editor->showSaveChooser = [preset] (juce::FileChooser&, int, VeskTolvaneEditor::SaveAnswer done) { done (preset); };
        // Answered yes at once, so a save onto an existing WALKED.tolvane goes on instead of
        // waiting for a user.
        editor->askToReplace = [] (const juce::File&, std::function<void (bool)> answer) { answer (true); };
        editor->showSoundChooser = [tone] (juce::FileChooser&, const juce::String&, const juce::File&, VeskTolvaneEditor::SoundAnswer done)
        { done (tone); };
        editor->mapView.showChooser = [sounds] (juce::FileChooser&, const juce::File&, auto done) { done (sounds); };
        // Settings are reported as available, while showing them does nothing, so the walk can
        // take that action without a real device window opening.
        editor->hasDeviceSettings = [] { return true; };
        editor->showDeviceSettings = [] {};
        // The same 1800 by 1600 as the host below, whichever rectangle is asked about.
        editor->screenAreaFor = [] (juce::Rectangle<int>) { return juce::Rectangle<int> (0, 0, 1800, 1600); };

        host.setSize (1800, 1600);
        host.addAndMakeVisible (*editor);
        // Made last, when the host already has its size and holds the editor.
        window = std::make_unique<HeadlessWindow> (host);
    }

    void TearDown() override
    {
        // Open menus are told to close, and the message loop then gets 50 ms to carry that out
        // while the window still exists.
        juce::PopupMenu::dismissAllActiveMenus();
        pumpFor (std::chrono::milliseconds (50));
        window.reset();
    }

    // On the canvas, one spot of each module's area where the press falls on the
    // canvas itself (a right-click there is the module's menu), and one outside them.
    std::vector<juce::Point<int>> canvasSpots() const
    {
        std::vector<juce::Point<int>> spots;
        // getComponentAt returns the deepest component under the point, so the canvas itself comes
        // back only where no child covers it.
        const auto bare = [this] (juce::Point<int> p) { return editor->content.getComponentAt (p) == &editor->content; };

        for (const auto& area : editor->zones)
        {
            // Tries a grid with 3 pixel steps, starting 2 pixels inside the area: for one at (10,
            // 20) that is (12, 22), (15, 22) and so on, then the row at y = 25. The flag ends both
            // loops at the first hit. An area covered completely adds no spot.
            bool found = false;
            for (int y = area.getY() + 2; y < area.getBottom() && ! found; y += 3)
                for (int x = area.getX() + 2; x < area.getRight() && ! found; x += 3)
                    if (bare ({ x, y }))
                    {
                        spots.push_back ({ x, y });
                        found = true;
                    }
        }

        for (int y = 2; y < VeskTolvaneEditor::canvasHeight; y += 3)
        {
            const juce::Point<int> p { 2, y };
            // Being bare is not enough here, since a module's own background is bare too. Only a
            // point in no zone counts, and the first one down the column x = 2 ends the search.
            const bool inZone = std::any_of (editor->zones.begin(), editor->zones.end(), [p] (const auto& z) { return z.contains (p); });
            if (! inZone && bare (p))
            {
                spots.push_back (p);
                break;
            }
        }

        return spots;
    }

    // How many steps of the history, done or undone, say only "CHANGE".
    int unnamedSteps() const
    {
        // Undone steps are counted as well, so an unnamed step does not drop out of the count when
        // the walk takes undo.
        int count = 0;
        auto& undo = processor->undoManager;
        for (const auto& list : { undo.getUndoDescriptions(), undo.getRedoDescriptions() })
            for (const auto& name : list)
                if (HistoryPanel::labelOf (name) == "CHANGE")
                    ++count;
        return count;
    }

    // The host is only the editor's parent and does not own it. It is declared before the window,
    // so it is destroyed after the window built on it.
    juce::Component host;
    std::unique_ptr<HeadlessWindow> window;
};

TEST_F (EditorStepNames, EveryActionOfTheWindowAndThePadWindowNamesItsStep)
{
    juce::StringArray unnamed;
    // The count at the last check. Only a rise above it is charged to a path.
    int unnamedBefore = 0;

    ActionWalk::Setup setup;
    // copyState() brings pending parameter changes into the state tree, so their steps exist when
    // they are looked for instead of whenever the state's timer next runs.
    setup.flush = [this] { processor->state.copyState(); };
    // commandModifier is Command on macOS and Ctrl elsewhere.
    setup.keys = { juce::KeyPress (juce::KeyPress::escapeKey),
                   juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0),
                   juce::KeyPress ('z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0),
                   juce::KeyPress ('y', juce::ModifierKeys::commandModifier, 0) };
    setup.spotsOf = [this] (juce::Component& c) -> std::optional<std::vector<juce::Point<int>>>
    {
        if (&c == &editor->content)
            return canvasSpots();
        // The credits page goes away at a touch anywhere.
        if (&c == &editor->thanksPage)
            return std::vector<juce::Point<int>> { c.getLocalBounds().getCentre() };
        // No value, as opposed to an empty list, says that the fixture has no spots of its own for
        // this component.
        return std::nullopt;
    };
    setup.nameOf = [this] (juce::Component& c) -> juce::String
    {
        // A closed dock's pointer is null and can never equal the address of a live component, so
        // no separate null check is needed.
        if (&c == editor->randomDock.get())
            return "RANDOM";
        if (&c == editor->resetPanel.get())
            return "RESET";
        return {};
    };
    setup.uncover = [this]
    {
        // These calls toggle, so each runs only when its panel is open; otherwise it would open
        // the panel it is meant to close.
        if (editor->randomDock != nullptr)
            editor->toggleRandomDock();
        if (editor->resetPanel != nullptr)
            editor->toggleResetPanel();
        if (editor->padPanel != nullptr)
            editor->toggleVeskPad();
        if (editor->historyPanel != nullptr)
            editor->toggleHistory();
        editor->thanksPage.setVisible (false);
    };
    setup.check = [&] (const juce::String& path)
    {
        const int now = unnamedSteps();
        if (now > unnamedBefore)
        {
            // With the steps before it, newest first.
            juce::StringArray labels;
            for (const auto& name : processor->undoManager.getUndoDescriptions())
                if (labels.size() < 4)
                    labels.add (HistoryPanel::labelOf (name));
            unnamed.add (path + "   (history: " + labels.joinIntoString (" / ") + ")");
        }
        // Stored after a fall too. With counts of 2, 1 and 2, the last one is reported again as a
        // new unnamed step.
        unnamedBefore = now;
    };

    ActionWalk walk (*editor, host, *window, setup);
    const auto started = juce::Time::getMillisecondCounterHiRes();
    walk.run();
    std::cout << "walked " << walk.paths.size() << " paths in "
              << juce::roundToInt ((juce::Time::getMillisecondCounterHiRes() - started) / 1000.0) << " s" << std::endl;

    EXPECT_TRUE (unnamed.isEmpty()) << "steps named only \"CHANGE\" after:\n" << unnamed.joinIntoString ("\n");
    // A walk that did little would also leave no unnamed steps, so its own results are checked as
    // well.
    EXPECT_FALSE (walk.ranOut);
    EXPECT_TRUE (walk.unexpected.isEmpty()) << walk.unexpected.joinIntoString ("\n");
    EXPECT_TRUE (walk.unreached.isEmpty()) << "not reached:\n" << walk.unreached.joinIntoString ("\n");

    // The walk went where the pad's steps are made, in both of its modes.
    const auto took = [&walk] (const juce::StringArray& parts)
    {
        // One single path must contain all the parts, in any order and with matching case.
        return std::any_of (walk.paths.begin(), walk.paths.end(), [&parts] (const juce::String& path)
                            { return std::all_of (parts.begin(), parts.end(), [&path] (const juce::String& part) { return path.contains (part); }); });
    };

    // Some parts leave their quote open on purpose, so "\"MIDI LEARN X" matches any label that
    // begins that way.
    for (const auto& parts : std::vector<juce::StringArray> {
             { "[hold]" }, { "[random]" }, { "[drive]" }, { "[sign0]" }, { "[templates]", ">>  \"TRAVEL\"" },
             { "\"SAVE THIS PAD AS A TEMPLATE...\"  >>  \"SAVE\"" }, { "\"MIDI LEARN X" }, { "[shape]", ">>  \"FIGURE 8\"" },
             { "drag on slider", "[size]" }, { "button \"X   ", "[target0]", ">>  \"THE DROPS\"" },
             { "button \"W   ", "[target0]", ">>  \"THE DROPS\"" } })
        EXPECT_TRUE (took (parts)) << parts.joinIntoString (" ... ");
}
}
} // namespace editor_step_names_test
}
