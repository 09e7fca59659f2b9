// Renders a sheet of every control in both skins and leaves the pictures in the
// test's working directory (the build's tests folder), so a person can look at
// the whole look at once after a change.
#include "engine/ParamIndex.h"
#include "processor/VeskTolvaneProcessor.h"
#include "tests/ui/support/ComponentTester.h"
#include "ui/IconKey.h"
#include "ui/Learnable.h"
#include "ui/LfoScope.h"
#include "ui/Skin.h"
#include "ui/SkinButton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
namespace control_sheet_picture_test
{
namespace
{
using vesk::tolvane::getPalette;
using vesk::tolvane::LookAndFeel;
using vesk::tolvane::Skin;
using vesk::tolvane::ui::IconKey;
using vesk::tolvane::ui::Learnable;
using vesk::tolvane::ui::LfoScope;
using vesk::tolvane::ui::SkinButton;

// Every control the look draws, in its usual states, on one canvas.
class ControlSheet : public juce::Component
{
public:
    explicit ControlSheet (VeskTolvaneProcessor& processor)
        : lfoOn (&processor, 0), lfoOff (&processor, 1)
    {
        setSize (760, 600);

        // Buttons: a column per style, rows off, on, hovered, heard (on while
        // the control is off) and disabled.
        const char* styles[] = { "pill", "roll", "player", "light", "tab", "icon", "preset", "" };
        const char* captions[] = { "DRY", "KEYS", "PLAY", "ECHO", "MAP", ">", "Preset 01", "SAVE" };

        for (int column = 0; column < 8; ++column)
            for (int row = 0; row < 5; ++row)
            {
                auto* b = buttons.add (new Learnable<juce::TextButton> (captions[column]));
                if (*styles[column] != 0)
                    b->getProperties().set ("style", styles[column]);
                b->setClickingTogglesState (true);
                b->setToggleState (row == 1, juce::dontSendNotification);
                if (row == 3)
                    b->getProperties().set ("heard", true);
                b->setEnabled (row != 4);
                b->setBounds (16 + column * 90, 16 + row * 30, 80, 22);
                addAndMakeVisible (b);
                if (row == 2) // after showing it, which sets the state from the real mouse
                    b->setState (juce::Button::buttonOver);
            }

        // Combo boxes: plain, heard and disabled.
        for (int i = 0; i < 3; ++i)
        {
            auto* box = combos.add (new juce::ComboBox());
            box->addItemList ({ "Granular", "Smooth", "Scatter" }, 1);
            box->setSelectedId (i + 1, juce::dontSendNotification);
            if (i == 1)
                box->getProperties().set ("heard", true);
            box->setEnabled (i != 2);
            box->setBounds (16 + i * 130, 176, 120, 22);
            addAndMakeVisible (box);
        }

        // Faders (plain, heard a quarter, disabled) and horizontal sliders
        // (one-sided and two-sided).
        for (int i = 0; i < 3; ++i)
        {
            auto* fader = sliders.add (new Learnable<juce::Slider> (juce::Slider::LinearVertical, juce::Slider::NoTextBox));
            fader->setRange (0.0, 1.0);
            fader->setValue (0.7);
            if (i == 1)
                fader->getProperties().set ("heard", 0.25);
            fader->setEnabled (i != 2);
            fader->setBounds (16 + i * 34, 212, 30, 110);
            addAndMakeVisible (fader);
        }

        for (int i = 0; i < 2; ++i)
        {
            auto* slider = sliders.add (new Learnable<juce::Slider> (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox));
            slider->setRange (i == 0 ? 0.0 : -1.0, 1.0);
            slider->setValue (i == 0 ? 0.6 : -0.4);
            slider->setBounds (130, 220 + i * 30, 160, 22);
            addAndMakeVisible (slider);
        }

        // Knobs: each side, bipolar, heard, disabled, and a large one.
        struct KnobCase { const char* side; bool bipolar; double heard; bool enabled; int size; };
        const KnobCase knobs[] = { { "text", false, -1.0, true, 52 },  { "light", false, -1.0, true, 52 },
                                   { "roll", false, -1.0, true, 52 },  { "text", true, -1.0, true, 52 },
                                   { "light", false, 0.3, true, 52 },  { "text", false, -1.0, false, 52 },
                                   { "roll", false, 0.9, true, 72 } };
        int x = 310;
        for (const auto& k : knobs)
        {
            auto* knob = sliders.add (new Learnable<juce::Slider> (juce::Slider::RotaryHorizontalVerticalDrag,
                                                                   juce::Slider::NoTextBox));
            knob->setRange (0.0, 1.0);
            knob->setValue (k.bipolar ? 0.8 : 0.65);
            knob->setRotaryParameters (juce::MathConstants<float>::pi * 1.2f, juce::MathConstants<float>::pi * 2.8f, true);
            knob->getProperties().set ("side", k.side);
            knob->getProperties().set ("bipolar", k.bipolar);
            if (k.heard >= 0.0)
                knob->getProperties().set ("heard", k.heard);
            knob->setEnabled (k.enabled);
            knob->setBounds (x, 206, k.size, k.size);
            x += k.size + 4;
            addAndMakeVisible (knob);
        }

        // Icon keys: every kind off, then on, then disabled; the skin switch.
        for (int row = 0; row < 3; ++row)
            for (int kind = 0; kind < 8; ++kind)
            {
                auto* key = keys.add (new Learnable<IconKey> ("key", kind));
                key->setToggleState (row == 1, juce::dontSendNotification);
                key->setEnabled (row != 2);
                key->setBounds (16 + kind * 34, 340 + row * 28, 30, 24);
                addAndMakeVisible (key);
            }

        skinButton.setBounds (290, 340, 24, 24);
        addAndMakeVisible (skinButton);

        // Scopes: one LFO switched on, one off, both carrying a wave.
        for (int i = 0; i < LfoScope::ringSize; ++i)
        {
            const auto phase = static_cast<float> (i) / 12.0f;
            lfoOn.push (std::sin (phase));
            lfoOff.push (0.6f * std::cos (phase));
        }
        lfoOn.setBounds (330, 340, 90, 40);
        lfoOff.setBounds (430, 340, 90, 40);
        addAndMakeVisible (lfoOn);
        addAndMakeVisible (lfoOff);
    }

