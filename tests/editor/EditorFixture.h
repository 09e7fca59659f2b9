// A running processor with its editor, and the editor's settings file made
// fresh for each test.
#pragma once

#include "editor/EditorSettings.h"
#include "editor/VeskTolvaneEditor.h"
#include "processor/VeskTolvaneProcessor.h"
#include "tests/ui/support/ComponentTester.h"

#include <gtest/gtest.h>

#include <memory>

namespace vesk::test
{
// Writes the editor's settings file (or removes it, with no values) for the next editor.
inline void storeSettings (const juce::StringPairArray& values)
{
    const auto file = tolvane::editorSettingsFile();
    file.deleteFile();

    if (values.size() == 0)
        return;

    juce::PropertiesFile settings (tolvane::editorSettingsFile(), tolvane::editorSettingsOptions());
    for (const auto& key : values.getAllKeys())
        settings.setValue (key, values[key]);
    settings.saveIfNeeded();
}

class EditorTest : public ::testing::Test
{
protected:
    EditorTest() { storeSettings ({}); }

    ~EditorTest() override
    {
        editor.reset();
        storeSettings ({});
    }

    // The processor as the host makes it, then its editor.
    void open (juce::AudioProcessor::WrapperType wrapper = juce::AudioProcessor::wrapperType_Undefined)
    {
        editor.reset();
        processor.reset();

        juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
        processor = std::make_unique<VeskTolvaneProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

        processor->prepareToPlay (48000.0, 512);
        VeskTolvaneProcessor::makeEditor = &VeskTolvaneEditor::make; // as the plug-in's entry point does
        editor.reset (dynamic_cast<VeskTolvaneEditor*> (processor->createEditor()));
        ASSERT_NE (editor, nullptr);
    }

    void setPlain (int row, float plain)
    {
        auto* parameter = processor->params[(size_t) row];
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    }

    float plain (int row) const { return processor->raw[(size_t) row]->load(); }

    // The canvas alone, without any child component over it.
    juce::Image paintCanvas()
    {
        juce::Image image (juce::Image::ARGB, VeskTolvaneEditor::canvasWidth, VeskTolvaneEditor::canvasHeight, true,
                           juce::SoftwareImageType());
        juce::Graphics g (image);
        editor->paintContent (g);
        return image;
    }

    ScopedSkin skin { tolvane::currentSkin() };
    std::unique_ptr<VeskTolvaneProcessor> processor;
    std::unique_ptr<VeskTolvaneEditor> editor;
};
}
