#include "parameters/MoveHistory.h"

#include <utility>

namespace vesk::tolvane
{
namespace
{
// The parameter state's own names for its children and their keys.
const juce::Identifier paramType { "PARAM" };
const juce::Identifier idKey { "id" };
const juce::Identifier valueKey { "value" };

float plainOf (const juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1 (parameter.getValue());
}
}

MoveHistory::MoveHistory (juce::AudioProcessorValueTreeState& stateToWatch, juce::UndoManager& history)
    : undoManager (history), state (stateToWatch)
{
    // The state made one child per parameter when it was made.
    for (const auto& child : state.state)
        if (child.hasType (paramType))
            if (auto* parameter = state.getParameter (child[idKey].toString()))
                parameters.push_back (parameter);

    const auto count = parameters.size();
    heard = std::make_unique<std::atomic<float>[]> (count);
    own = std::make_unique<std::atomic<bool>[]> (count);
    inTree.resize (count);

    for (size_t slot = 0; slot < count; ++slot)
    {
        const int index = parameters[slot]->getParameterIndex();

        if (index >= (int) slotOfIndex.size())
            slotOfIndex.resize ((size_t) index + 1, -1);

        slotOfIndex[(size_t) index] = (int) slot;
        heard[slot].store (parameters[slot]->getValue());
        own[slot].store (false);
    }

    readTree();

    for (auto* parameter : parameters)
        parameter->addListener (this);

    state.state.addListener (this);
}

MoveHistory::~MoveHistory()
{
    state.state.removeListener (this);

    for (auto* parameter : parameters)
        parameter->removeListener (this);
}

//==============================================================================
bool MoveHistory::ownMoveNow() const
{
    // Everything but the thread test runs on the message thread alone, or on its
    // stand-in while the message thread waits for it.
    const auto thread = standIn.load();
    const bool messageThreadsWork = juce::MessageManager::existsAndIsCurrentThread()
                                 || (thread != nullptr && juce::Thread::getCurrentThreadId() == thread);

    return messageThreadsWork && outsideDepth == 0 && ! isPuttingBack();
}

bool MoveHistory::lastMoveWasOwn (const juce::AudioProcessorParameter& parameter) const
{
    const int index = parameter.getParameterIndex();

    if (index < 0 || index >= (int) slotOfIndex.size() || slotOfIndex[(size_t) index] < 0)
        return false;

    return own[(size_t) slotOfIndex[(size_t) index]].load();
}

void MoveHistory::parameterValueChanged (int parameterIndex, float)
{
    // Any thread, the audio thread included: no lock, no allocation.
    if (parameterIndex < 0 || parameterIndex >= (int) slotOfIndex.size())
        return;

    const int slot = slotOfIndex[(size_t) parameterIndex];

    if (slot < 0)
        return;

    // A value told again unchanged (to a host, by a host handing it back) is no move.
    const float now = parameters[(size_t) slot]->getValue();

    if (heard[(size_t) slot].exchange (now) == now)
        return;

    own[(size_t) slot].store (ownMoveNow());
}

//==============================================================================
int MoveHistory::slotOf (const juce::ValueTree& child) const
{
    if (! child.hasType (paramType) || child.getParent() != state.state)
        return -1;

    const auto id = child[idKey].toString();

    for (size_t slot = 0; slot < parameters.size(); ++slot)
        if (parameters[slot]->paramID == id)
            return (int) slot;

    return -1;
}

void MoveHistory::readTree()
{
    for (size_t slot = 0; slot < parameters.size(); ++slot)
        inTree[slot] = plainOf (*parameters[slot]);

    for (const auto& child : state.state)
        if (const int slot = slotOf (child); slot >= 0 && child.hasProperty (valueKey))
            inTree[(size_t) slot] = (float) child[valueKey];
}

void MoveHistory::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (property != valueKey)
        return;

    const int slot = slotOf (tree);

    if (slot < 0)
        return;

    const float now = (float) tree[valueKey];
    const float before = std::exchange (inTree[(size_t) slot], now);

    if (before == now || isPuttingBack() || ! own[(size_t) slot].load())
        return;

    undoManager.perform (new Move (*this, slot, before, now, true));
}

void MoveHistory::valueTreeChildAdded (juce::ValueTree&, juce::ValueTree& child)
{
    if (const int slot = slotOf (child); slot >= 0 && child.hasProperty (valueKey))
        inTree[(size_t) slot] = (float) child[valueKey];
}

void MoveHistory::valueTreeRedirected (juce::ValueTree& tree)
{
    if (tree != state.state)
        return;

    // A state installed whole is where the history starts from, nobody's move.
    for (size_t slot = 0; slot < parameters.size(); ++slot)
        own[slot].store (false);

    readTree();
}

void MoveHistory::putBack (int slot, float plainValue)
{
    auto& parameter = *parameters[(size_t) slot];

    // As the state itself puts a value from its tree: through the tree, which
    // sets the parameter and tells the host. The parameter is set straight only
    // when the tree held that value already.
    auto child = state.state.getChildWithProperty (idKey, parameter.paramID);

    if (child.isValid())
        child.setProperty (valueKey, plainValue, nullptr);

    if (const float normalised = parameter.convertTo0to1 (plainValue); parameter.getValue() != normalised)
        parameter.setValueNotifyingHost (normalised);

    inTree[(size_t) slot] = child.isValid() ? (float) child[valueKey] : plainValue;
}

//==============================================================================
MoveHistory::Move::Move (MoveHistory& owner, int slotIn, float fromIn, float toIn, bool inPlaceIn)
    : history (owner), slot (slotIn), from (fromIn), to (toIn), inPlace (inPlaceIn)
{
}

bool MoveHistory::Move::perform()
{
    if (std::exchange (inPlace, false))
        return true;

    history.putBack (slot, to);
    return true;
}

bool MoveHistory::Move::undo()
{
    history.putBack (slot, from);
    return true;
}

juce::UndoableAction* MoveHistory::Move::createCoalescedAction (juce::UndoableAction* next)
{
    // A drag's moves of one parameter in a row are one move, as the tree's own were.
    if (auto* later = dynamic_cast<Move*> (next); later != nullptr && &later->history == &history && later->slot == slot)
        return new Move (history, slot, from, later->to, false);

    return nullptr;
}

const juce::RangedAudioParameter& MoveHistory::Move::parameter() const
{
    return *history.parameters[(size_t) slot];
}
}
