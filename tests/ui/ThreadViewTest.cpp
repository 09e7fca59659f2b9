/*
 * Drives a thread view over a real processor with made-up mouse, wheel and file-drop calls, then
 * checks what reached the parameters, the undo history, the status line and the picture. The base
 * fixture fixes the view at one size, and its helpers turn rows and fractions into points through
 * the same geometry type, so a test aims at a thread and not at a bare pixel. Input goes into the
 * view, the view writes to the processor, and the tests read the result back from the processor's
 * plain values or its thread slots. What the view only displays is set straight on its public
 * fields, with no audio running. The painting tests build on the same fixture and run once for
 * each skin they are given.
 */
#include "ui/ThreadView.h"

#include "engine/params/ParamIndex.h"
#include "engine/params/ParamTable.h"
#include "processor/VeskTolvaneProcessor.h"
#include "tests/support/RawNames.h"
#include "tests/support/ScratchFolder.h"
#include "tests/ui/support/BothSkins.h"
#include "tests/ui/support/ComponentTester.h"
#include "tests/ui/support/LinesFit.h"
#include "tests/ui/support/SineSample.h"
#include "ui/HistoryPanel.h"
#include "ui/Legible.h"
#include "ui/Skin.h"
#include "ui/ThreadViewGeometry.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace
{
namespace thread_view_test
{
namespace
{
namespace param = vesk::tolvane::param;
using vesk::tolvane::Sample;
using vesk::tolvane::Skin;
using vesk::tolvane::ui::ThreadView;
using vesk::tolvane::ui::ThreadViewGeometry;
using namespace vesk::test;

// The left button is put into each set of modifiers because these stand for a drag in progress,
// not for keys held over an idle pointer.
juce::ModifierKeys keys (int flags) { return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | flags); }
const juce::ModifierKeys shift = keys (juce::ModifierKeys::shiftModifier);
const juce::ModifierKeys alt = keys (juce::ModifierKeys::altModifier);
const juce::ModifierKeys shiftAlt = keys (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::altModifier);

// Counts the change gestures a parameter sees begin and end.
struct GestureCount : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override {}
    // A gesture that is opened twice or never closed shows up as two counts that differ, or as a
    // count above one.
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begun : ended); }
    int begun = 0, ended = 0;
};

// The view at the editor's size, 576 x 262, over a fresh processor.
class ThreadViewTest : public ::testing::Test
{
protected:
    // hasSource is set by hand, so the view behaves as one with a sound although no thread is
    // filled. Tests that need a real sound add it themselves.
    ThreadViewTest()
    {
        view.setSize (576, 262);
        view.display.hasSource = true;
    }

    // The folder is made only by tests that write files. For the others there is nothing to delete
    // and the call does no harm.
    ~ThreadViewTest() override { folder.deleteRecursively(); }

    // Gives the parameter in its own units (semitones, Hz, a level from 0 to 1), not the host's
    // normalised 0 to 1, so it can be compared with the numbers a test passes to setRaw.
    float raw (int row) const { return processor->raw[(size_t) row]->load(); }

    void setRaw (int row, float plain)
    {
        // The host-facing setter takes 0 to 1, so the plain value is converted first. The trip
        // there and back through floats is why many checks compare with a tolerance.
        auto* parameter = processor->params[(size_t) row];
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    }

    // Worked out anew on each call because the layout depends on live mode, which tests switch
    // midway. The size is written in, so the result no longer fits the view once a test has called
    // setSize.
    ThreadViewGeometry geo() const { return { 576.0f, 262.0f, view.display.live == 1 }; }

    // A point on row i's thread at fraction p.
    juce::Point<float> onRow (int row, float p) const { return { geo().xAt (p), geo().yAt (row, p) }; }

    void wheel (juce::Point<float> at, float deltaY, juce::ModifierKeys mods = {})
    {
        // The braces zero every field, so a wheel step made here has no sideways part, is not
        // reversed and is not inertial.
        juce::MouseWheelDetails details {};
        details.deltaY = deltaY;
        view.mouseWheelMove (mouse::event (view, at, mods, at), details);
    }

    juce::File sound (const juce::String& name)
    {
        // Creating a folder that already exists succeeds, so a test may ask for several sounds in
        // a row.
        folder.createDirectory();
        const auto file = folder.getChildFile (name);
        // The file stream is handed over as a plain OutputStream pointer, the type the format's
        // writer takes.
        std::unique_ptr<juce::OutputStream> stream (file.createOutputStream().release());
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), 44100.0, 1, 16, {}, 0));
        EXPECT_NE (writer, nullptr);
        stream.release(); // the writer owns it now
        // 4410 samples at 44.1 kHz make a tenth of a second, enough for a readable file that loads
        // quickly.
        juce::AudioBuffer<float> audio (1, 4410);
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (0, i, 0.5f * std::sin (0.03f * (float) i));
        // The WAV header gets its final length when the writer is destroyed. That happens as this
        // method returns, so the file is complete before the caller drops it. The content is WAV
        // whatever extension the name carries.
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
        return file;
    }

    std::shared_ptr<const Sample> slot (int index) const
    {
        // The lock is held while the shared pointer is copied, since the slot can be exchanged by
        // others. The returned copy keeps the sample alive after the lock is gone, even if the
        // slot is refilled.
        const juce::SpinLock::ScopedLockType lock (processor->engine.threadLock);
        return processor->engine.threads[(size_t) index];
    }

    juce::StringArray steps() const
    {
        // The undo manager lists the step that undo would take back first at the front, so
        // expected lists in these tests read from newest to oldest.
        juce::StringArray labels;
        for (const auto& name : processor->undoManager.getUndoDescriptions())
            labels.add (vesk::tolvane::ui::HistoryPanel::labelOf (name));
        return labels;
    }

    // Members are destroyed in reverse order, and the view holds a reference to the processor, so
    // the processor has to be declared before it.
    std::unique_ptr<VeskTolvaneProcessor> processor = std::make_unique<VeskTolvaneProcessor>();
    ThreadView view { *processor };
    // This only picks a name that is not taken yet; nothing is created on disk until a test needs
    // the folder. Tests running side by side with different names do not share files.
    juce::File folder = vesk::test::scratchFolder()
                            .getNonexistentChildFile ("thread-view-test", "", false);
};

