// The pad engine's setup side: the "PAD" child of the parameter state, the
// templates and the texts of the targets.
#include "pad/PadEngine.h"

#include "pad/PadKeys.h"
#include "pad/TemplateFile.h"

namespace vesk::pad
{
namespace
{
// Blanks play no part in whether a text carries its unit: "14 / s" carries "/s".
juce::String withoutBlanks (const juce::String& text) { return text.removeCharacters (" \t"); }
}

juce::ValueTree Engine::padTree() const
{
    // The tick asks for it sixty times a second: the name is looked up in the
    // framework's string pool once, not on every call.
    static const juce::Identifier padType (kPadType);
    return state.state.getChildWithName (padType);
}

juce::ValueTree Engine::makePadTree()
{
    auto tree = padTree();

    if (! tree.isValid())
    {
        // Making the child is never an undo step of its own.
        tree = juce::ValueTree (kPadType);
        state.state.appendChild (tree, nullptr);
    }

    return tree;
}

juce::var Engine::padProperty (const juce::String& key, const juce::var& fallback) const
{
    return padTree().getProperty (key, fallback);
}

bool Engine::isOn() const       { return (bool) padProperty (key::on, fallback::on); }
bool Engine::isCorners() const  { return (bool) padProperty (key::corners, fallback::corners); }
bool Engine::isHold() const     { return (bool) padProperty (key::hold, fallback::hold); }
bool Engine::isDriveOn() const  { return (bool) padProperty (key::drive, fallback::drive); }
int Engine::driveShape() const  { return (int) padProperty (key::shape, fallback::shape); }
int Engine::driveRate() const   { return (int) padProperty (key::rate, fallback::rate); }
float Engine::driveSize() const { return (float) (double) padProperty (key::size, fallback::size); }

juce::String Engine::templateName() const
{
    return padProperty (key::templateName, juce::String()).toString();
}

bool Engine::cornerDown (int i) const
{
    return (bool) padProperty (key::cornerDown (i), false);
}

int Engine::targetOfId (const juce::String& id) const
{
    if (id.isEmpty())
        return -1;

    for (size_t t = 0; t < targets.size(); ++t)
        if (targets[t] != nullptr && targets[t]->paramID == id)
            return (int) t;

    return -1;
}

int Engine::axisTarget (int i) const
{
    return targetOfId (padProperty (key::axisTarget (i), juce::String()).toString());
}

int Engine::cornerTarget (int i) const
{
    return targetOfId (padProperty (key::cornerTarget (i), juce::String()).toString());
}

int Engine::target (int i) const
{
    return isCorners() ? cornerTarget (i) : axisTarget (i);
}

juce::UndoManager* Engine::undoManager() const
{
    return history != nullptr ? &history->undoManager : state.undoManager;
}

void Engine::set (const juce::String& key, const juce::var& value)
{
    makePadTree().setProperty (key, value, undoManager());
    ++changeCount;
}

void Engine::setOutsideHistory (const juce::String& key, const juce::var& value)
{
    makePadTree().setProperty (key, value, nullptr);
    ++changeCount;
}

void Engine::applyTemplate (const Template& t, bool undoable)
{
    endTouch();

    auto tree = makePadTree();
    auto* undo = undoable ? undoManager() : nullptr;

    tree.setProperty (key::corners, t.corners, undo);

    for (int i = 0; i < 4; ++i)
    {
        tree.setProperty (key::axisTarget (i), t.axisTargets[(size_t) i], undo);
        tree.setProperty (key::cornerTarget (i), t.cornerTargets[(size_t) i], undo);
        tree.setProperty (key::cornerDown (i), t.cornerDown[(size_t) i], undo);
    }

    tree.setProperty (key::templateName, t.name, undo);
    ++changeCount;
}

void Engine::ensureSetup()
{
    static const juce::Identifier firstAxis (key::axisTarget (0)), firstCorner (key::cornerTarget (0));
    const auto tree = makePadTree();

    // Presence decides, not content: a setup whose first axis is empty on purpose stays.
    if (! tree.hasProperty (firstAxis) && ! tree.hasProperty (firstCorner) && ! templates.empty())
        applyTemplate (templates.front(), false);
}

std::vector<Template> Engine::userTemplates() const
{
    return readTemplateFile (userTemplateFile);
}

tolvane::FileSave Engine::writeUserTemplates (const std::vector<Template>& list)
{
    return writeTemplateFile (userTemplateFile, list);
}

juce::String Engine::valueText (int target, float normalisedValue) const
{
    if (target < 0 || (size_t) target >= targets.size() || targets[(size_t) target] == nullptr)
        return {};

    const auto& parameter = *targets[(size_t) target];
    const auto text = parameter.getText (normalisedValue, 12).trim();
    const auto label = parameter.getLabel().trim();

    if (label.isEmpty())
        return text;

    // A row's own text often shows its unit in its own way ("14 / s", "x 1.00"):
    // then the text stands alone, so no unit is ever shown twice.
    const auto bareText = withoutBlanks (text);
    const auto bareLabel = withoutBlanks (label);

    if (bareText.endsWithIgnoreCase (bareLabel) || bareText.startsWithIgnoreCase (bareLabel))
        return text;

    return text + " " + label;
}
}