    void paint (juce::Graphics& g) override
    {
        const auto& p = getPalette (vesk::tolvane::currentSkin());
        g.fillAll (p.background);

        LookAndFeel::drawPanel (g, { 16.0f, 430.0f, 220.0f, 60.0f }, 0.0f, "01  EL HILO", true);
        LookAndFeel::drawPanel (g, { 246.0f, 430.0f, 220.0f, 60.0f }, 0.0f, "02  SHORES", false);
        LookAndFeel::drawPanel (g, { 476.0f, 430.0f, 130.0f, 60.0f }, 0.0f, "RANDOM", false);
        LookAndFeel::drawField (g, { 616.0f, 430.0f, 60.0f, 22.0f }, false);
        LookAndFeel::drawField (g, { 686.0f, 430.0f, 60.0f, 22.0f }, true);

        auto& look = dynamic_cast<LookAndFeel&> (getLookAndFeel());

        {
            juce::Graphics::ScopedSaveState state (g);
            g.setOrigin (16, 500);
            g.reduceClipRegion (0, 0, 260, 44);
            look.drawTooltip (g, "Grain size: how long each grain lasts", 260, 44);
        }
        {
            juce::Graphics::ScopedSaveState state (g);
            g.setOrigin (290, 500);
            g.reduceClipRegion (0, 0, 140, 80); // a menu fills its whole window
            look.drawPopupMenuBackground (g, 140, 80);
            g.setColour (look.findColour (juce::PopupMenu::highlightedBackgroundColourId));
            g.fillRect (4, 28, 132, 22);
            g.setFont (look.getPopupMenuFont());
            g.setColour (p.text);
            g.drawText ("Learn MIDI", 12, 6, 120, 20, juce::Justification::centredLeft);
            g.setColour (look.findColour (juce::PopupMenu::highlightedTextColourId));
            g.drawText ("Forget link", 12, 29, 120, 20, juce::Justification::centredLeft);
        }

        g.setColour (p.text);
        g.setFont (LookAndFeel::heading (14.0f));
        g.drawText ("VESK TOLVANE", 450, 500, 300, 20, juce::Justification::centredLeft);
        g.setFont (LookAndFeel::font (14.0f));
        g.drawText ("Body text 0123456789", 450, 524, 300, 18, juce::Justification::centredLeft);
        g.setColour (p.lightAccent);
        g.setFont (LookAndFeel::data (12.0f));
        g.drawText ("Shore A.wav  -12.0 dB", 450, 548, 300, 16, juce::Justification::centredLeft);
    }

private:
    juce::OwnedArray<juce::Button> buttons;
    juce::OwnedArray<juce::ComboBox> combos;
    juce::OwnedArray<juce::Slider> sliders;
    juce::OwnedArray<juce::Button> keys;
    SkinButton skinButton;
    LfoScope lfoOn, lfoOff;
};

TEST (ControlSheet, PicturesOfBothSkinsAreWritten)
{
    VeskTolvaneProcessor processor;
    processor.params[static_cast<size_t> (vesk::tolvane::param::lfo1On)]->setValueNotifyingHost (1.0f);

    vesk::test::ScopedLookAndFeel installed;
    std::vector<juce::Image> pictures;

    for (auto skinValue : { Skin::vesk, Skin::noche })
    {
        vesk::test::ScopedSkin skin (skinValue);
        installed.lookAndFeel.applyColours();

        const auto name = juce::String ("ControlSheet-") + (skinValue == Skin::vesk ? "Vesk" : "Noche") + ".png";
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (name);
        SCOPED_TRACE (file.getFullPathName());

        ControlSheet sheet (processor);
        const auto image = vesk::test::render (sheet);
        ASSERT_TRUE (vesk::test::savePng (image, file));

        EXPECT_GT (file.getSize(), 0);
        const auto loaded = juce::ImageFileFormat::loadFrom (file);
        ASSERT_TRUE (loaded.isValid());
        EXPECT_EQ (loaded.getBounds(), sheet.getLocalBounds());
        EXPECT_GT (vesk::test::countInk (loaded, loaded.getBounds(), getPalette (skinValue).background), 10000);
        pictures.push_back (loaded);
    }

    EXPECT_TRUE (vesk::test::differ (pictures[0], pictures[1]));
}
}
} // namespace control_sheet_picture_test
}