//==============================================================================
TEST_F (ThreadViewTest, ZonesFollowTheBandsTheRowsAndTheSun)
{
    // The cases below use bare pixel numbers that only make sense for this layout. If the layout
    // changes, the assertions stop the test here instead of letting a row of puzzling zone
    // failures follow.
    const auto g = geo();
    ASSERT_NEAR (g.laneTop, 53.6f, 1e-3f);
    ASSERT_NEAR (g.lanes, 169.248f, 1e-3f);
    ASSERT_NEAR (g.laneWidth, 536.0f, 1e-3f);

    struct Case { juce::Point<float> at; int zone; };
    // Several cases sit just either side of a border. At the same height on row 4, x = 253 is
    // still the name and x = 256 is already the thread. The lanes run from 53.6 to 53.6 + 169.248
    // = 222.848, so y = 20 is the wind and y = 240 the ground.
    const Case cases[] = {
        { { 1.0f, 100.0f }, ThreadView::none },
        { { 300.0f, 1.5f }, ThreadView::none },
        { { 574.5f, 100.0f }, ThreadView::none },
        { { 300.0f, 260.5f }, ThreadView::none },
        { { 300.0f, 20.0f }, ThreadView::windZone },
        { { 300.0f, 150.0f }, ThreadView::threadsZone },
        { { 300.0f, 240.0f }, ThreadView::groundZone },
        { { 42.0f, 42.0f }, ThreadView::sunZone },
        { { 42.0f, 62.5f }, ThreadView::sunZone },            // over thread 1's name: the sun comes first
        { { 100.0f, g.yAt (1, 0.0f) - 7.0f }, ThreadView::nameZone },
        { { 253.0f, g.yAt (4, 0.0f) - 2.0f }, ThreadView::nameZone },
        { { 256.0f, g.yAt (4, 0.0f) - 2.0f }, ThreadView::threadsZone },
        { { 565.0f, g.yAt (2, 0.0f) + 9.0f }, ThreadView::levelZone },
        { { 556.0f, g.yAt (2, 0.0f) }, ThreadView::threadsZone },
    };

    for (const auto& c : cases)
        EXPECT_EQ (view.zoneAt (c.at), c.zone) << c.at.toString();

    // LIVE has no names and no level bars.
    view.display.live = 1;
    // The very points that hit a name and a level bar above now belong to the threads, so a press
    // there moves the position.
    EXPECT_EQ (view.zoneAt ({ 100.0f, g.yAt (1, 0.0f) - 7.0f }), ThreadView::threadsZone);
    EXPECT_EQ (view.zoneAt ({ 565.0f, g.yAt (2, 0.0f) + 9.0f }), ThreadView::threadsZone);
}

TEST_F (ThreadViewTest, TheSunSitsInItsCornerUntilColorComesOn)
{
    setRaw (param::tone, 2000.0f);
    setRaw (param::drive, 0.25f);
    // Tone and drive already have values that would move the sun, yet it stays in the corner while
    // COLOR is off.
    EXPECT_EQ (view.sunCentre(), juce::Point<float> (42.0f, 42.0f));

    // No block has played, so the knobs' own values count as heard.
    setRaw (param::colorOn, 1.0f);
    // With drive at 0.25 and tone halfway up its logarithmic range, the sun stands at x = 42 + 123
    // = 165 and y = 42 + 100 = 142.
    const auto centre = view.sunCentre();
    EXPECT_NEAR (centre.x, 42.0f + 0.25f * 492.0f, 1e-3f);
    EXPECT_NEAR (centre.y, 42.0f + 0.5f * 200.0f, 1e-3f); // 2 kHz is one of TONE's two decades up

    setRaw (param::tone, 150000.0f); // held to the range by the parameter
    // The highest tone puts the sun at the top of its travel, so a higher tone means a smaller y.
    EXPECT_NEAR (view.sunCentre().y, 42.0f, 1e-3f);
}

TEST_F (ThreadViewTest, ThreadAtYReachesEachWholeRowAtItsOwnHeight)
{
    // The inverse of the row layout: a thread's resting height is 0.55 of the way down its lane,
    // so that height gives the whole row number and points between two rows give fractions.
    const auto g = geo();
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR (view.threadAtY (g.laneTop + ((float) i + 0.55f) * g.laneH), (float) i, 1e-4f);

    // Above the first row and below the last, the answer is held to 0 and 4, so a pointer far
    // outside still gives a valid thread.
    EXPECT_EQ (view.threadAtY (0.0f), 0.0f);
    EXPECT_EQ (view.threadAtY (1000.0f), 4.0f);
}

//==============================================================================
TEST_F (ThreadViewTest, PressingTheThreadsJumpsThereUnlessShiftOrAltIsHeld)
{
    // x = 20 + 0.75 x 536 = 422 stands for position 0.75, and 3.55 lanes down is the resting
    // height of row 3, counted from 0.
    const auto target = juce::Point<float> (20.0f + 0.75f * 536.0f, geo().laneTop + 3.55f * geo().laneH);

    for (const auto mods : { shift, alt })
    {
        // A held modifier means the drag will be relative, so the press itself must leave the
        // starting values, position 0.35 and thread 0, as they are.
        view.mouseDown (mouse::event (view, target, mods, target));
        view.mouseUp (mouse::event (view, target, mods, target));
        EXPECT_NEAR (raw (param::position), 0.35f, 1e-4f);
        EXPECT_NEAR (raw (param::thread), 0.0f, 1e-4f);
    }

    mouse::click (view, target);
    EXPECT_NEAR (raw (param::position), 0.75f, 1e-4f);
    EXPECT_NEAR (raw (param::thread), 3.0f, 1e-3f);

    // A popup click is the owner's.
    const auto elsewhere = onRow (1, 0.2f);
    mouse::click (view, elsewhere, mouse::right());
    mouse::click (view, elsewhere, mouse::ctrlLeft());
    EXPECT_NEAR (raw (param::position), 0.75f, 1e-4f);
}

