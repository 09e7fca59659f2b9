// The 33 ms refresh: the one road by which what the audio side publishes (heard
// values, LFO outputs, the display snapshot) reaches the controls and views.
#include "editor/VeskTolvaneEditor.h"

#include "editor/DisplayWithoutBlocks.h"
#include "engine/params/ParamTable.h"
#include "files/UpperCase.h"
#include "processor/MidiMap.h"
#include "processor/VeskTolvaneProcessor.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace
{
namespace param = vesk::tolvane::param;

// The audio side counts as running while its last block is younger than this.
constexpr juce::uint32 liveAgeMs = 399;
// A heard knob value this close to the knob's own shows no mark ...
constexpr double knobMarkThreshold = 0.004;
// ... and a mark that moved less than this is not worth a repaint.
constexpr double knobMarkStep = 0.0015;
constexpr juce::uint32 sayLifetimeMs = 5000;

const juce::Rectangle<int> titleRepaintArea { 20, 10, 360, 36 };
const juce::Rectangle<int> statusStrip { 200, 48, 600, 15 };

juce::String choiceText (int row, int index)
{
    const auto& names = vesk::tolvane::getParamSpec (juce::jlimit (0, vesk::tolvane::kNumParams - 1, row)).choices;
    return juce::isPositiveAndBelow (index, names.size()) ? names[index] : juce::String();
}
}

