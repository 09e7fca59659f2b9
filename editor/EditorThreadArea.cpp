// The editor's side of the thread area: the LOAD key and its menu, each thread's
// menu with its sound-file chooser, the THREADS and MAP keys, the drops readout
// and the status sinks of the two views.
#include "editor/VeskTolvaneEditor.h"

#include "engine/sounds/FactoryThread.h"
#include "files/UpperCase.h"
#include "parameters/OneGesture.h"
#include "processor/ThreadLoadToPlay.h"
#include "processor/VeskTolvaneProcessor.h"
#include "ui/HistoryPanel.h"

#include <cmath>

namespace
{
namespace param = vesk::tolvane::param;
using vesk::tolvane::ui::HistoryPanel;

constexpr int numSlots = param::numThreads;
// A block older than this no longer counts as heard, and dropsReadout then shows the parameters'
// own values instead.
constexpr juce::uint32 heardFreshMs = 400;

namespace loadItem
{
    // The ids after it start at 20, clear of the five thread ids. No id is 0, since JUCE reports a
    // dismissed menu as 0.
    constexpr int firstThread = 1; // 1..5 open the chooser of thread 1..5
    constexpr int recordInput = 20;
    constexpr int stopRecording = 21;
    constexpr int openMap = 22;
    constexpr int sourceLive = 23;
}

namespace threadItem
{
    // These ids belong to a menu of their own, so they may repeat numbers used in loadItem.
    constexpr int loadFile = 1;
    constexpr int findAgain = 2;
    constexpr int record = 3;
    constexpr int recordFromMap = 4;
    constexpr int factory = 5;
    constexpr int play = 6;
    constexpr int clear = 7;
}

// A command for the engine's recordCommand, sent from both menus; it is no menu id, although
// threadItem::record is 3 as well.
constexpr int recordStop = 3;

const char* const soundPatterns = "*.wav;*.aif;*.aiff;*.flac;*.ogg;*.mp3;*.caf;*.m4a";

// Slots count from 0 in the code and from 1 in the texts: slot 4 reads as thread 5.
juce::String threadNumber (int slot)
{
    return juce::String (slot + 1);
}

std::shared_ptr<const vesk::tolvane::Sample> soundIn (const VeskTolvaneProcessor& processor, int slot)
{
    // A slot out of range reads the nearest one, so 7 gives slot 4. The shared pointer keeps the
    // sound alive while the caller reads its name or path, even if the thread is swapped
    // meanwhile. It is null for a slot without a sound.
    return processor.engine.threadSound (juce::jlimit (0, numSlots - 1, slot));
}

bool recordingRuns (const VeskTolvaneProcessor& processor)
{
    // Loaded once, so that both comparisons judge the same value.
    const auto state = processor.engine.recordState.load();
    return state == 1 || state == 2;
}

float plainRowValue (const VeskTolvaneProcessor& processor, int row)
{
    // getValue is normalised to 0..1; the conversion gives the parameter's own units, which the
    // callers compare, round and use as a slot number.
    const auto* parameter = processor.params[(size_t) row];
    return parameter->convertFrom0to1 (parameter->getValue());
}

void setWithGesture (VeskTolvaneProcessor& processor, int row, float plain)
{
    // Takes the value in the parameter's own units, as plainRowValue returns it. Callers that want
    // a separate undo step begin the transaction first.
    vesk::tolvane::setAsOneGesture (*processor.params[(size_t) row], plain);
}

// Paths that are not absolute (a stored state may hold anything) are never
// handed to juce::File, which only takes full paths.
juce::String folderPartOf (const juce::String& path)
{
    if (path.isEmpty())
        return {};

    if (juce::File::isAbsolutePath (path))
        return juce::File (path).getParentDirectory().getFullPathName();

    // Plain text cutting for a path that is not absolute. Without a separator the whole text comes
    // back, so "kick.wav" yields "kick.wav" as its folder; isExistingFolder then turns it down for
    // not being absolute.
    return path.upToLastOccurrenceOf (juce::File::getSeparatorString(), false, false);
}

juce::String fileNameOf (const juce::String& path)
{
    if (juce::File::isAbsolutePath (path))
        return juce::File (path).getFileName();

    // A bare name has no separator and is returned whole, so the FIND item still has something to
    // show.
    return path.fromLastOccurrenceOf (juce::File::getSeparatorString(), false, false);
}

bool isExistingFolder (const juce::String& path)
{
    // The order matters: the path must prove absolute before a juce::File is made from it, and the
    // disk is asked last.
    return path.isNotEmpty() && juce::File::isAbsolutePath (path) && juce::File (path).isDirectory();
}

// Where a slot's chooser starts: its own sound's folder, else the first slot's
// whose folder still exists, else slot 4's folder as it is.
juce::String startFolderFor (const VeskTolvaneProcessor& processor, int slot)
{
    // Empty for a slot without a sound or a sound without a path; isExistingFolder rejects both.
    const auto folderOf = [&processor] (int s)
    {
        const auto sound = soundIn (processor, s);
        return sound != nullptr ? folderPartOf (sound->path) : juce::String();
    };

    const auto own = folderOf (slot);
    if (isExistingFolder (own))
        return own;

    // With slot 2 empty, slot 0's folder gone and slot 1's present, slot 2's chooser starts in
    // slot 1's folder.
    for (int s = 0; s < numSlots; ++s)
    {
        const auto folder = folderOf (s);
        if (isExistingFolder (folder))
            return folder;
    }

    // This may be empty or no longer exist. openSoundChooser tests the folder again and falls back
    // to the user's music folder.
    return folderOf (numSlots - 1);
}

// SOURCE from the LOAD menu, as a step of its own.
void switchSource (VeskTolvaneProcessor& processor)
{
    // The parameter counts as live above 0.5. The step is named after the source being switched
    // to, and its transaction begins before the value changes, so that undo takes back this switch
    // alone.
    const bool live = plainRowValue (processor, param::source) > 0.5f;
    processor.undoManager.beginNewTransaction (HistoryPanel::name (live ? "SOURCE  SAMPLE" : "SOURCE  LIVE"));
    setWithGesture (processor, param::source, live ? 0.0f : 1.0f);
}
}