TEST_F (ThreadViewTest, DraggingTheThreadsMovesPositionAndThreadAndAltMovesSizeOnly)
{
    const auto from = onRow (2, 0.5f);

    mouse::press (view, from, shift);
    mouse::drag (view, from, from.translated (100.0f, 0.0f), shift);
    // With shift the pointer counts a fifth: 100 px of the 536 px lane is 0.187, a fifth of that
    // is 0.037, so position goes from 0.35 to about 0.387.
    EXPECT_NEAR (raw (param::position), 0.35f + 0.2f * 100.0f / 536.0f, 1e-4f);
    mouse::release (view, from, from, shift);

    setRaw (param::size, 100.0f);
    // SIZE shares the vertical direction with THREAD, so the value is kept to prove that an alt
    // drag leaves the thread alone.
    const float threadBefore = raw (param::thread);
    mouse::press (view, from, alt);
    mouse::drag (view, from, from.translated (30.0f, -2.0f), alt);
    EXPECT_NEAR (raw (param::size), 100.0f, 1e-3f) << "2 px is not yet a move";
    // 45 px up doubles SIZE. The distance is counted from the press, not from where the two-pixel
    // threshold was passed, so 45 px gives exactly 200. The 30 px sideways play no part.
    mouse::drag (view, from, from.translated (30.0f, -45.0f), alt);
    EXPECT_NEAR (raw (param::size), 200.0f, 0.05f);
    EXPECT_EQ (raw (param::thread), threadBefore);
    mouse::release (view, from, from, alt);

    setRaw (param::size, 100.0f);
    mouse::press (view, from, shiftAlt);
    // Shift makes the alt drag five times finer, so doubling takes 5 x 45 = 225 px.
    mouse::drag (view, from, from.translated (0.0f, -225.0f), shiftAlt);
    EXPECT_NEAR (raw (param::size), 200.0f, 0.05f);
    // 3000 px down would halve SIZE more than thirteen times, far below the range, so it stops at
    // the lowest value, 5.
    mouse::drag (view, from, from.translated (0.0f, 3000.0f), shiftAlt);
    EXPECT_NEAR (raw (param::size), 5.0f, 1e-3f);
    mouse::release (view, from, from, shiftAlt);

    // The zone stays the press's, wherever the pointer goes.
    mouse::press (view, from);
    // This point lies right of the view and at the height of the wind band. The drag still sets
    // position and thread, each held to the end of its range.
    mouse::drag (view, from, { 700.0f, 5.0f });
    EXPECT_NEAR (raw (param::position), 1.0f, 1e-4f);
    EXPECT_NEAR (raw (param::thread), 0.0f, 1e-4f);
    mouse::release (view, from, { 700.0f, 5.0f });
}

TEST_F (ThreadViewTest, TheGroundMovesPitchByWholeSemitonesAndFreelyWithShift)
{
    const juce::Point<float> from (300.0f, 240.0f);

    mouse::press (view, from);
    // 5 px make a semitone, so 10 px up gives 2. The value is rounded after the whole distance is
    // converted, so small moves are not lost one by one.
    mouse::drag (view, from, from.translated (0.0f, -10.0f));
    EXPECT_FLOAT_EQ (raw (param::pitch), 2.0f);
    mouse::drag (view, from, from.translated (0.0f, -12.0f));
    EXPECT_FLOAT_EQ (raw (param::pitch), 2.0f) << "2.4 rounds to 2";
    // 1000 px would be 200 semitones; the range ends at 24.
    mouse::drag (view, from, from.translated (0.0f, -1000.0f));
    EXPECT_FLOAT_EQ (raw (param::pitch), 24.0f);
    mouse::release (view, from, from);

    setRaw (param::pitch, 0.0f);
    mouse::press (view, from, shift);
    // With shift a semitone takes 30 px and nothing is rounded, so 10 px gives a third of a
    // semitone.
    mouse::drag (view, from, from.translated (0.0f, -10.0f), shift);
    EXPECT_NEAR (raw (param::pitch), 1.0f / 3.0f, 1e-3f);
    mouse::drag (view, from, from.translated (0.0f, 2000.0f), shift);
    EXPECT_FLOAT_EQ (raw (param::pitch), -24.0f);
    mouse::release (view, from, from, shift);
}

TEST_F (ThreadViewTest, TheWindMovesSpraySidewaysAndDensityUpPastTwoPixels)
{
    setRaw (param::spray, 0.1f);
    setRaw (param::density, 10.0f);
    const juce::Point<float> from (300.0f, 30.0f);

    mouse::press (view, from);
    // A move of two pixels in each direction is still taken as an unsteady click and changes
    // neither value.
    mouse::drag (view, from, from.translated (2.0f, -2.0f));
    EXPECT_NEAR (raw (param::spray), 0.1f, 1e-5f);
    EXPECT_NEAR (raw (param::density), 10.0f, 1e-4f);
    // Once past the threshold the whole distance counts: 53.6 of 536 px adds 0.1 to spray, and 30
    // px up doubles density from 10 to 20. One drag moves both parameters.
    mouse::drag (view, from, from.translated (53.6f, -30.0f));
    EXPECT_NEAR (raw (param::spray), 0.2f, 1e-4f);
    EXPECT_NEAR (raw (param::density), 20.0f, 0.01f);
    mouse::release (view, from, from);
}

