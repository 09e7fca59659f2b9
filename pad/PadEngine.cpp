// The pad engine's moving side: listeners, touches, the tick and the drive.
#include "pad/PadEngine.h"

#include "pad/Drive.h"
#include "pad/PadKeys.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace vesk::pad
{
namespace
{
constexpr int kTickMs = 16;
constexpr float kSmallestMove = 1.0e-6f;
constexpr juce::uint32 kIdleCloseMs = 401; // the touch closes once the pad was still for more than 400 ms
constexpr double kLongestStepSeconds = 0.25;

juce::Point<float> clamped01 (juce::Point<float> p)
{
    return { juce::jlimit (0.0f, 1.0f, p.x), juce::jlimit (0.0f, 1.0f, p.y) };
}

// Nothing that is no number may reach a parameter: the audio thread reads them.
void writeNormalised (juce::RangedAudioParameter* parameter, float value)
{
    if (parameter != nullptr && std::isfinite (value))
        parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, value));
}
}

Engine::Engine (juce::AudioProcessorValueTreeState& stateToUse, Setup setup)
    : state (stateToUse),
      targets (std::move (setup.targets)),
      groupOf (std::move (setup.groupOf)),
      templates (std::move (setup.templates)),
      userTemplateFile (std::move (setup.userTemplateFile)),
      allowRandom (setup.allowRandom),
      paramPrefix (std::move (setup.paramPrefix)),
      history (setup.history)
{
    random.setSeedRandomly();

    for (int axis = 0; axis < 4; ++axis)
    {
        axisIds[(size_t) axis] = paramPrefix + axisLetter (axis);
        axisParams[(size_t) axis] = state.getParameter (axisIds[(size_t) axis]);
        state.addParameterListener (axisIds[(size_t) axis], this);
        axisValue[(size_t) axis] = axisNow (axis);
    }

    ensureSetup();
    state.state.addListener (this);
    startTimer (kTickMs);
}

Engine::~Engine()
{
    stopTimer();

    // Every gesture the pad began is ended, so no host is left with a parameter
    // it believes is still being held.
    endTouch();

    state.state.removeListener (this);

    for (const auto& id : axisIds)
        state.removeParameterListener (id, this);
}

//==============================================================================
float Engine::axisNow (int axis) const
{
    const auto* parameter = axisParams[(size_t) axis];
    return parameter != nullptr ? parameter->getValue() : 0.0f;
}

juce::uint32 Engine::millisecondsNow() const
{
    // The wrap of the 32-bit counter is harmless: only differences are compared.
    return (juce::uint32) (juce::int64) clock();
}

std::optional<float> Engine::snapshotValue (int target) const
{
    for (const auto& [index, value] : snapshot)
        if (index == target)
            return value;

    return std::nullopt;
}

//==============================================================================
void Engine::beginTouch()
{
    if (gestureOpen)
        return;

    gestureOpen = true;
    touchStart = { axisNow (0), axisNow (1) };
    snapshot.clear();

    for (int i = 0; i < 4; ++i)
    {
        const int t = target (i);

        if (t < 0 || targets[(size_t) t] == nullptr || snapshotValue (t).has_value())
            continue;

        snapshot.emplace_back (t, targets[(size_t) t]->getValue());
        targets[(size_t) t]->beginChangeGesture();
    }
}

void Engine::endTouch()
{
    if (! gestureOpen)
        return;

    gestureOpen = false;

    for (const auto& entry : snapshot)
        targets[(size_t) entry.first]->endChangeGesture();

    snapshot.clear();
    ++changeCount;
}

void Engine::releaseTouch()
{
    touching = false;
    endTouch();
}

void Engine::restartDrift()
{
    driftStep = -1;
    drawnLegStep = noLeg;
}

void Engine::recentreDrive()
{
    driveCentre = { axisNow (0), axisNow (1) };
    drivePhase = 0.0;
    restartDrift();
}

void Engine::setDrive (bool on)
{
    if (on == isDriveOn())
        return;

    if (on)
        recentreDrive();
    else
        endTouch();

    set (key::drive, on);
}