//==============================================================================
void VeskTolvaneEditor::wireThreadArea()
{
    // The keys and views call back through a plain this, whereas the menu and chooser answers
    // further down arrive later and hold a SafePointer.
    loadKey.onClick = [this] { showLoadMenu(); };
    threadsKey.onClick = [this] { showMap (false); };
    mapKey.onClick = [this] { showMap (true); };
    keepKey.onClick = [this] { keepBlend(); };

    threadView.readout = [this] { return dropsReadout(); };
    threadView.onThreadName = [this] (int i) { showThreadMenu (i); };
    threadView.onSay = statusSink();
    mapView.onSay = statusSink();
    ondrelStrip.onSay = statusSink();
}

// Keeps exactly one of the two views visible and the two keys in step with it. The toggle states
// are set without notification, so that they do not come back as clicks.
void VeskTolvaneEditor::showMap (bool show)
{
    mapView.setVisible (show);
    threadView.setVisible (! show);
    threadsKey.setToggleState (! show, juce::dontSendNotification);
    mapKey.setToggleState (show, juce::dontSendNotification);

    if (! show)
        return;

    // Negative means that no thread is empty; the map then aims at the thread the THREAD parameter
    // is nearest to, so 2.6 picks slot 3. The target is chosen anew each time the map is shown.
    auto target = audioProcessor.firstEmptyThread();
    if (target < 0)
        target = juce::roundToInt (plainRowValue (audioProcessor, param::thread));

    mapView.targetThread = juce::jlimit (0, numSlots - 1, target);
    mapView.repaint();

    // Only a map that never had a folder asks for one: a missing folder is named
    // by the map and kept, since it may only be on a disk not mounted yet.
    if (audioProcessor.map.folder.getFullPathName().isEmpty())
        mapView.chooseFolder();
}