TEST_F (ThreadViewTest, PressingTheSunTurnsColorOnAndTheSunFollowsThePointer)
{
    ASSERT_LT (raw (param::colorOn), 0.5f);
    const juce::Point<float> sun (42.0f, 42.0f);

    // COLOR comes on with the press, before any movement, because the sun can only leave its
    // corner once COLOR is on.
    mouse::press (view, sun);
    EXPECT_FLOAT_EQ (raw (param::colorOn), 1.0f);

    // Without shift: 42 + drive x 492 across, 42 + (1 - t) x 200 down.
    mouse::drag (view, sun, { 42.0f + 0.5f * 492.0f, 42.0f + 0.5f * 200.0f });
    EXPECT_NEAR (raw (param::drive), 0.5f, 1e-4f);
    EXPECT_NEAR (raw (param::tone), 2000.0f, 1.0f);
    mouse::release (view, sun, sun);
    // The way back: the centre worked out from the new drive lies where the pointer left it, so
    // the sun does not jump when it is let go.
    EXPECT_NEAR (view.sunCentre().x, 42.0f + 0.5f * 492.0f, 0.01f);

    // With shift: 125 px up doubles TONE, sideways moves DRIVE a fifth as fast.
    const auto centre = view.sunCentre();
    mouse::press (view, centre, shift);
    // 49.2 px is a tenth of the 492 px travel, and a fifth of that adds 0.02 to drive, giving
    // 0.52. Here the motion is relative to the values at the press, so the sun does not stay under
    // the pointer.
    mouse::drag (view, centre, centre.translated (49.2f, -125.0f), shift);
    EXPECT_NEAR (raw (param::tone), 4000.0f, 2.0f);
    EXPECT_NEAR (raw (param::drive), 0.52f, 1e-4f);
    mouse::release (view, centre, centre, shift);
}

TEST_F (ThreadViewTest, ASunOnAViewTooSmallToTravelStillGivesFiniteValues)
{
    // At the usual width the sun travels 492 px. A view this small has no such room, and dividing
    // a pointer distance by an empty travel would give infinity or NaN.
    view.setSize (60, 50);
    setRaw (param::drive, 0.3f);
    const juce::Point<float> sun (42.0f, 42.0f);
    ASSERT_EQ (view.zoneAt (sun), ThreadView::sunZone);

    // Both ways of dragging are tried: the plain one reads the value from the pointer's place, the
    // shifted one adds to the value at the press.
    for (const auto mods : { mouse::left(), shift })
    {
        mouse::press (view, sun, mods);
        mouse::drag (view, sun, sun, mods);
        mouse::drag (view, sun, sun.translated (-5.0f, 3.0f), mods);
        mouse::release (view, sun, sun, mods);
        EXPECT_TRUE (std::isfinite (raw (param::drive)));
        EXPECT_TRUE (std::isfinite (raw (param::tone)));
    }
}

TEST_F (ThreadViewTest, ALevelBarFollowsTheDragAndADoubleClickSetsEightyPercent)
{
    const juce::Point<float> bar (565.0f, geo().yAt (3, 0.0f));
    // The five level parameters follow one another, so the row number added to thread 1's level
    // finds the row's own.
    setRaw (param::thread1Level + 3, 0.2f);

    mouse::press (view, bar);
    // The press already picks the thread; no drag is needed for it.
    EXPECT_EQ (view.pickedThread, 3);
    // 60 px cover the full level range, so 30 px up adds 0.5 to 0.2. The 300 px that follow would
    // add 5 and are held at 1.
    mouse::drag (view, bar, bar.translated (0.0f, -30.0f));
    EXPECT_NEAR (raw (param::thread1Level + 3), 0.7f, 1e-4f);
    mouse::drag (view, bar, bar.translated (0.0f, -300.0f));
    EXPECT_FLOAT_EQ (raw (param::thread1Level + 3), 1.0f);
    mouse::release (view, bar, bar);

    setRaw (param::thread1Level + 3, 0.1f);
    mouse::click (view, bar);
    mouse::doubleClick (view, bar);
    EXPECT_NEAR (raw (param::thread1Level + 3), 0.8f, 1e-4f);
    // A double click arrives on top of an ordinary click, so this checks that no gesture was left
    // open between the two.
    EXPECT_TRUE (view.openGestures.isEmpty());
    EXPECT_NEAR (raw (param::thread1Level + 2), 0.8f, 1e-4f) << "the other rows stay";
}

TEST_F (ThreadViewTest, EveryRowOfADragHasOneGestureThatTheReleaseCloses)
{
    // These listeners live on the stack while the processor belongs to the fixture and outlives
    // them, so they must be removed before the test ends. The checks between are EXPECTs, which do
    // not leave the test early and skip the removal.
    GestureCount position, thread;
    processor->params[param::position]->addListener (&position);
    processor->params[param::thread]->addListener (&thread);

    const auto from = onRow (1, 0.3f);
    mouse::press (view, from);
    // Five moves in both directions touch both parameters again and again, yet each must open its
    // gesture only once. A host writes automation between the start and the end of a gesture.
    for (int step = 1; step <= 5; ++step)
        mouse::drag (view, from, from.translated (10.0f * (float) step, 20.0f * (float) step));

    EXPECT_EQ (position.begun, 1);
    EXPECT_EQ (thread.begun, 1);
    EXPECT_EQ (position.ended, 0);
    mouse::release (view, from, from);
    EXPECT_EQ (position.ended, 1);
    EXPECT_EQ (thread.ended, 1);
    EXPECT_TRUE (view.openGestures.isEmpty());
    EXPECT_EQ (view.dragZone, 0);

    processor->params[param::position]->removeListener (&position);
    processor->params[param::thread]->removeListener (&thread);
}

TEST_F (ThreadViewTest, ClickingANameAsksForThatThreadsMenuAndStartsNoDrag)
{
    std::vector<int> asked;
    view.onThreadName = [&] (int row) { asked.push_back (row); };

    const juce::Point<float> name (150.0f, geo().yAt (2, 0.0f) - 7.0f);
    mouse::press (view, name);
    // The long drag ends over other zones and must neither ask for the menu again nor move the
    // position.
    mouse::drag (view, name, name.translated (100.0f, 100.0f));
    mouse::release (view, name, name.translated (100.0f, 100.0f));

    EXPECT_EQ (asked, std::vector<int> { 2 });
    EXPECT_EQ (view.pickedThread, 2);
    EXPECT_NEAR (raw (param::position), 0.35f, 1e-4f);

    view.onThreadName = nullptr;
    mouse::click (view, name); // unassigned: skipped
}

