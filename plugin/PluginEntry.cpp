// The framework's entry point: every host, and the standalone app, makes the
// plug-in here. The processor sits below the editor and cannot name it, so it is
// told here how its editor is made.
#include "editor/VeskTolvaneEditor.h"
#include "processor/VeskTolvaneProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    VeskTolvaneProcessor::makeEditor = &VeskTolvaneEditor::make;
    return new VeskTolvaneProcessor();
}