void VeskTolvaneEditor::timerCallback()
{
    auto& p = audioProcessor;

    // Hidden or minimised, the window mirrors the processor but paints nothing;
    // shown again, it is painted whole once.
    const bool showing = windowShowing (*this, juce::Time::getMillisecondCounter());
    if (showing && ! wasShowing)
        repaint();
    wasShowing = showing;

    const auto repaintIfShowing = [showing] (juce::Component& component, juce::Rectangle<int> area)
    {
        if (showing)
            component.repaint (area);
    };

    // Preset name.
    if (presetButton.getButtonText() != p.presetName)
        presetButton.setButtonText (p.presetName);

    // The dock's ORIGINAL follows the processor's memory.
    if (randomDock != nullptr)
        randomDock->setOriginal (p.original.has_value(), p.atOriginal);

    // A roll asked for by MIDI.
    const bool rollRequested = std::exchange (p.randomRequested, false);
    if (rollRequested)
    {
        if (randomDock == nullptr)
            toggleRandomDock();

        if (randomDock != nullptr)
            randomDock->roll();
    }

    const bool learning = p.midiMap->learnTarget.load() >= 0;
    midiKey.setToggleState (learning, juce::dontSendNotification);

    // One copy of the snapshot under the lock the audio side only ever tries.
    const float previousFreeze = display.freeze;
    {
        const juce::SpinLock::ScopedLockType hold (p.engine.displayLock);
        display = p.engine.display;
    }

    for (size_t slot = 0; slot < threadView.samples.size(); ++slot)
        threadView.samples[slot] = p.engine.threadSound ((int) slot);

    // Without blocks the snapshot says nothing of the threads loaded since: the
    // views are shown them as they stand in the slots.
    const bool audioRunning = audioIsRunning();
    if (! audioRunning)
        vesk::tolvane::editor::showThreadsWithoutBlocks (display, threadView.samples, p);

    // The thread view's clock: one period on the first tick, at most 0.2 s after a stall.
    const auto now = juce::Time::getMillisecondCounter();
    const float dt = threadView.lastTickMs == 0
                         ? 0.033f
                         : std::min ((float) (juce::uint32) (now - threadView.lastTickMs) / 1000.0f, 0.2f);
    threadView.lastTickMs = now;
    threadView.display = display;

    threadView.frost += std::min (6.0f * dt, 1.0f) * (display.freeze - threadView.frost);
    threadView.clock += dt;
    if (showing)
        threadView.refresh();

    // The drop count and each thread name under the mixer, and the shores strip,
    // each when what it shows changed and only where it is drawn: the knobs and
    // faders around them stay as they are. The shores zone's hint takes the last
    // name's colour.
    if (auto count = countShownNow(); count != shownCount)
    {
        // Where its letters stood and where they stand now: the knobs whose
        // captions it ends short of stay as they are.
        const auto ink = countInk();
        repaintIfShowing (content, shownCountInk.isEmpty() ? countReach() : shownCountInk.getUnion (ink));
        shownCount = std::move (count);
        shownCountInk = ink;
    }

    for (int slot = 0; slot < param::numThreads; ++slot)
    {
        if (auto name = nameShownNow (slot); name != shownNames[(size_t) slot])
        {
            shownNames[(size_t) slot] = std::move (name);
            repaintIfShowing (content, vesk::legible::reachOf (threadNameLine (slot, {})));

            const auto& sound = threadView.samples[(size_t) slot];
            const auto soundName = sound != nullptr ? sound->name : juce::String();
            threadLevels[(size_t) slot].setTooltip (threadLevelTip (slot, soundName));

            if (slot == param::numThreads - 1)
                repaintIfShowing (content, vesk::legible::reachOf (shoresHintLine()));
        }
    }

    if (auto shores = shoresStripShown(); shores != shoresShown)
    {
        shoresShown = std::move (shores);
        repaintIfShowing (ondrelStrip, ondrelStrip.getLocalBounds());
    }

    // PAD changed (by a click, by undo, by a preset): the shores zone is laid out anew.
    if (isOn (param::ondrelPad) != ondrelPadShown)
    {
        layoutContent();
        repaintIfShowing (content, zones[7]);
    }

    if (std::abs (display.freeze - previousFreeze) > 0.001f)
    {
        repaintIfShowing (content, titleRepaintArea);
        repaintIfShowing (content, freeze.getBounds().expanded (6));
    }

    if (auto hint = findStatusHint(); hint != statusHint)
    {
        statusHint = std::move (hint);
        repaintIfShowing (content, zones[0].withHeight (30));
    }

    // Heard marks, only while the audio side runs.
    const auto& heardMark = vesk::tolvane::LookAndFeel::heard();
    const bool live = audioRunning;

    for (const auto& [knob, row] : knobRings)
    {
        auto* parameter = p.params[(size_t) row];
        const float heard = p.heardValues[(size_t) row].load (std::memory_order_relaxed);
        std::optional<double> mark;

        if (live && std::isfinite (heard))
        {
            const auto heardProportion = (double) parameter->convertTo0to1 (heard);
            if (std::abs (heardProportion - (double) parameter->getValue()) > knobMarkThreshold)
                mark = heardProportion;
        }

        auto& marks = knob->getProperties();
        const auto* shown = marks.getVarPointer (heardMark);

        if (mark.has_value() != (shown != nullptr))
        {
            if (mark.has_value())
                marks.set (heardMark, *mark);
            else
                marks.remove (heardMark);

            repaintIfShowing (*knob, knob->getLocalBounds());
        }
        else if (mark.has_value() && std::abs (*mark - (double) *shown) > knobMarkStep)
        {
            marks.set (heardMark, *mark);
            repaintIfShowing (*knob, knob->getLocalBounds());
        }
    }

    for (const auto& [button, row] : toggles)
    {
        const bool heardOn = p.heardValues[(size_t) row].load (std::memory_order_relaxed) >= 0.5f;
        const bool ownOn = rawValue (row) >= 0.5f;
        const bool marked = live && heardOn != ownOn;
        auto& marks = button->getProperties();

        if (marked != marks.contains (heardMark))
        {
            if (marked)
                marks.set (heardMark, heardOn);
            else
                marks.remove (heardMark);

            repaintIfShowing (*button, button->getLocalBounds());
        }
    }

    for (const auto& [box, row] : choices)
    {
        const float heard = p.heardValues[(size_t) row].load (std::memory_order_relaxed);
        const int heardIndex = std::isfinite (heard) ? juce::roundToInt (heard) : -1;
        const int ownIndex = juce::roundToInt (rawValue (row));

        // A choice picked in the box's list reaches the parameter only when the
        // box tells its listeners, on a later turn of the loop; until then the
        // box's text is the pick, and the box reads its pick back from it.
        if ((int) box->getSelectedIdAsValue().getValue() != ownIndex + 1)
            continue;
        const bool marked = live && heardIndex != ownIndex;
        const auto text = choiceText (row, marked ? heardIndex : ownIndex);

        for (auto* child : box->getChildren())
        {
            auto* label = dynamic_cast<juce::Label*> (child);
            if (label == nullptr)
                continue;

            const bool wasMarked = (bool) box->getProperties().getWithDefault (heardMark, false);
            if (wasMarked != marked || label->getText() != text)
            {
                box->getProperties().set (heardMark, marked);
                label->setText (text, juce::dontSendNotification);
                repaintIfShowing (*box, box->getLocalBounds());
            }
        }
    }

    for (auto& scope : lfoScopes)
    {
        // A ring that holds one value throughout draws the same trace after taking it again.
        const float newest = p.lfoValues[(size_t) scope.lfoIndex].load (std::memory_order_relaxed);
        const bool same = std::all_of (scope.ring.begin(), scope.ring.end(),
                                       [newest] (float held) { return held == newest; });
        scope.push (newest);

        if (! same)
            repaintIfShowing (scope, scope.getLocalBounds());
    }

    // The panels' lit state and the drop count's colour follow these switches.
    const auto anyLfoOn = [this]
    {
        for (int i = 0; i < param::numLfos; ++i)
            if (isOn (param::lfo1On + i * param::lfoStride))
                return true;
        return false;
    };

    const std::array<bool, 8> lit { isOn (param::keysOn),  isOn (param::colorOn), isOn (param::echoOn),
                                    isOn (param::spaceOn), isOn (param::source),  isOn (param::ondrelOn),
                                    isOn (param::freeze),   anyLfoOn() };
    if (lit != lights)
    {
        lights = lit;
        repaintIfShowing (content, content.getLocalBounds());
    }

    // A status line lives 5 s, but stays while MIDI learn waits for a controller.
    if (sayText.isNotEmpty() && p.midiMap->learnTarget.load() < 0
        && (juce::uint32) (juce::Time::getMillisecondCounter() - sayTime) > sayLifetimeMs)
    {
        sayText.clear();
        repaintIfShowing (content, statusStrip);
    }
}