TEST_F (ThreadViewTest, DoubleClickingTheThreadsFreezesAndThawsWithAStatusLine)
{
    juce::StringArray said;
    view.onSay = [&] (const juce::String& line) { said.add (line); };

    mouse::doubleClick (view, onRow (1, 0.5f));
    EXPECT_FLOAT_EQ (raw (param::freeze), 1.0f);
    // The ground toggles the freeze just as the threads do.
    mouse::doubleClick (view, { 300.0f, 240.0f });
    EXPECT_FLOAT_EQ (raw (param::freeze), 0.0f);

    ASSERT_EQ (said.size(), 2);
    EXPECT_EQ (said[0], "ESCARCHA  |  THE DEW FREEZES ON THE THREAD (DOUBLE-CLICK OR ESC TO THAW)");
    EXPECT_EQ (said[1], "ESCARCHA  |  THAWED  |  THE THREAD MOVES AGAIN");
    EXPECT_EQ (steps(), juce::StringArray ({ "ESCARCHA  OFF", "ESCARCHA  ON" }));

    // The sun and the names add nothing of their own.
    mouse::doubleClick (view, { 42.0f, 42.0f });
    mouse::doubleClick (view, { 150.0f, geo().yAt (2, 0.0f) - 7.0f });
    EXPECT_EQ (said.size(), 2);
    EXPECT_FLOAT_EQ (raw (param::freeze), 0.0f);
}

TEST_F (ThreadViewTest, EachWheelStepIsOneUndoStepNamedAfterItsParameter)
{
    const juce::Point<float> ground (300.0f, 240.0f);

    // Only the sign of the wheel counts for pitch: 0.01 and 3.0 each move it by one semitone, so a
    // fine touchpad and a coarse wheel act alike.
    for (const float delta : { 0.01f, 3.0f })
        wheel (ground, delta);
    EXPECT_FLOAT_EQ (raw (param::pitch), 2.0f);
    wheel (ground, -0.5f, shift);
    EXPECT_FLOAT_EQ (raw (param::pitch), 1.0f);

    setRaw (param::size, 100.0f);
    // For SIZE the amount does count: 0.5 doubles it.
    wheel (onRow (0, 0.5f), 0.5f);
    EXPECT_NEAR (raw (param::size), 200.0f, 0.05f);

    // A level takes a quarter of the wheel's amount: 0.4 adds 0.1 to the starting 0.8. The wheel
    // picks the thread as a press does.
    wheel ({ 565.0f, geo().yAt (4, 0.0f) }, 0.4f);
    EXPECT_EQ (view.pickedThread, 4);
    EXPECT_NEAR (raw (param::thread1Level + 4), 0.9f, 1e-4f);

    EXPECT_EQ (steps(), juce::StringArray ({ "THREAD 5 LEVEL", "SIZE", "PITCH", "PITCH", "PITCH" }));
    EXPECT_TRUE (view.openGestures.isEmpty());

    // Three undos take back the level, the size and the last pitch step, and leave the first two
    // pitch steps standing.
    processor->undoManager.undo();
    processor->undoManager.undo();
    processor->undoManager.undo();
    EXPECT_FLOAT_EQ (raw (param::pitch), 2.0f);
    EXPECT_NEAR (raw (param::thread1Level + 4), 0.8f, 1e-4f);
}

TEST_F (ThreadViewTest, AWheelKeepsPitchInRangeAndASidewaysScrollChangesNothing)
{
    const juce::Point<float> ground (300.0f, 240.0f);
    setRaw (param::pitch, 24.0f);
    wheel (ground, 1.0f);
    EXPECT_FLOAT_EQ (raw (param::pitch), 24.0f);

    setRaw (param::pitch, 5.0f);
    // An unchanged pitch would not reveal a write of the same number, so the count of actions is
    // compared as well.
    const auto before = processor->undoManager.getNumActionsInCurrentTransaction();
    wheel (ground, 0.0f); // a sideways scroll: deltaX only
    EXPECT_FLOAT_EQ (raw (param::pitch), 5.0f);
    EXPECT_EQ (processor->undoManager.getNumActionsInCurrentTransaction(), before);

    // A name row and the outside take no wheel.
    const auto stepsBefore = steps();
    wheel ({ 150.0f, geo().yAt (2, 0.0f) - 7.0f }, 1.0f);
    wheel ({ 0.5f, 100.0f }, 1.0f);
    EXPECT_EQ (steps(), stepsBefore);
}

TEST_F (ThreadViewTest, LiveModeLeavesThreadAlone)
{
    view.display.live = 1;
    setRaw (param::thread, 2.0f);
    // The drag runs from y = 215 up to y = 70, which would cross several threads outside live
    // mode. In live mode only the sideways part is used: (400 - 20) / 536 is about 0.709.
    const juce::Point<float> low (300.0f, 215.0f);

    mouse::press (view, low);
    mouse::drag (view, low, { 400.0f, 70.0f });
    mouse::release (view, low, { 400.0f, 70.0f });

    EXPECT_NEAR (raw (param::position), (400.0f - 20.0f) / 536.0f, 1e-4f);
    EXPECT_FLOAT_EQ (raw (param::thread), 2.0f);
}

//==============================================================================
class ThreadViewDrops : public ThreadViewTest
{
protected:
    ThreadViewDrops()
    {
        view.onSay = [this] (const juce::String& line) { said.add (line); };
    }

    void drop (const juce::StringArray& paths, int row)
    {
        // The drop call takes whole pixels, so the row's resting height is rounded. Half a pixel
        // is small against a lane and cannot reach the next row.
        view.filesDropped (paths, 300, (int) std::round (geo().laneTop + ((float) row + 0.55f) * geo().laneH));
    }

    juce::StringArray said;
};

