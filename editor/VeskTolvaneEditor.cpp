#include "editor/VeskTolvaneEditor.h"

#include "processor/VeskTolvaneProcessor.h"

VeskTolvaneEditor::VeskTolvaneEditor (VeskTolvaneProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p), generic (p)
{
    addAndMakeVisible (generic);
    processor.onSay = [this] (const juce::String& text) { say (text); };
    setResizable (true, false);
    setSize (600, 480);
}

VeskTolvaneEditor::~VeskTolvaneEditor()
{
    processor.onSay = nullptr;
}

void VeskTolvaneEditor::resized()
{
    generic.setBounds (getLocalBounds());
}

void VeskTolvaneEditor::say (const juce::String& text)
{
    status = text;
}
