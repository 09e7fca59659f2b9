// Which moves of the parameters become undo steps. The history is the plug-in's
// own: what the interface and the program's own steps set on the message thread.
// A value a host or a MIDI controller sets (on the audio thread or a host's
// thread), a move made inside an Outside scope (the pad's running drive and what
// follows it) and a value that undo or redo puts back are played and stored like
// any other, but never enter the history and cost it nothing.
//
// The parameter state is made without an undo manager, so it writes every value
// into its tree outside the history, on its own timer or when its state is
// copied, as before. This listens to those writes and puts each value that the
// plug-in itself set into the open transaction, as a Move from the value the
// tree held before: the steps fill exactly when and as they did, with only the
// plug-in's own moves.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <vector>

namespace vesk::tolvane
{
class MoveHistory final : private juce::AudioProcessorParameter::Listener,
                          private juce::ValueTree::Listener
{
public:
    // Over every parameter of `state`, whose tree it listens to; `history` is
    // where the moves go. Both must outlive this object. Message thread.
    MoveHistory (juce::AudioProcessorValueTreeState& state, juce::UndoManager& history);
    ~MoveHistory() override;

    juce::UndoManager& undoManager;

    // Moves made on this thread while one is alive are no step. Message thread.
    class Outside
    {
    public:
        explicit Outside (MoveHistory& owner) : history (owner) { ++history.outsideDepth; }
        ~Outside() { --history.outsideDepth; }

    private:
        MoveHistory& history;
        JUCE_DECLARE_NON_COPYABLE (Outside)
    };

    // Whether undo or redo is putting values back now. Message thread.
    bool isPuttingBack() const { return undoManager.isPerformingUndoRedo(); }

    // A thread that does the message thread's work holding the message manager's
    // lock (a VST3's side thread, while the framework runs its messages on a
    // thread of its own): its moves are made as the message thread's. Any thread.
    void workOnBehalfOfTheMessageThread (juce::Thread::ThreadID thread) { standIn.store (thread); }

    // Whether the newest change of the parameter's value was the plug-in's own.
    bool lastMoveWasOwn (const juce::AudioProcessorParameter& parameter) const;

    // One parameter's move as an undo step's action: from the plain value the
    // parameter state's tree held to the one it holds now.
    class Move final : public juce::UndoableAction
    {
    public:
        // `inPlace`: the parameter holds `to` already, so the undo manager's first
        // perform only arms the action.
        Move (MoveHistory& owner, int slot, float from, float to, bool inPlace);

        bool perform() override;
        bool undo() override;
        int getSizeInUnits() override { return (int) sizeof (*this); }
        juce::UndoableAction* createCoalescedAction (juce::UndoableAction* next) override;

        const juce::RangedAudioParameter& parameter() const;

    private:
        MoveHistory& history;
        const int slot;
        const float from, to;
        bool inPlace;
    };

private:
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeRedirected (juce::ValueTree& tree) override;

    int slotOf (const juce::ValueTree& child) const;
    void readTree();
    bool ownMoveNow() const;
    void putBack (int slot, float plainValue);

    juce::AudioProcessorValueTreeState& state;
    std::vector<juce::RangedAudioParameter*> parameters; // by slot
    std::vector<int> slotOfIndex;                       // by the processor's parameter index; -1 for none of ours

    // By slot. What each parameter was last heard to hold, and whether that change
    // was the plug-in's own: written by whatever thread set the value.
    std::unique_ptr<std::atomic<float>[]> heard;
    std::unique_ptr<std::atomic<bool>[]> own;

    std::vector<float> inTree; // by slot, message thread: the plain value the tree holds
    int outsideDepth = 0;      // message thread, or its stand-in holding its lock
    std::atomic<juce::Thread::ThreadID> standIn { nullptr };

    JUCE_DECLARE_NON_COPYABLE (MoveHistory)
};
}