//==============================================================================
void Engine::parameterChanged (const juce::String& parameterID, float)
{
    if (ignoreAxisChanges.load())
        return;

    for (size_t axis = 0; axis < axisIds.size(); ++axis)
    {
        if (parameterID != axisIds[axis])
            continue;

        // Undo or redo putting the dot back where it was: the same step puts its
        // targets back, so the axis is taken over as it stands and moves nothing.
        if (history != nullptr && juce::MessageManager::existsAndIsCurrentThread() && history->isPuttingBack())
        {
            axisDirty[axis].store (false);
            axisValue[axis] = axisNow ((int) axis);
            ++changeCount;
            continue;
        }

        axisDirty[axis].store (true);
    }
}

void Engine::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier&)
{
    if (tree.hasType (kPadType))
        ++changeCount;
}

void Engine::valueTreeChildAdded (juce::ValueTree&, juce::ValueTree& child)
{
    if (child.hasType (kPadType))
        ++changeCount;
}

void Engine::valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree& child, int)
{
    if (child.hasType (kPadType))
        ++changeCount;
}

void Engine::valueTreeRedirected (juce::ValueTree&)
{
    resyncPending.store (true);
    ++changeCount;
}

//==============================================================================
void Engine::resync()
{
    // The state was replaced under the pad: the touch is over. Its gestures are
    // ended rather than dropped, so they always balance.
    endTouch();

    for (int axis = 0; axis < 4; ++axis)
    {
        axisDirty[(size_t) axis].store (false);
        axisValue[(size_t) axis] = axisNow (axis);
    }

    driveCentre = { axisValue[0], axisValue[1] };
}

void Engine::timerCallback()
{
    if (tickElsewhere != nullptr && tickElsewhere())
        return;

    tick();
}

void Engine::tick()
{
    if (resyncPending.exchange (false))
        resync();

    ensureSetup();

    std::array<bool, 4> changed {};
    bool anyChanged = false;

    for (int axis = 0; axis < 4; ++axis)
    {
        if (! axisDirty[(size_t) axis].exchange (false))
            continue;

        const float v = axisNow (axis);

        if (std::abs (v - axisValue[(size_t) axis]) > kSmallestMove)
        {
            axisValue[(size_t) axis] = v;
            changed[(size_t) axis] = true;
            anyChanged = true;
        }
    }

    if (anyChanged)
    {
        ++changeCount;

        if (isOn())
        {
            lastChangeMs = millisecondsNow();
            beginTouch();

            // Targets that follow a host, a controller or the drive move outside
            // the history, as those moves did; only the hand's make steps.
            std::optional<tolvane::MoveHistory::Outside> outside;

            if (history != nullptr && ! byTheHand (changed))
                outside.emplace (*history);

            applyAxisChanges (changed);
        }
    }

    const double now = clock();
    const double dt = lastTickMs > 0.0 ? juce::jlimit (0.0, kLongestStepSeconds, (now - lastTickMs) / 1000.0) : 0.0;
    lastTickMs = now;

    if (isDriveOn() && ! touching && isOn())
    {
        driveStep (dt);
        return;
    }

    if (gestureOpen && ! touching && millisecondsNow() - lastChangeMs >= kIdleCloseMs)
        endTouch();
}

bool Engine::byTheHand (const std::array<bool, 4>& changed) const
{
    for (size_t axis = 0; axis < changed.size(); ++axis)
        if (changed[axis] && axisParams[axis] != nullptr && history->lastMoveWasOwn (*axisParams[axis]))
            return true;

    return false;
}

void Engine::applyAxisChanges (const std::array<bool, 4>& changed)
{
    if (isCorners())
    {
        // Z and W have no say over the corners.
        if (changed[0] || changed[1])
            blendCorners();

        return;
    }

    for (int axis = 0; axis < 4; ++axis)
    {
        if (! changed[(size_t) axis])
            continue;

        const int t = axisTarget (axis);

        if (t >= 0)
            writeNormalised (targets[(size_t) t], axisValue[(size_t) axis]);
    }
}