TEST_F (ThreadViewDrops, FurtherFilesFillTheFirstEmptyThreadsAndTheRestIsIgnored)
{
    // Threads 1 and 4 (counted from 1) empty, the others filled.
    processor->putThread (0, nullptr);
    processor->putThread (1, makeSineSample ("old two", 0.5f));
    processor->putThread (2, makeSineSample ("old three", 0.5f));
    processor->putThread (4, makeSineSample ("old five", 0.5f));
    setRaw (param::source, 1.0f);
    // Copying the state first writes pending parameter values into it, so LIVE is part of the
    // state that the undo below must bring back. It has to come before the history is cleared, or
    // the setup could count as a step.
    processor->state.copyState(); // as the state's own timer would have by now
    processor->undoManager.clearUndoHistory();

    // Rain replaces the sound in the row under the drop. The second file holds real WAV data but
    // ends in .txt, so it is left out by its name. Moss and Stone go to slots 0 and 3, the empty
    // ones in order, and Ash finds none left.
    drop ({ sound ("Rain.wav").getFullPathName(), sound ("Wind.flac.txt").getFullPathName(),
            sound ("Moss.wav").getFullPathName(), sound ("Stone.WAV").getFullPathName(),
            sound ("Ash.wav").getFullPathName() },
          1);

    EXPECT_EQ (slot (1)->name, "Rain");
    EXPECT_EQ (slot (0)->name, "Moss");
    EXPECT_EQ (slot (3)->name, "Stone");
    EXPECT_EQ (slot (2)->name, "old three");
    EXPECT_EQ (slot (4)->name, "old five");
    EXPECT_FLOAT_EQ (raw (param::source), 0.0f) << "a load switches LIVE to SAMPLE";

    EXPECT_EQ (said, juce::StringArray ({ "THREAD 2  |  RAIN  |  UNDO BRINGS BACK WHAT WAS THERE",
                                          "THREAD 1  |  MOSS  |  UNDO BRINGS BACK WHAT WAS THERE",
                                          "THREAD 4  |  STONE  |  UNDO BRINGS BACK WHAT WAS THERE" }));
    EXPECT_EQ (steps(), juce::StringArray ({ "THREAD 4  STONE", "THREAD 1  MOSS", "THREAD 2  RAIN" }));

    // Undoing the first load brings LIVE back with the old thread.
    processor->undoManager.undo();
    processor->undoManager.undo();
    processor->undoManager.undo();
    EXPECT_EQ (slot (1)->name, "old two");
    EXPECT_FLOAT_EQ (raw (param::source), 1.0f);
}

TEST_F (ThreadViewDrops, OnlySoundFilesCountAndAFileThatCannotBeReadIsPassedOver)
{
    folder.createDirectory();
    const auto text = folder.getChildFile ("notes.txt");
    ASSERT_TRUE (text.replaceWithText ("not a sound"));
    const auto broken = folder.getChildFile ("broken.wav");
    ASSERT_TRUE (broken.replaceWithText ("not a sound either"));

    // While files hover, only their names are judged, and one sound among them is enough. The
    // unreadable broken.wav is therefore accepted here and found out only when it is dropped.
    EXPECT_FALSE (view.isInterestedInFileDrag ({ text.getFullPathName() }));
    EXPECT_TRUE (view.isInterestedInFileDrag ({ text.getFullPathName(), broken.getFullPathName() }));
    // None of these files exists on disk, which shows that the extension decides, in upper or
    // lower case.
    for (const auto* name : { "a.aif", "a.AIFF", "a.ogg", "a.mp3", "a.m4a", "a.caf", "a.flac" })
        EXPECT_TRUE (view.isInterestedInFileDrag ({ folder.getChildFile (name).getFullPathName() })) << name;

    drop ({ text.getFullPathName() }, 3);
    EXPECT_EQ (slot (3), nullptr);
    EXPECT_TRUE (steps().isEmpty());

    // The broken file neither counts nor speaks: the sound after it takes the row under the drop.
    drop ({ text.getFullPathName(), broken.getFullPathName(), sound ("Reed.wav").getFullPathName() }, 3);
    EXPECT_EQ (slot (3)->name, "Reed");
    EXPECT_EQ (said, juce::StringArray ({ "THREAD 4  |  REED  |  UNDO BRINGS BACK WHAT WAS THERE" }));
    EXPECT_FLOAT_EQ (raw (param::source), 0.0f);
}

// A sound named in Latin-1 bytes, unpacked from another system's archive: a
// session could not keep its path, so it is not loaded and the line says so;
// the sound after it takes the row under the drop.
TEST_F (ThreadViewDrops, ASoundWhosePathCannotBeKeptIsRefusedAndSaid)
{
    // The byte E9 followed by a full stop is not valid UTF-8, so this path cannot be written as
    // text and read back unchanged.
    const auto latin = vesk::test::rawChild (folder.getFullPathName(), "caf\xe9.wav");
    ASSERT_TRUE (vesk::test::copyToRaw (sound ("Reed.wav"), latin));

    drop ({ latin, sound ("Fern.wav").getFullPathName() }, 2);
    EXPECT_EQ (slot (2)->name, "Fern");
    ASSERT_EQ (said.size(), 2);
    // The bytes EF BF BD are the UTF-8 form of the replacement character, which stands in the line
    // where the unreadable byte was.
    EXPECT_EQ (said[0], vesk::test::bytes ("THREAD 3  |  CAF\xef\xbf\xbd.WAV  |  NOT LOADED  |  A SESSION CANNOT KEEP ITS NAME: RENAME IT"));
    EXPECT_EQ (said[1], "THREAD 3  |  FERN  |  UNDO BRINGS BACK WHAT WAS THERE");
}

TEST_F (ThreadViewDrops, TheDropRowIsTakenInLiveModeTooAndTheFrameGoesAway)
{
    view.display.live = 1;
    view.fileDragEnter ({}, 0, 0);
    // The frame flag has two ways to be cleared, the drop and the exit. Both are tested, since a
    // drag ends with one or the other.
    EXPECT_TRUE (view.dragOver);
    drop ({ sound ("Fern.wav").getFullPathName() }, 4);
    EXPECT_FALSE (view.dragOver);
    EXPECT_EQ (slot (4)->name, "Fern");

    view.fileDragEnter ({}, 0, 0);
    view.fileDragExit ({});
    EXPECT_FALSE (view.dragOver);
}