const juce::String VeskTolvaneEditor::noAudioDeviceHint { "NO AUDIO DEVICE RUNNING  |  OPTIONS > AUDIO/MIDI SETTINGS" };
const juce::String VeskTolvaneEditor::noHostAudioHint { "NO AUDIO RUNNING  |  THE HOST RUNS NO SOUND THROUGH TOLVANE" };

bool VeskTolvaneEditor::audioIsRunning() const
{
    if (audioRuns)
        return audioRuns();

    const auto age = (juce::uint32) (juce::Time::getMillisecondCounter()
                                     - audioProcessor.lastBlockMs.load (std::memory_order_relaxed));
    return age <= liveAgeMs;
}

bool VeskTolvaneEditor::keysPlay() const
{
    if (! audioIsRunning())
        return isOn (param::keysOn);

    return audioProcessor.heardValues[(size_t) param::keysOn].load (std::memory_order_relaxed) >= 0.5f;
}

juce::String VeskTolvaneEditor::findStatusHint() const
{
    const auto& p = audioProcessor;
    const bool live = isOn (param::source);

    // Nothing else is heard, whatever it is set to.
    if (! audioIsRunning())
        return standalone() ? noAudioDeviceHint : noHostAudioHint;

    if (waitsForMutedInput())
        return mutedInputHint;

    if (live && ! p.inputHeard.load (std::memory_order_relaxed))
        return "LIVE, NO SOUND IN YET  |  PUT TOLVANE ON A TRACK THAT PLAYS, OR SOURCE: SAMPLE";

    if (! live)
    {
        const int current = juce::jlimit (0, vesk::tolvane::Engine::numThreads - 1,
                                          juce::roundToInt (rawValue (param::thread)));
        if (p.missingFiles[(size_t) current].isNotEmpty())
            return "THIS THREAD IS MISSING  |  CLICK ITS NAME > FIND IT AGAIN";
    }

    if (rawValue (param::mix) < 0.01f)
        return isOn (param::dryOn) ? "MIX 0  |  ONLY THE DRY IS HEARD" : "MIX 0, DRY OFF  |  NOTHING IS HEARD";

    const bool keys = keysPlay();

    if (keys && display.voices == 0)
        return "KEYS ON  |  PLAY A NOTE (OR TURN KEYS OFF: THE DEW FORMS ON ITS OWN)";

    if (! keys && ! live && ! standalone() && ! display.sounding)
        return "KEYS OFF  |  THE DEW FORMS WHILE THE SONG PLAYS";

    if (display.freeze > 0.5f)
        return "ESCARCHA  |  THE THREAD IS FROZEN; PRESS IT (OR ESC) TO THAW";

    if (isOn (param::ondrelOn))
    {
        bool anyShore = false;
        for (size_t slot = 1; slot < p.shores.size(); ++slot)
            anyShore = anyShore || p.shores[slot].has_value();

        if (! anyShore)
            return "ONDREL ON, NO SHORES YET  |  CLICK B TO TAKE A PRESET";
    }

    for (int i = 0; i < param::numLfos; ++i)
    {
        if (rawValue (param::lfo1On + i * param::lfoStride) < 0.5f)
            continue;

        const float choice = rawValue (param::lfo1Target + i * param::lfoStride);
        const int entry = std::isfinite (choice) ? juce::jlimit (0, vesk::tolvane::kNumLfoTargets - 1, (int) choice) : 0;
        const int row = vesk::tolvane::kLfoTargets[(size_t) entry].row;
        const auto module = vesk::tolvane::partOf (row);

        int moduleSwitch = -1;
        if (module == "COLOR")
            moduleSwitch = param::colorOn;
        else if (module == "ECHO")
            moduleSwitch = param::echoOn;
        else if (module == "SPACE")
            moduleSwitch = param::spaceOn;

        if (moduleSwitch >= 0 && rawValue (moduleSwitch) < 0.5f)
            return "LFO " + juce::String (i + 1) + " MOVES " + vesk::tolvane::upperCase (vesk::tolvane::getParamSpec (row).name)
                 + "  |  " + module + " IS OFF, SO NOTHING IS HEARD";
    }

    return {};
}