void Engine::blendCorners()
{
    const float x = axisValue[0];
    const float y = axisValue[1];
    const std::array<float, 4> weights { (1.0f - x) * y, x * y, (1.0f - x) * (1.0f - y), x * (1.0f - y) };

    std::array<int, 4> cornerTargets {};
    std::array<bool, 4> pullsDown {};

    for (int i = 0; i < 4; ++i)
    {
        cornerTargets[(size_t) i] = cornerTarget (i);
        pullsDown[(size_t) i] = cornerDown (i);
    }

    for (size_t i = 0; i < 4; ++i)
    {
        const int t = cornerTargets[i];

        if (t < 0 || targets[(size_t) t] == nullptr
            || std::find (cornerTargets.begin(), cornerTargets.begin() + (std::ptrdiff_t) i, t) != cornerTargets.begin() + (std::ptrdiff_t) i)
            continue;

        // A target that joined after the touch began has no value to blend from:
        // it holds still rather than creeping towards its goal on every tick.
        const auto base = snapshotValue (t);

        if (! base.has_value())
            continue;

        float v = *base;

        for (size_t k = 0; k < 4; ++k)
        {
            if (cornerTargets[k] != t)
                continue;

            const float goal = pullsDown[k] ? 0.0f : 1.0f;
            v += (goal - *base) * weights[k];
        }

        writeNormalised (targets[(size_t) t], v);
    }
}

//==============================================================================
void Engine::driveStep (double dt)
{
    const int rate = juce::jlimit (0, kNumDriveRates - 1, driveRate());
    const double beats = driveBeats (rate);

    double phase = 0.0;

    if (hostPlaying.load (std::memory_order_relaxed))
    {
        phase = hostPpq.load (std::memory_order_relaxed) / beats;
    }
    else
    {
        drivePhase += dt * hostBpm.load (std::memory_order_relaxed) / 60.0 / beats;

        // A tempo that is no number must not leave the drive stuck for good.
        if (! std::isfinite (drivePhase))
            drivePhase = 0.0;

        phase = drivePhase;
    }

    if (! std::isfinite (phase))
        phase = 0.0;

    const int shape = driveShape();
    float size = driveSize();

    // The size comes from a stored setup; a broken one draws the default shape.
    if (! std::isfinite (size))
        size = (float) fallback::size;

    const auto point = shape == kDriftShape ? driftPointAt (phase, size)
                                            : drivePoint (shape, phase, size, driveCentre.x, driveCentre.y);
    moveAxes (point);
}

juce::Point<float> Engine::driftPointAt (double phase, float size)
{
    const double quarters = 4.0 * phase;
    const double whole = std::floor (quarters);
    // A far-off position wraps; only a change of quarter matters.
    const int quarter = (int) (juce::int64) std::fmod (whole, 4294967296.0);

    const bool afresh = drawnLegStep == noLeg || driftStep != drawnLegStep;

    if (afresh || quarter != driftStep)
    {
        driftFrom = afresh ? driveCentre : driftTo;

        const float rx = random.nextFloat();
        const float ry = random.nextFloat();
        driftTo = clamped01 ({ driveCentre.x + size / 2.0f * (2.0f * rx - 1.0f),
                               driveCentre.y + size / 2.0f * (2.0f * ry - 1.0f) });
        driftStep = quarter;
        drawnLegStep = quarter;
    }

    return driftPoint (driftFrom, driftTo, (float) (quarters - whole));
}

void Engine::moveAxes (juce::Point<float> point)
{
    // Only X and Y are driven; the moves come back through parameterChanged and
    // reach the targets at the next tick, like a move by hand. The drive moves
    // the pad as an LFO moves a knob: no step of the history.
    std::optional<tolvane::MoveHistory::Outside> outside;

    if (history != nullptr)
        outside.emplace (*history);

    writeNormalised (axisParams[0], point.x);
    writeNormalised (axisParams[1], point.y);
}
}
