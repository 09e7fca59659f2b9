#include "editor/VeskTolvaneEditor.h"

VeskTolvaneEditor::Content::Content (VeskTolvaneEditor& editor) : owner (editor)
{
    // The canvas's ground covers every pixel of it: what lies behind is never seen.
    setOpaque (true);
}

VeskTolvaneEditor::Content::~Content() = default;

void VeskTolvaneEditor::Content::paint (juce::Graphics& g)
{
    owner.paintContent (g);
}

void VeskTolvaneEditor::Content::resized()
{
    owner.layoutContent();
}