juce::String VeskTolvaneEditor::countShownNow() const
{
    // The count's words and its colour (lit while drops fall), as painted.
    return juce::String (display.drops) + "|" + juce::String (display.voices) + "|" + (keysPlay() ? "1" : "0")
         + "|" + juce::String ((int) vesk::tolvane::currentSkin());
}

juce::String VeskTolvaneEditor::nameShownNow (int slot) const
{
    // The sound's name, its caption and its colour: lit while a drop falls on
    // the thread, faint while the slot is empty.
    const auto& sound = threadView.samples[(size_t) slot];
    bool dropped = false;
    for (int d = 0; d < std::clamp (display.numDots, 0, (int) display.dots.size()); ++d)
        dropped = dropped || display.dots[(size_t) d].thread == slot;

    return (sound != nullptr ? sound->name : juce::String ("-")) + "|" + threadName (slot, threadView.samples)
         + (dropped ? "+" : "") + (sound != nullptr ? "" : "0") + "|" + juce::String ((int) vesk::tolvane::currentSkin());
}

std::vector<float> VeskTolvaneEditor::shoresStripShown() const
{
    const auto& p = audioProcessor;
    std::vector<float> shown { (float) vesk::tolvane::currentSkin(),
                               p.ferry.heardPosition.load (std::memory_order_relaxed),
                               p.ferry.heardPadX.load (std::memory_order_relaxed),
                               p.ferry.heardPadY.load (std::memory_order_relaxed) };

    for (const int row : { param::ondrelRoute, param::ondrelOn, param::ondrelPos, param::ondrelPadX, param::ondrelPadY,
                           param::ondrelPad, param::ondrelTide, param::ondrelTideShape })
        shown.push_back (rawValue (row));

    // Whether each shore is stored, and its name.
    for (const auto& shore : p.shores)
    {
        shown.push_back (shore.has_value() ? 1.0f : 0.0f);
        shown.push_back (shore.has_value() ? (float) (shore->name.hashCode() & 0xFFFFF) : 0.0f);
        shown.push_back (shore.has_value() ? (float) shore->name.length() : 0.0f);
    }

    return shown;
}
