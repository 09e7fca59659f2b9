#include "ui/MapView.h"

#include "engine/Engine.h"
#include "files/DocumentText.h"
#include "files/FileSave.h"
#include "files/KeptPath.h"
#include "files/UpperCase.h"
#include "processor/ThreadLoadToPlay.h"
#include "processor/VeskTolvaneProcessor.h"
#include "ui/PopupClick.h"

#include <algorithm>
#include <cmath>

namespace vesk::tolvane::ui
{
namespace
{
constexpr float plotX = 14.0f;
constexpr float plotY = 32.0f;

float plotWidth (const juce::Component& c) noexcept  { return (float) std::max (c.getWidth() - 28, 0); }
float plotHeight (const juce::Component& c) noexcept { return (float) std::max (c.getHeight() - 54, 0); }
}

MapView::MapView (VeskTolvaneProcessor& owner) : processor (&owner)
{
    folderButton.getProperties().set ("style", "pill");
    folderButton.setTooltip ("FOLDER: the folder of sounds the MAP lays out (and its folders inside, up to 3000 sounds). "
                             "Kept with the song");
    folderButton.onClick = [this] { chooseFolder(); };
    addAndMakeVisible (folderButton);

    recButton.getProperties().set ("style", "pill");
    recButton.setClickingTogglesState (true);
    recButton.setTooltip ("REC: on, everything you hear while you drag across the MAP is recorded; let go and the take "
                          "becomes the INTO thread (kept in Music / Quendral / VESK TOLVANE / Takes; UNDO takes it back)");
    recButton.onClick = [this]
    {
        recArmed = recButton.getToggleState();
        repaint();
    };
    addAndMakeVisible (recButton);
}

MapView::~MapView()
{
    // A chooser still open must not answer into a view being torn down.
    fileChooser.reset();
    stopTimer();
    silence();
}

//==============================================================================
juce::Point<float> MapView::toMap (juce::Point<float> position) const noexcept
{
    const float pw = plotWidth (*this);
    const float ph = plotHeight (*this);
    const float x = pw > 0.0f ? (position.x - plotX) / pw : 0.0f;
    const float y = ph > 0.0f ? (plotY + ph - position.y) / ph : 0.0f;
    return { juce::jlimit (0.0f, 1.0f, x), juce::jlimit (0.0f, 1.0f, y) };
}

juce::Point<float> MapView::toScreen (float x, float y) const noexcept
{
    const float pw = plotWidth (*this);
    const float ph = plotHeight (*this);
    return { plotX + x * pw, plotY + ph - y * ph };
}

bool MapView::inPressArea (juce::Point<float> p) const noexcept
{
    return p.x >= 6.0f && p.x < (float) (getWidth() - 6) && p.y >= 24.0f && p.y < (float) (getHeight() - 14);
}

int MapView::chipAt (juce::Point<float> p) const noexcept
{
    if (p.y < 6.0f || p.y >= 24.0f)
        return -1;

    for (int k = 0; k < numChips; ++k)
    {
        const float left = (float) (getWidth() - 238 + 20 * k);

        if (p.x >= left && p.x < left + 18.0f)
            return k;
    }

    return -1;
}

int MapView::stoneAt (juce::Point<float> position) const
{
    if (stones.empty())
        return -1;

    // Nearest on the plane, not in pixels: the plot is not square.
    const auto onMap = toMap (position);
    const auto nearest = processor->map.nearestN (onMap.x, onMap.y, 1);

    if (nearest.empty() || nearest.front() < 0 || nearest.front() >= (int) stones.size())
        return -1;

    const int index = nearest.front();
    const auto& stone = stones[(size_t) index];
    return toScreen (stone.x, stone.y).getDistanceFrom (position) < catchRadius ? index : -1;
}

juce::String MapView::stoneName (int index) const
{
    if (index < 0 || index >= (int) stones.size())
        return {};

    return upperCase (stones[(size_t) index].file.getFileNameWithoutExtension());
}

void MapView::say (const juce::String& text) const
{
    if (onSay)
        onSay (text);
}

//==============================================================================
void MapView::hear (juce::Point<float> position)
{
    const auto onMap = toMap (position);
    processor->map.preload (processor->map.nearestN (onMap.x, onMap.y, 8));

    const int s = stoneAt (position);

    if (s >= 0 && s != heardStone)
    {
        heardStone = s;
        processor->audition (s);

        if (onSay && s < (int) stones.size())
        {
            const auto thread = juce::String (targetThread + 1);
            say ("MAP  |  " + stoneName (s)
                 + (recArmed ? "  |  RECORDING INTO THREAD " + thread : "  |  DOUBLE-CLICK: ON THREAD " + thread));
        }
    }

    trail.push_back (onMap);

    while ((int) trail.size() > maxTrail)
        trail.pop_front();
}

void MapView::mouseMove (const juce::MouseEvent& e)
{
    const int s = stoneAt (e.position);

    if (s == hoverStone)
        return;

    hoverStone = s;

    if (s >= 0)
    {
        // The stone and its five nearest neighbours start loading, so a drag from here sounds at once.
        const auto& stone = stones[(size_t) s];
        processor->map.preload (processor->map.nearestN (stone.x, stone.y, 6));
    }

    repaint();
}

void MapView::mouseExit (const juce::MouseEvent&)
{
    hoverStone = -1;
    repaint();
}

void MapView::mouseDown (const juce::MouseEvent& e)
{
    if (isPopupClick (e))
        return;

    if (const int chip = chipAt (e.position); chip >= 0)
    {
        targetThread = chip;
        repaint();
        return;
    }

    if (! inPressArea (e.position))
        return;

    dragging = true;
    heardStone = -1;
    trail.clear();

    // A new drag hears the stone under it even when it is the one the last drag
    // ended on (a recording drag's release leaves that stone playing on).
    processor->auditionStone = -1;

    // Over an empty map there is nothing to record; the drag still runs.
    if (recArmed && ! stones.empty())
    {
        processor->startRecording (targetThread, false);
        recording = true;
    }

    hear (e.position);
}

void MapView::mouseDrag (const juce::MouseEvent& e)
{
    if (dragging)
        hear (e.position);
}

void MapView::mouseUp (const juce::MouseEvent&)
{
    if (! dragging)
        return;

    dragging = false;

    if (recording)
    {
        // The take is finished by the processor; the last stone plays on to its end.
        recording = false;
        processor->engine.recordCommand.exchange (Engine::recordStop);
    }
    else
    {
        processor->audition (-1);
    }

    heardStone = -1;
}

void MapView::mouseDoubleClick (const juce::MouseEvent& e)
{
    // A double popup click belongs to the editor's menus, like a single one.
    if (isPopupClick (e))
        return;

    const int s = stoneAt (e.position);

    if (s < 0 || recArmed)
        return;

    if (! loadThreadToPlay (*processor, stones[(size_t) s].file, targetThread, onSay, UnreadableSound::passOver))
        return;

    if (const int next = processor->firstEmptyThread(); next >= 0)
    {
        targetThread = next;
        repaint();
    }
}

//==============================================================================
void MapView::silence()
{
    processor->auditionStone = -1;
    processor->pendingAudition = -1;
    processor->putAudition ({}); // the engine fades the audition out
}

void MapView::visibilityChanged()
{
    if (isVisible())
    {
        startTimer (timerMs);
        return;
    }

    stopTimer();
    silence();
}

void MapView::timerCallback()
{
    auto& map = processor->map;

    // A sound asked for while it was loading: install it once the map has it.
    if (processor->pendingAudition >= 0)
    {
        std::shared_ptr<const Sample> sound;
        {
            const juce::ScopedLock sl (map.lock);
            const auto cached = map.cache.find (processor->pendingAudition);

            if (cached != map.cache.end())
                sound = cached->second;
        }

        // Installed only once the map's lock is let go: the two locks are never held together.
        if (sound != nullptr)
        {
            processor->putAudition (std::move (sound));
            processor->pendingAudition = -1;
        }
    }

    // A folder that was missing (a disk mounted late, a folder put back) is
    // mapped as soon as it is there again.
    if (map.folderMissing() && map.folder.isDirectory())
    {
        map.setFolder (map.folder);
        stoneCount = -1;
    }

    {
        const juce::ScopedLock sl (map.lock);

        if ((int) map.stones.size() != stoneCount || ! map.ready.load())
        {
            stones = map.stones;
            stoneCount = (int) stones.size();
        }
    }

    // Once a scan has ended, the sounds it left out are said, with why.
    if (map.ready.load() && passedOverSaidFor != map.generation.load())
    {
        passedOverSaidFor = map.generation.load();

        if (const int n = map.passedOver.load(); n > 0)
            say ("MAP  |  " + juce::String (n) + (n == 1 ? " SOUND" : " SOUNDS") + " PASSED OVER  |  A SESSION CANNOT KEEP "
                 + (n == 1 ? "ITS NAME: RENAME IT" : "THEIR NAMES: RENAME THEM"));
    }

    if (recButton.getToggleState() != recArmed)
        recButton.setToggleState (recArmed, juce::dontSendNotification);

    if (! dragging && ! trail.empty())
        trail.pop_front();

    repaint();
}

void MapView::resized()
{
    const int r = std::max (getWidth() - 16, 0);
    folderButton.setBounds (r - 56, 6, 64, 18);
    recButton.setBounds (r - 110, 6, 48, 18);
}

//==============================================================================
juce::File MapView::chooserStart (const juce::File& folder)
{
    // A missing folder is looked for where it was: the nearest folder above it
    // that is still there (a mount point, the folder it was renamed in).
    if (folder.getFullPathName().isNotEmpty())
        for (auto place = folder; ! place.isRoot(); place = place.getParentDirectory())
            if (place.isDirectory())
                return place;

    return juce::File::getSpecialLocation (juce::File::userMusicDirectory);
}

void MapView::chooseFolder()
{
    const auto start = chooserStart (processor->map.folder);

    fileChooser = std::make_unique<juce::FileChooser> ("A folder of sounds for the MAP", start, juce::String());

    FolderAnswer done = [safe = juce::Component::SafePointer<MapView> (this)] (const juce::File& chosen)
    {
        if (safe != nullptr && chosen.getFullPathName().isNotEmpty())
            safe->takeFolder (chosen);
    };

    if (showChooser)
    {
        showChooser (*fileChooser, start, std::move (done));
        return;
    }

    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                              [answer = std::move (done)] (const juce::FileChooser& chooser) { answer (chooser.getResult()); });
}

void MapView::takeFolder (const juce::File& folder)
{
    // A folder a saved session could not name again is not taken: the map and
    // the folder it remembers stay as they were.
    if (! pathIsKept (folder))
    {
        say ("MAP  |  " + upperCase (shownFile (folder).getFileName()) + "  |  NOT TAKEN  |  " + whyPathIsNotKept (folder));
        return;
    }

    processor->map.setFolder (folder);

    // Remembered for the next run. When the product folder cannot be made the map
    // still holds the folder until the program ends.
    const auto remembered = settingsFile();

    const auto path = folder.getFullPathName();
    saveWholeFile (remembered, path.toRawUTF8(), path.getNumBytesAsUTF8());

    stoneCount = -1;
    say ("MAP  |  " + upperCase (folder.getFileName()) + "  |  LISTENING TO EVERY SOUND IN IT ...");
}
}