//==============================================================================
juce::PopupMenu VeskTolvaneEditor::buildLoadMenu (int firstEmpty)
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("THE FIVE THREADS  (or drop files on a thread)");

    for (int slot = 0; slot < numSlots; ++slot)
    {
        const auto sound = soundIn (audioProcessor, slot);
        auto text = "LOAD ONTO THREAD " + threadNumber (slot) + "   ("
                    + (sound != nullptr ? vesk::tolvane::upperCase (sound->name) : juce::String ("EMPTY")) + ")";

        // With no empty thread firstEmpty is negative and matches no slot, so no line gets the
        // mark.
        if (slot == firstEmpty)
            text << "  < NEXT EMPTY";

        menu.addItem (loadItem::firstThread + slot, text);
    }

    menu.addSeparator();

    const bool recording = recordingRuns (audioProcessor);
    // The number shown is one-based: firstEmpty 2 reads as thread 3. With every thread taken it
    // reads 1, and loadMenuResult must keep the same fallback, slot 0, for the label to be true.
    const int into = firstEmpty >= 0 ? firstEmpty + 1 : 1;
    menu.addItem (loadItem::recordInput, "RECORD THE INPUT ONTO THREAD " + juce::String (into) + "  (waits for sound)",
                  ! recording);

    if (recording)
        menu.addItem (loadItem::stopRecording, "STOP RECORDING");

    menu.addItem (loadItem::openMap, "OPEN THE MAP  (drag across your sounds)");
    menu.addSeparator();
    // Ticked while the source is live and never disabled; choosing it flips the source either way.
    menu.addItem (loadItem::sourceLive, "SOURCE: LIVE  (the input becomes one thread)", true,
                  plainRowValue (audioProcessor, param::source) > 0.5f);
    return menu;
}

// Makes the handler for the answer. It takes the firstEmpty the menu was built with, so that a
// recording goes to the thread named in the label even if another slot has emptied since.
std::function<void (int)> VeskTolvaneEditor::loadMenuResult (int firstEmpty)
{
    return [safe = juce::Component::SafePointer<VeskTolvaneEditor> (this), firstEmpty] (int result)
    {
        // The editor may have been closed while the menu was open, and 0 is a dismissed menu;
        // either way nothing is done.
        auto* editor = safe.getComponent();
        if (editor == nullptr || result == 0)
            return;

        auto& hub = editor->audioProcessor;

        // The negated id asks showThreadMenu for the chooser directly: item 3 becomes -3, which it
        // turns back into slot 2.
        if (result >= loadItem::firstThread && result < loadItem::firstThread + numSlots)
            editor->showThreadMenu (-result);
        else if (result == loadItem::recordInput)
            hub.startRecording (firstEmpty >= 0 ? firstEmpty : 0, true);
        else if (result == loadItem::stopRecording)
            hub.engine.recordCommand.exchange (recordStop);
        else if (result == loadItem::openMap)
            editor->showMap (true);
        else if (result == loadItem::sourceLive)
            switchSource (hub);
    };
}

void VeskTolvaneEditor::showLoadMenu()
{
    // Looked up once for both the labels and the handler, so that they cannot disagree.
    const int firstEmpty = audioProcessor.firstEmptyThread();
    buildLoadMenu (firstEmpty).showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&loadKey),
                                              loadMenuResult (firstEmpty));
}

//==============================================================================
VeskTolvaneEditor::ThreadMenuContext VeskTolvaneEditor::threadMenuContext (int slot)
{
    // A snapshot of the slot for one opening of its menu: buildThreadMenu words its items from it
    // and threadMenuResult acts on it.
    ThreadMenuContext context;
    // Clamped before anything else, since missingFiles is indexed with it directly.
    context.slot = juce::jlimit (0, numSlots - 1, slot);
    context.startFolder = startFolderFor (audioProcessor, context.slot);
    context.missing = audioProcessor.missingFiles[(size_t) context.slot];

    if (const auto sound = soundIn (audioProcessor, context.slot))
    {
        context.loaded = true;
        context.soundName = vesk::tolvane::upperCase (sound->name);
    }

    context.recording = recordingRuns (audioProcessor);
    // recordSlot counts only together with a running recording.
    context.recordingHere = context.recording && audioProcessor.recordSlot == context.slot;
    return context;
}

