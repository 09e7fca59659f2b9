#include "editor/VeskTolvaneEditor.h"

VeskTolvaneEditor::Content::Content (VeskTolvaneEditor& editor) : owner (editor)
{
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
