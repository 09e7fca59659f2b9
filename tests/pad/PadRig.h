// A small stand-in for the processor around the pad engine: the 75 rows and the
// four pad axes in a parameter state, an undo history that takes the plug-in's
// own moves as the processor's does, the engine over them with its timer stopped
// and a clock the test moves, and a log of the change gestures every parameter
// receives.
#pragma once

#include "engine/params/ParamTable.h"
#include "pad/PadEngine.h"
#include "pad/PadTargets.h"
#include "parameters/MoveHistory.h"
#include "parameters/ParameterLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <memory>

namespace vesk::test
{
// Stands in for the plug-in's processor where only parameters, state and undo matter, so the
// audio, program and saved-state callbacks do nothing.
class PadTestProcessor final : public juce::AudioProcessor
{
public:
    // The state gets a null undo manager, so it records no steps itself. `undoManager` reaches the
    // pad engine through `history` instead.
    PadTestProcessor() : state (*this, nullptr, "VESK_TOLVANE", tolvane::createParameterLayout()) {}

    const juce::String getName() const override { return "PAD TEST"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    std::array<juce::RangedAudioParameter*, tolvane::kNumParams> rowParams()
    {
        // Value-initialised to null, and getParameter returns null for an id the layout lacks, so
        // a mismatch between table and layout shows up as a null row. The array index is the row
        // number.
        std::array<juce::RangedAudioParameter*, tolvane::kNumParams> rows {};

        for (int row = 0; row < tolvane::kNumParams; ++row)
            rows[(size_t) row] = state.getParameter (tolvane::getParamSpec (row).id);

        return rows;
    }

    juce::UndoManager undoManager { 30000, 50 };
    juce::AudioProcessorValueTreeState state;
    // Declared last because it is built from the two members above it. Reverse destruction order
    // also takes it down before them.
    tolvane::MoveHistory history { state, undoManager };
};

// Begins and ends of change gestures and value changes, by parameter id.
class GestureLog final : private juce::AudioProcessorParameter::Listener
{
public:
    // Listens to the parameters present at construction. The destructor walks the processor's list
    // again, so the processor has to outlive the log.
    explicit GestureLog (juce::AudioProcessor& processorToWatch) : processor (processorToWatch)
    {
        for (auto* parameter : processor.getParameters())
            parameter->addListener (this);
    }

    ~GestureLog() override
    {
        for (auto* parameter : processor.getParameters())
            parameter->removeListener (this);
    }

    int begins (const juce::String& id) const { return find (beginCount, id); }
    int changes (const juce::String& id) const { return find (changeCount, id); }
    int ends (const juce::String& id) const { return find (endCount, id); }

    int totalBegins() const { return total (beginCount); }
    int totalEnds() const { return total (endCount); }
    // Counts over all ids together: 3 begins and 2 ends give 1. A surplus end on one parameter
    // would hide an open gesture on another, so check `begins` and `ends` per id where that
    // matters.
    int stillOpen() const { return totalBegins() - totalEnds(); }

private:
    void parameterValueChanged (int index, float) override { ++changeCount[idOf (index)]; }

    void parameterGestureChanged (int index, bool starting) override
    {
        // The conditional yields one of the two maps by reference, and operator[] starts an unseen
        // id at 0 before the increment.
        ++(starting ? beginCount : endCount)[idOf (index)];
    }

    juce::String idOf (int index) const
    {
        // The index is the position in getParameters(). The cast is dereferenced unchecked, so
        // every parameter of the watched processor must carry an id.
        return dynamic_cast<juce::AudioProcessorParameterWithID*> (processor.getParameters()[index])->paramID;
    }

    static int find (const std::map<juce::String, int>& counts, const juce::String& id)
    {
        const auto it = counts.find (id);
        return it == counts.end() ? 0 : it->second;
    }

    static int total (const std::map<juce::String, int>& counts)
    {
        int sum = 0;
        for (const auto& entry : counts)
            sum += entry.second;
        return sum;
    }

    juce::AudioProcessor& processor;
    std::map<juce::String, int> beginCount, endCount, changeCount;
};

struct PadRig
{
    explicit PadRig (const juce::File& templateFile = {})
    {
        // The constructor starts the engine's timer, so it is stopped at once and `tick` becomes
        // the one source of callbacks. The clock lambda captures `this` and reads `now` at each
        // call, so the rig has to stay at its address.
        engine = std::make_unique<pad::Engine> (processor.state,
                                                pad::makePadSetup (processor.rowParams(), templateFile, processor.history));
        engine->stopTimer();
        engine->clock = [this] { return now; };
    }

    // One tick `ms` after the previous one.
    void tick (double ms = 16.0)
    {
        // Time moves before the callback, so the first default tick sees 1016.0, not 1000.0.
        now += ms;
        engine->timerCallback();
    }

    void moveAxis (int axis, float normalised) { engine->axisParams[(size_t) axis]->setValueNotifyingHost (normalised); }

    juce::RangedAudioParameter& param (const juce::String& id) { return *processor.state.getParameter (id); }
    float value (const juce::String& id) { return param (id).getValue(); }

    // A ValueTree is a handle on shared data, so writes through the result change the state
    // itself. It is invalid while the child is missing.
    juce::ValueTree pad() { return processor.state.state.getChildWithName ("PAD"); }

    PadTestProcessor processor;
    GestureLog gestures { processor };
    double now = 1000.0;
    // Last member, so it is destroyed first, while the state, the history and the `now` its clock
    // reads still exist.
    std::unique_ptr<pad::Engine> engine;
};
}