juce::PopupMenu VeskTolvaneEditor::buildThreadMenu (const ThreadMenuContext& context)
{
    const auto n = threadNumber (context.slot);

    juce::PopupMenu menu;
    menu.addSectionHeader ("THREAD " + n + (context.loaded ? "  " + context.soundName : juce::String ("  (EMPTY)")));
    menu.addItem (threadItem::loadFile, "LOAD A SOUND FILE...");

    // Offered only when the slot has a missing file noted; the sound and the missing path are
    // looked at separately.
    if (context.missing.isNotEmpty())
        menu.addItem (threadItem::findAgain, "FIND " + vesk::tolvane::upperCase (fileNameOf (context.missing)) + " AGAIN...");

    // Three cases: idle offers recording, a recording on this thread offers to stop it, and a
    // recording on another thread leaves the item visible but disabled.
    menu.addItem (threadItem::record,
                  context.recordingHere ? "STOP RECORDING" : "RECORD THE INPUT  (waits for sound; press again to stop)",
                  context.recordingHere || ! context.recording);
    menu.addItem (threadItem::recordFromMap, "RECORD FROM THE MAP  (drag across your sounds)");
    menu.addItem (threadItem::factory, "REZUV  (THE FACTORY THREAD)");
    menu.addSeparator();
    menu.addItem (threadItem::play, "PLAY THIS THREAD  (THREAD " + n + ")", context.loaded);
    // A slot that is empty but still has a missing file noted can be cleared too; the handler
    // repeats this test when the item is chosen.
    menu.addItem (threadItem::clear, "CLEAR  (UNDO brings it back)", context.loaded || context.missing.isNotEmpty());
    return menu;
}

std::function<void (int)> VeskTolvaneEditor::threadMenuResult (const ThreadMenuContext& context)
{
    // The context is copied into the handler, because the one in showThreadMenu is gone by the
    // time the answer arrives.
    return [safe = juce::Component::SafePointer<VeskTolvaneEditor> (this), context] (int result)
    {
        auto* editor = safe.getComponent();
        if (editor == nullptr || result == 0)
            return;

        auto& hub = editor->audioProcessor;
        const int s = context.slot;
        const auto n = threadNumber (s);

        switch (result)
        {
            case threadItem::loadFile:
                editor->openSoundChooser (s, context.startFolder);
                break;

            case threadItem::findAgain:
                // Starts where the missing file used to be; if that folder is gone too,
                // openSoundChooser goes to the music folder.
                editor->openSoundChooser (s, folderPartOf (context.missing));
                break;

            case threadItem::record:
                // Follows the label that was shown, not the state at the time of the answer.
                if (context.recordingHere)
                    hub.engine.recordCommand.exchange (recordStop);
                else
                    hub.startRecording (s, true);
                break;

            case threadItem::recordFromMap:
                editor->showMap (true);
                // Set after showMap, which picks a target of its own and would overwrite this one.
                editor->mapView.targetThread = s;
                editor->mapView.recArmed = true;
                editor->mapView.repaint();
                break;

            case threadItem::factory:
                // The factory sound is made for the processor's current sample rate.
                hub.swapThread (s, vesk::tolvane::makeFactoryThread (hub.getSampleRate()),
                                      "THREAD " + n + "  REZUV");
                editor->say ("THREAD " + n + "  |  REZUV  |  UNDO BRINGS BACK WHAT WAS THERE");
                break;

            case threadItem::play:
                // Begun before the change, so that choosing a thread is an undo step of its own.
                // The parameter takes the zero-based slot.
                hub.undoManager.beginNewTransaction (HistoryPanel::name ("THREAD  " + n));
                setWithGesture (hub, param::thread, (float) s);
                break;

            case threadItem::clear:
                // Read again: the slot may have changed while the menu was open.
                if (soundIn (hub, s) != nullptr || hub.missingFiles[(size_t) s].isNotEmpty())
                    hub.swapThread (s, {}, "THREAD " + n + "  EMPTY");

                editor->say ("THREAD " + n + "  |  EMPTY  |  UNDO BRINGS IT BACK");
                break;

            default:
                break;
        }
    };
}

void VeskTolvaneEditor::showThreadMenu (int which)
{
    // A negative number skips the menu and opens the chooser: -1 is slot 0 and -5 is slot 4. The
    // shift by one is needed because slot 0 has no negative of its own.
    if (which < 0)
    {
        const int slot = juce::jlimit (0, numSlots - 1, -which - 1);
        openSoundChooser (slot, startFolderFor (audioProcessor, slot));
        return;
    }

    const auto context = threadMenuContext (which);
    buildThreadMenu (context).showMenuAsync (juce::PopupMenu::Options(), threadMenuResult (context));
}

