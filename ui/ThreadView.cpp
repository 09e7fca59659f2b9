/*
 * Turns mouse, wheel and file-drop input on the thread picture into parameter changes and sound
 * loads. zoneAt decides what lies under the pointer; mouseDown stores that zone and the starting
 * values, mouseDrag works from them, and mouseUp closes the host gestures. Drags and wheel steps
 * write through set, which opens a gesture the first time a parameter is touched, so whoever calls
 * it must see that endGestures follows. wheelStep does that whole round at once. Hit tests use a
 * geometry made fresh from the current size and mode.
 */
#include "ui/ThreadView.h"

#include "engine/params/ParamIndex.h"
#include "engine/params/ParamTable.h"
#include "files/DocumentText.h"
#include "files/UpperCase.h"
#include "processor/ThreadLoadToPlay.h"
#include "processor/VeskTolvaneProcessor.h"
#include "ui/HistoryPanel.h"
#include "ui/PopupClick.h"

#include <algorithm>
#include <cmath>

namespace vesk::tolvane::ui
{
namespace
{
// Heard values count as current only this long after the audio block published them.
constexpr juce::uint32 heardFreshMs = 400;

// Never lets a value that is not a number through: it becomes the low end.
float clampTo (float value, float low, float high) noexcept
{
    // Every ordered comparison with a NaN is false, so the negated test catches it; value < low
    // would let it pass.
    if (! (value >= low))
        return low;

    return std::min (value, high);
}
}

ThreadView::ThreadView (VeskTolvaneProcessor& owner) : processor (&owner)
{
    setOpaque (false);
}

ThreadView::~ThreadView()
{
    // A view torn down mid-drag must not leave the host waiting for a gesture's end.
    endGestures();
}

//==============================================================================
ThreadViewGeometry ThreadView::geometry() const
{
    return { (float) getWidth(), (float) getHeight(), isLive() };
}

float ThreadView::rawValue (int row) const
{
    return processor->raw[(size_t) row]->load (std::memory_order_relaxed);
}

float ThreadView::heardValue (int row) const
{
    const auto last = processor->lastBlockMs.load (std::memory_order_relaxed);
    const auto now = juce::Time::getMillisecondCounter();

    if (now - last < heardFreshMs)
        return processor->heardValues[(size_t) row].load (std::memory_order_relaxed);

    return rawValue (row);
}

juce::Point<float> ThreadView::sunCentre() const
{
    // Tone and drive are taken as heard, so the sun, and with it the hit area in zoneAt, follows
    // what sounds and not only what is set.
    return geometry().sun (rawValue (param::colorOn) > 0.5f, heardValue (param::tone), heardValue (param::drive));
}

int ThreadView::zoneAt (juce::Point<float> position) const
{
    const auto geo = geometry();

    // The order decides overlaps: the sun wins over everything, then names and levels, and only
    // then the three bands. In LIVE mode the rows are not tested, so the same spots count as band.
    // With laneTop 40 and lanes 200, y from 40 to 240 inclusive is threads, above it wind, below
    // it ground.
    if (position.x < 2.0f || position.y < 2.0f || ! geo.inner().contains (position))
        return none;

    if (position.getDistanceFrom (sunCentre()) < ThreadViewGeometry::sunRadius)
        return sunZone;

    if (! geo.live)
    {
        for (int i = 0; i < ThreadViewGeometry::numRows; ++i)
        {
            if (geo.nameRow (i).contains (position))
                return nameZone;

            if (geo.levelHit (i).contains (position))
                return levelZone;
        }
    }

    if (position.y < geo.laneTop)
        return windZone;

    if (position.y > geo.laneTop + geo.lanes)
        return groundZone;

    return threadsZone;
}

float ThreadView::threadAtY (float y) const
{
    return geometry().threadAtY (y);
}

// Takes the value in the parameter's own units and converts it for the host. The gesture opens
// once per row, so a long drag reaches the host as one change until endGestures.
void ThreadView::set (int row, float value)
{
    auto* parameter = processor->params[(size_t) row];

    if (! openGestures.contains (row))
    {
        openGestures.add (row);
        parameter->beginChangeGesture();
    }

    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void ThreadView::endGestures()
{
    for (const auto row : openGestures)
        processor->params[(size_t) row]->endChangeGesture();

    openGestures.clear();
}

void ThreadView::wheelStep (int row, float value)
{
    // Opened before the write, so the change gets an undo step of its own, named after the
    // parameter. The value must already be in range.
    processor->undoManager.beginNewTransaction (HistoryPanel::name (upperCase (getParamSpec (row).name)));
    set (row, value);
    endGestures();

    // The parameter state writes its tree on its own timer; written now, the
    // change lands in this step and not in whichever is open by then.
    processor->state.copyState();
}

//==============================================================================
void ThreadView::mouseMove (const juce::MouseEvent& e)
{
    const int zone = zoneAt (e.position);

    if (zone != hoverZone)
    {
        hoverZone = zone;
        repaint();
    }

    switch (zone)
    {
        case threadsZone: setMouseCursor (juce::MouseCursor::CrosshairCursor); break;
        case nameZone:    setMouseCursor (juce::MouseCursor::PointingHandCursor); break;
        case windZone:
        case groundZone:
        case sunZone:
        case levelZone:   setMouseCursor (juce::MouseCursor::UpDownResizeCursor); break;
        default:          setMouseCursor (juce::MouseCursor::NormalCursor); break;
    }
}

void ThreadView::mouseExit (const juce::MouseEvent&)
{
    hoverZone = none;
    repaint();
}

void ThreadView::mouseDown (const juce::MouseEvent& e)
{
    if (isPopupClick (e))
        return; // the owner answers it with its MIDI-learn menu

    const auto geo = geometry();
    const auto at = e.position;
    dragZone = zoneAt (at);
    downPosition = at;

    // The start values are the set ones, not the heard ones, so a relative drag does not write
    // what merely sounds back into the parameter.
    switch (dragZone)
    {
        case threadsZone:
            startValue = rawValue (param::position);
            secondStartValue = rawValue (param::size);

            if (e.mods.isShiftDown() || e.mods.isAltDown())
                break; // fine moves and SIZE start from where they are; the drag decides

            // A plain press jumps: 100 px past the margin on lanes 400 wide gives a POSITION of
            // 0.25. The floor of 1 keeps the division finite on a view without width.
            set (param::position, clampTo ((at.x - ThreadViewGeometry::margin) / std::max (geo.laneWidth, 1.0f), 0.0f, 1.0f));

            if (! geo.live)
                set (param::thread, geo.threadAtY (at.y));
            break;

        case windZone:
            startValue = rawValue (param::spray);
            secondStartValue = rawValue (param::density);
            break;

        case groundZone:
            startValue = rawValue (param::pitch);
            break;

        case sunZone:
            startValue = rawValue (param::tone);
            secondStartValue = rawValue (param::drive);

            if (rawValue (param::colorOn) < 0.5f)
                set (param::colorOn, 1.0f);
            break;

        case nameZone:
            for (int i = 0; i < ThreadViewGeometry::numRows; ++i)
                if (geo.nameRow (i).contains (at))
                    pickedThread = i;

            dragZone = none; // a name opens a menu; no drag follows

            if (onThreadName != nullptr)
                onThreadName (pickedThread);
            break;

        case levelZone:
            for (int i = 0; i < ThreadViewGeometry::numRows; ++i)
                if (geo.levelHit (i).contains (at))
                    pickedThread = i;

            // Counts on the level parameters standing side by side in row order from thread1Level;
            // the other level writes do too.
            startValue = rawValue (param::thread1Level + pickedThread);
            break;

        default:
            break;
    }
}

void ThreadView::mouseDrag (const juce::MouseEvent& e)
{
    // Relies on the numeric order of the zones: a draggable zone has to lie between threadsZone
    // and levelZone, or its drag is dropped here.
    if (dragZone < threadsZone || dragZone > levelZone)
        return;

    const auto geo = geometry();
    const auto at = e.position;
    // Relative moves are measured from the press and the start value, not from the last event, so
    // clamping and rounding do not add up along the way.
    const float dx = at.x - downPosition.x;
    const float dy = at.y - downPosition.y; // below 0 is upwards
    const bool shift = e.mods.isShiftDown();
    const float f = shift ? 0.2f : 1.0f;
    const float laneWidth = std::max (geo.laneWidth, 1.0f);

    switch (dragZone)
    {
        case threadsZone:
            if (e.mods.isAltDown())
            {
                // 45 px up doubles SIZE, with SHIFT 225 px: from 100, 90 px up gives 400. Moves
                // within 2 px of the press are ignored, so a slight tremble changes nothing.
                if (std::abs (dy) > 2.0f)
                    set (param::size, clampTo (secondStartValue * std::exp2 (f * dy / -45.0f), 5.0f, 2000.0f));
                break;
            }

            if (shift)
                set (param::position, clampTo (startValue + 0.2f * dx / laneWidth, 0.0f, 1.0f));
            else
                set (param::position, clampTo ((at.x - ThreadViewGeometry::margin) / laneWidth, 0.0f, 1.0f));

            if (! geo.live)
                set (param::thread, geo.threadAtY (at.y));
            break;

        case windZone:
            if (std::abs (dx) > 2.0f)
                set (param::spray, clampTo (startValue + f * dx / laneWidth, 0.0f, 1.0f));

            // Doubles every 30 px: from 10, 60 px up gives 40. Both axes have their own 2 px dead
            // zone, so a straight pull can change one parameter alone.
            if (std::abs (dy) > 2.0f)
                set (param::density, clampTo (secondStartValue * std::exp2 (f * dy / -30.0f), 0.5f, 120.0f));
            break;

        case groundZone:
        {
            // 5 px a step, rounded to whole steps, or 30 px and unrounded with SHIFT: 12 px up
            // from 0 gives 2, with SHIFT 0.4.
            auto pitch = startValue - dy / (shift ? 30.0f : 5.0f);

            if (! shift)
                pitch = std::round (pitch);

            set (param::pitch, clampTo (pitch, -24.0f, 24.0f));
            break;
        }

        case sunZone:
        {
            // On a view too small for the sun to travel, a span of 1 keeps the sums finite.
            const float spanX = std::max (geo.sunSpanX(), 1.0f);

            if (shift)
            {
                set (param::tone, clampTo (startValue * std::exp2 (-dy / 125.0f), 200.0f, 20000.0f));
                set (param::drive, clampTo (secondStartValue + 0.2f * dx / spanX, 0.0f, 1.0f));
            }
            else
            {
                const float spanY = std::max (geo.sunSpanY(), 1.0f);
                // The sun goes to the pointer. up runs from 0 at the bottom of the travel to 1 at
                // the top, and the power below turns equal distances into equal ratios: 200 at 0,
                // 2000 halfway, 20000 at 1.
                const float up = clampTo ((ThreadViewGeometry::sunRest + geo.sunSpanY() - at.y) / spanY, 0.0f, 1.0f);
                set (param::tone, clampTo (200.0f * std::pow (100.0f, up), 200.0f, 20000.0f));
                set (param::drive, clampTo ((at.x - ThreadViewGeometry::sunRest) / spanX, 0.0f, 1.0f));
            }
            break;
        }

        case levelZone:
            // 60 px cover the whole range, 300 with SHIFT: from 0.5, 12 px up gives 0.7.
            set (param::thread1Level + pickedThread, clampTo (startValue + f * dy / -60.0f, 0.0f, 1.0f));
            break;

        default:
            break;
    }
}

void ThreadView::mouseUp (const juce::MouseEvent&)
{
    endGestures();
    dragZone = none;
}

void ThreadView::mouseDoubleClick (const juce::MouseEvent& e)
{
    switch (zoneAt (e.position))
    {
        case levelZone:
            // JUCE reports the double click after the second mouseUp has run, so this write has to
            // close its own gesture. pickedThread comes from the press just before.
            set (param::thread1Level + pickedThread, 0.8f);
            endGestures();
            break;

        case threadsZone:
        case windZone:
        case groundZone:
            // Comes before the message, which reads FREEZE back to tell the new state.
            processor->toggleFreeze();

            if (onSay != nullptr)
                onSay (rawValue (param::freeze) > 0.5f
                           ? "ESCARCHA  |  THE DEW FREEZES ON THE THREAD (DOUBLE-CLICK OR ESC TO THAW)"
                           : "ESCARCHA  |  THAWED  |  THE THREAD MOVES AGAIN");
            break;

        default:
            break;
    }
}

void ThreadView::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // A sideways scroll carries no step up or down; taken as one, it would lower PITCH.
    if (wheel.deltaY == 0.0f || ! std::isfinite (wheel.deltaY))
        return;

    const float d = wheel.deltaY * (e.mods.isShiftDown() ? 0.25f : 1.0f);

    switch (zoneAt (e.position))
    {
        case threadsZone:
            wheelStep (param::size, clampTo (rawValue (param::size) * std::exp2 (2.0f * d), 5.0f, 2000.0f));
            break;

        case windZone:
            wheelStep (param::density, clampTo (rawValue (param::density) * std::exp2 (2.0f * d), 0.5f, 120.0f));
            break;

        case groundZone:
            // Only the sign of d counts, so each event moves one whole step and SHIFT makes no
            // difference.
            wheelStep (param::pitch, clampTo (rawValue (param::pitch) + (d > 0.0f ? 1.0f : -1.0f), -24.0f, 24.0f));
            break;

        case sunZone:
            wheelStep (param::resonance, clampTo (rawValue (param::resonance) + 0.25f * d, 0.0f, 1.0f));
            break;

        case levelZone:
        {
            const auto geo = geometry();

            // A wheel turn has no press before it, so the row is looked up here instead of taken
            // from the last pickedThread.
            for (int i = 0; i < ThreadViewGeometry::numRows; ++i)
                if (geo.levelHit (i).contains (e.position))
                    pickedThread = i;

            const int row = param::thread1Level + pickedThread;
            wheelStep (row, clampTo (rawValue (row) + 0.25f * d, 0.0f, 1.0f));
            break;
        }

        default:
            break;
    }
}

//==============================================================================
bool ThreadView::isInterestedInFileDrag (const juce::StringArray& files)
{
    for (const auto& path : files)
        if (isSoundFile (juce::File (path)))
            return true;

    return false;
}

bool ThreadView::isSoundFile (const juce::File& file)
{
    // Read as shown: the framework's own reading of a name in bytes that are no
    // UTF-8 (another system's Latin-1) can miss its extension.
    return shownFile (file).hasFileExtension (soundExtensions);
}

void ThreadView::fileDragEnter (const juce::StringArray&, int, int)
{
    dragOver = true;
    repaint();
}

void ThreadView::fileDragExit (const juce::StringArray&)
{
    dragOver = false;
    repaint();
}

void ThreadView::filesDropped (const juce::StringArray& files, int, int y)
{
    dragOver = false;

    // The row under the drop takes the first sound, in LIVE mode too.
    int slot = juce::jlimit (0, ThreadViewGeometry::numRows - 1,
                             (int) std::nearbyint (geometry().threadAtY ((float) y)));
    int loaded = 0;

    for (const auto& path : files)
    {
        const juce::File file (path);

        if (! isSoundFile (file))
            continue;

        // The first sound takes the row it was dropped on, with no test whether that is filled.
        // Later ones ask for an empty thread each time, since the load before may have taken one.
        // A file whose load returns false does not count, so if the first fails, the next still
        // goes to the dropped row.
        if (loaded > 0)
        {
            slot = processor->firstEmptyThread();

            if (slot < 0)
                break; // every thread holds a sound: the rest stay out
        }

        if (loadThreadToPlay (*processor, file, slot, onSay, UnreadableSound::passOver))
            ++loaded;
    }

    repaint();
}

//==============================================================================
juce::String ThreadView::hintOf (int zone)
{
    switch (zone)
    {
        case threadsZone:
            return juce::CharPointer_UTF8 ("THE THREADS  \xc2\xb7  SIDEWAYS: POSITION  \xc2\xb7  UP / DOWN: THREAD  \xc2\xb7  "
                                           "ALT UP / DOWN: SIZE  \xc2\xb7  DOUBLE-CLICK: ESCARCHA");
        case windZone:
            return juce::CharPointer_UTF8 ("THE WIND  \xc2\xb7  SIDEWAYS: SPRAY  \xc2\xb7  UP: DENSITY");
        case groundZone:
            return juce::CharPointer_UTF8 ("THE GROUND  \xc2\xb7  UP AND DOWN: PITCH (SHIFT: FREE)");
        case sunZone:
            return juce::CharPointer_UTF8 ("THE SUN  \xc2\xb7  UP / DOWN: TONE  \xc2\xb7  SIDEWAYS: DRIVE  \xc2\xb7  "
                                           "WHEEL: RESONANCE  (COLOR COMES ON)");
        case nameZone:
            return juce::CharPointer_UTF8 ("A THREAD  \xc2\xb7  CLICK: LOAD A SOUND, RECORD, REZUV, CLEAR  \xc2\xb7  "
                                           "OR DROP A FILE ON IT");
        case levelZone:
            return juce::CharPointer_UTF8 ("THAT THREAD'S LEVEL  \xc2\xb7  UP AND DOWN  \xc2\xb7  DOUBLE-CLICK: 80 %");
        default:
            return {};
    }
}

juce::String ThreadView::labelText (int row) const
{
    const auto number = juce::String (row + 1);

    // The first match wins: recording into this row, then its sample, then the path of a missing
    // file, then the invitation. A recordSlot that is neither armed nor running falls through to
    // the rest.
    if (processor->recordSlot == row)
    {
        if (display.recordState == Engine::recordArmed)
            return number + "  REC  WAITING FOR SOUND";

        if (display.recordState == Engine::recordRunning)
            return number + "  REC  " + juce::String (display.recordSeconds, 1) + " S";
    }

    if (const auto& sample = samples[(size_t) row]; sample != nullptr)
        return number + "  " + upperCase (sample->name);

    // Cuts at the last slash of either kind, so a path written on another system also shrinks to
    // its file name: C:\Sounds\rain.wav and /sounds/rain.wav both end as RAIN.WAV.
    if (const auto& missing = processor->missingFiles[(size_t) row]; missing.isNotEmpty())
        return number + "  MISSING: "
             + upperCase (missing.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false));

    return number + "  +  DROP A SOUND OR CLICK";
}
}