//==============================================================================
TEST_F (ThreadViewTest, LabelsNameTheSoundTheMissingFileOrTheRecording)
{
    view.samples[0] = makeSineSample ("Soft Rain", 0.5f);
    // Only the file's name is shown, in capitals and without its folders. The full path stays with
    // the processor.
    processor->missingFiles[1] = "/sounds/old/Lost Bell.aif";

    EXPECT_EQ (view.labelText (0), "1  SOFT RAIN");
    EXPECT_EQ (view.labelText (1), "2  MISSING: LOST BELL.AIF");
    EXPECT_EQ (view.labelText (2), "3  +  DROP A SOUND OR CLICK");

    // The recording text belongs to this one slot: thread 3 keeps its invitation while thread 1
    // records. Once the recording is ready the label falls back to the sound's name.
    processor->recordSlot = 0;
    view.display.recordState = vesk::tolvane::Engine::recordArmed;
    EXPECT_EQ (view.labelText (0), "1  REC  WAITING FOR SOUND");
    view.display.recordState = vesk::tolvane::Engine::recordRunning;
    // 2.46 is shown rounded to one decimal, as 2.5.
    view.display.recordSeconds = 2.46f;
    EXPECT_EQ (view.labelText (0), "1  REC  2.5 S");
    EXPECT_EQ (view.labelText (2), "3  +  DROP A SOUND OR CLICK");
    view.display.recordState = vesk::tolvane::Engine::recordReady;
    EXPECT_EQ (view.labelText (0), "1  SOFT RAIN");
}

TEST_F (ThreadViewTest, HoverPicksTheZoneAndItsHint)
{
    view.mouseMove (mouse::event (view, { 300.0f, 240.0f }, {}, { 300.0f, 240.0f }));
    EXPECT_EQ (view.hoverZone, ThreadView::groundZone);
    EXPECT_EQ (view.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::UpDownResizeCursor));
    view.mouseMove (mouse::event (view, onRow (0, 0.5f), {}, onRow (0, 0.5f)));
    EXPECT_EQ (view.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::CrosshairCursor));
    view.mouseExit (mouse::event (view, { 0.0f, 0.0f }, {}, { 0.0f, 0.0f }));
    EXPECT_EQ (view.hoverZone, 0);

    EXPECT_EQ (ThreadView::hintOf (4), juce::String (juce::CharPointer_UTF8 (
        "THE SUN  \xc2\xb7  UP / DOWN: TONE  \xc2\xb7  SIDEWAYS: DRIVE  \xc2\xb7  WHEEL: RESONANCE  (COLOR COMES ON)")));
    // A hint without the spaced middle dot would mean a zone was added without a proper text. Zone
    // 0, no zone at all, has none.
    for (int zone = 1; zone <= 6; ++zone)
        EXPECT_TRUE (ThreadView::hintOf (zone).contains (juce::CharPointer_UTF8 ("  \xc2\xb7  "))) << zone;
    EXPECT_TRUE (ThreadView::hintOf (0).isEmpty());
}

//==============================================================================
class ThreadViewPainting : public ThreadViewTest, public ::testing::WithParamInterface<Skin>
{
protected:
    // The skin is the first member here, so it is set before the look and feel is installed, and
    // both are taken down in the reverse order after the test. The base fixture, and with it the
    // view, already exists by then.
    ThreadViewPainting() : skin (GetParam()), p (vesk::tolvane::getPalette (GetParam())) {}

    juce::Image paint() { return render (view); }

    ScopedSkin skin;
    ScopedLookAndFeel installed;
    const vesk::tolvane::Palette& p;
};

TEST_P (ThreadViewPainting, ALoadedThreadFansOutWhereAnEmptyOneIsDashed)
{
    view.display.thread = 1.0f;
    view.samples[1] = makeSineSample ("loud", 1.0f);
    const auto loud = paint();
    // A sample of amplitude 0 is loaded but silent, so the strand is drawn without any fanning.
    // That separates the effect of loudness from the effect of being loaded.
    view.samples[1] = makeSineSample ("quiet", 0.0f);
    const auto quiet = paint();
    view.samples[1] = nullptr;
    const auto empty = paint();

    // Around the middle of row 2, away from the playhead and the texts.
    const auto mid = onRow (1, 0.75f).toInt();
    const juce::Rectangle<int> band (mid.x - 30, mid.y - 14, 60, 28);
    // The background is read 12 px above the thread in the empty picture, where no strand reaches,
    // and serves as the reference for all three counts.
    const auto ground = empty.getPixelAt (mid.x, mid.y - 12);

    EXPECT_GT (countInk (loud, band, ground, 12), countInk (quiet, band, ground, 12) + 40) << "loud passages fan out";
    EXPECT_GT (countInk (quiet, band, ground, 12), countInk (empty, band, ground, 12)) << "a solid strand beats dashes";
    // The dashes are faint, so they are looked for in a narrow strip with a smaller tolerance than
    // the strands above.
    EXPECT_GT (countInk (empty, { mid.x - 30, mid.y - 2, 60, 4 }, ground, 4), 0) << "the dashes are there";
}

TEST_P (ThreadViewPainting, TheSunIsARingUntilColorComesOn)
{
    const auto off = paint();
    // The sun's own centre serves as the sky colour, since a ring leaves it unpainted. The larger
    // box spans 14 px to each side of it, the smaller one only the inside of the ring.
    const auto sky = off.getPixelAt (42, 42);
    EXPECT_GT (countInk (off, { 28, 28, 29, 29 }, sky, 10), 0) << "the ring";
    EXPECT_EQ (countInk (off, { 36, 36, 12, 12 }, sky, 10), 0) << "no core";

    setRaw (param::colorOn, 1.0f);
    setRaw (param::bits, 0.0f);
    // The sun leaves its corner when COLOR comes on, so its centre is asked for again after the
    // change.
    const auto centre = view.sunCentre().toInt();
    const auto on = paint();
    EXPECT_TRUE (inkIs (on, { centre.x - 3, centre.y - 3, 6, 6 }, p.sunken, p.lightAccent, 0.6f, 30));
}