//==============================================================================
void VeskTolvaneEditor::openSoundChooser (int slot, const juce::String& startFolder)
{
    slot = juce::jlimit (0, numSlots - 1, slot);
    // The folder comes from stored paths and may be empty, relative or gone, so it is tested here
    // for all callers.
    const auto start = isExistingFolder (startFolder) ? juce::File (startFolder)
                                                      : juce::File::getSpecialLocation (juce::File::userMusicDirectory);

    const auto title = "A sound for thread " + threadNumber (slot);
    // Held by the editor because the dialog runs after this method returns and needs the chooser
    // alive. Opening another one replaces it.
    fileChooser = std::make_unique<juce::FileChooser> (title, start, soundPatterns, true);
    auto answer = soundChooserResult (slot);

    // When this callback is set it stands in for the dialog and receives the same answer function,
    // so loading takes the same path either way.
    if (showSoundChooser)
    {
        showSoundChooser (*fileChooser, title, start, std::move (answer));
        return;
    }

    // A cancelled dialog gives an empty file, which soundChooserResult ignores.
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [done = std::move (answer)] (const juce::FileChooser& chooser) { done (chooser.getResult()); });
}

std::function<void (const juce::File&)> VeskTolvaneEditor::soundChooserResult (int slot)
{
    // The slot is fixed when the chooser opens, so a later change of the thread played does not
    // redirect the file.
    return [safe = juce::Component::SafePointer<VeskTolvaneEditor> (this), slot] (const juce::File& file)
    {
        auto* editor = safe.getComponent();
        if (editor == nullptr || file == juce::File())
            return;

        vesk::tolvane::loadThreadToPlay (editor->audioProcessor, file, slot,
                                         [editor] (const juce::String& line) { editor->say (line); },
                                         vesk::tolvane::UnreadableSound::say);
    };
}

//==============================================================================
juce::String VeskTolvaneEditor::dropsReadout() const
{
    const auto now = juce::Time::getMillisecondCounter();
    // A block 399 ms old is fresh, one 400 ms old is not.
    const bool fresh = now - audioProcessor.lastBlockMs.load (std::memory_order_relaxed) < heardFreshMs;

    // Freshness is settled once, so that all rows come from the same side: the heard values or the
    // raw parameters. Relaxed loads are enough, since each number is only shown and orders no
    // other data.
    const auto heard = [this, fresh] (int row)
    {
        return fresh ? audioProcessor.heardValues[(size_t) row].load (std::memory_order_relaxed)
                     : audioProcessor.raw[(size_t) row]->load (std::memory_order_relaxed);
    };

    // The key of the kept text. Whatever the text below depends on must be in here, or a change of
    // it would go on showing the old text.
    vesk::tolvane::editor::PaintCaches::ReadoutValues values;
    values.source = juce::roundToInt (heard (param::source));
    values.thread = heard (param::thread);
    values.seconds = display.seconds;
    values.size = heard (param::size);
    values.density = heard (param::density);
    values.grid = heard (param::grid);

    // An empty string means nothing is kept for these values; a built text is never empty.
    if (auto kept = paintCaches.readoutFor (values); kept.isNotEmpty())
        return kept;

    juce::String text;

    if (values.source == 1)
    {
        text << "LIVE  |  THE LAST 8 S OF THE INPUT";
    }
    else
    {
        const auto* threadParameter = audioProcessor.params[(size_t) param::thread];
        // getText expects a normalised value, so the plain one is converted back first; 8 is the
        // longest text asked for.
        text << "THREAD " << threadParameter->getText (threadParameter->convertTo0to1 (values.thread), 8) << "  "
             << juce::String (values.seconds, 1) << " S";
    }

    // A size of 120.4 and a density of 12.34 read as "120 MS  12.3 / S".
    text << "     " << juce::String (juce::roundToInt (values.size)) << " MS  "
         << juce::String (values.density, 1) << " / S";

    static const juce::StringArray gridNames { "FREE", "1/32", "1/16T", "1/16", "1/8T", "1/8", "1/4" };
    // The index into the names: 3 reads "ON 1/16", while 0, FREE, adds nothing. StringArray
    // returns an empty string for an index past its end.
    const int g = juce::roundToInt (values.grid);

    if (g >= 1)
        text << "  ON " << gridNames[g];

    paintCaches.keepReadout (values, text);
    return text;
}