TEST_P (ThreadViewPainting, DropsHangOnTheirThreadAndShowInTheirColour)
{
    // A silent sound keeps the strand flat, so the colour found below the thread can only come
    // from the drop.
    view.samples[2] = makeSineSample ("sound", 0.0f);
    const auto before = paint();

    view.display.numDots = 1;
    auto& dot = view.display.dots[0];
    dot.position = 0.6f;
    dot.thread = 2;
    dot.level = 1.0f;
    dot.span = 0.1f;
    const auto after = paint();

    // The drop hangs below its thread, so the box starts a few pixels under it. The reference
    // colour comes from above the thread in the picture without drops.
    const auto at = onRow (2, 0.6f).translated (0.0f, 6.0f).toInt();
    EXPECT_TRUE (differ (before, after));
    EXPECT_TRUE (inkIs (after, { at.x, at.y + 1, 4, 4 }, before.getPixelAt (at.x, at.y - 12), p.rollAccent, 0.5f, 40));
}

TEST_P (ThreadViewPainting, LiveModeDrawsOneRowWithItsEndsNamed)
{
    view.display.live = 1;
    const auto live = paint();
    const auto top = (int) geo().yAt (0, 0.0f) - 22;
    const auto ground = live.getPixelAt (100, top - 20);

    EXPECT_GT (countInk (live, { 24, top, 50, 10 }, ground, 20), 10) << "8 S AGO";
    EXPECT_GT (countInk (live, { 516, top, 36, 10 }, ground, 20), 10) << "NOW";

    // With full frost the text at the right end changes, so only that small box is compared. A
    // difference elsewhere in the picture would prove nothing about the text.
    view.frost = 1.0f;
    const auto held = paint();
    EXPECT_TRUE (differ (live.getClippedImage ({ 516, top, 36, 10 }), held.getClippedImage ({ 516, top, 36, 10 }), 20));

    // No names and no level bars.
    view.display.live = 0;
    view.frost = 0.0f;
    const auto threads = paint();
    EXPECT_GT (countInk (threads, { 24, (int) geo().yAt (1, 0.0f) - 13, 100, 12 }, ground, 20), 10);
    // The narrow box lies where a level bar stands outside live mode; the earlier live picture
    // must have no ink there.
    EXPECT_EQ (countInk (live, { 563, (int) geo().yAt (1, 0.0f) - 9, 4, 18 }, ground, 12), 0);
}

TEST_P (ThreadViewPainting, TheDragFrameShowsWhileSoundsHoverOverTheView)
{
    const auto calm = paint();
    view.fileDragEnter ({}, 10, 10);
    const auto over = paint();
    // A strip along the top edge, clear of the sun's corner, where the frame passes and little
    // else is drawn.
    const juce::Rectangle<int> edge (200, 3, 100, 3);
    EXPECT_TRUE (differ (calm.getClippedImage (edge), over.getClippedImage (edge), 10));
    EXPECT_TRUE (inkIs (over, edge, calm.getPixelAt (250, 4), p.rollAccent, 0.4f, 40));
}

TEST_P (ThreadViewPainting, ThePictureIsTheSameOnEveryRunAndSurvivesOddSizesAndValues)
{
    view.samples[0] = makeSineSample ("a", 0.7f);
    view.clock = 12.5f;
    view.frost = 0.4f;
    // Two paints with the same clock must match, so nothing in the picture may come from a random
    // source or from the time of day.
    EXPECT_FALSE (differ (paint(), paint()));

    auto& d = view.display;
    d.numDots = 1000;
    for (auto& dot : d.dots)
    {
        dot.position = std::numeric_limits<float>::quiet_NaN();
        dot.thread = 99;
        dot.level = std::numeric_limits<float>::infinity();
    }
    // Dot 1 gets ordinary values again except for its row, so a negative row is tried by itself
    // and is not hidden behind the NaN position.
    d.dots[1] = {};
    d.dots[1].thread = -4;
    d.thread = std::numeric_limits<float>::quiet_NaN();
    d.liveHead = std::numeric_limits<float>::infinity();
    d.size = 1.0e30f;
    view.readout = [] { return juce::String ("TEMPO 120"); };

    // Nothing is compared in these loops: the test passes if every size, down to no pixels at all,
    // can be painted with these values in both modes.
    for (const int live : { 0, 1 })
    {
        d.live = live;
        const std::pair<int, int> sizes[] = { { 0, 0 }, { 3, 3 }, { 50, 40 }, { 90, 70 }, { 576, 262 } };
        for (const auto& [w, h] : sizes)
        {
            view.setSize (w, h);
            paint();
        }
    }
}

INSTANTIATE_TEST_SUITE_P (BothSkins, ThreadViewPainting, bothSkins(), skinName);

// The hint line, the readout, the name rows and the empty view's call each fit
// their boxes, whichever zone the pointer is over and however long a name is.
TEST_F (ThreadViewTest, EveryTextFitsItsBoxWithoutCuttingAWord)
{
    // A long readout and an overlong sound name compete for space with the hint, whose length
    // changes with the zone, so every zone is tried.
    view.readout = [] { return juce::String ("THREAD 3  118.4 S     1999 MS  120.0 / S  ON 1/16T"); };
    view.samples[0] = makeSineSample ("field recording of the river at dawn with birds and a passing train", 0.5f);
    view.samples[1] = makeSineSample ("rain", 0.5f);

    for (int zone = 0; zone <= ThreadView::levelZone; ++zone)
    {
        view.hoverZone = zone;
        expectLinesFit ([this] { return view.textLines(); }, "zone " + juce::String (zone));
    }

    // Without a source and without samples the view shows its call to drop a sound, a text that
    // the loop above never reaches.
    view.display.hasSource = false;
    view.samples = {};
    expectLinesFit ([this] { return view.textLines(); }, "no thread yet");
}
}
} // namespace thread_view_test
}
