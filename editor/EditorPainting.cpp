// The canvas under the widgets: ground, title, status line, zone panels,
// captions, labels, counts, thread names and the frost's glow.
#include "editor/VeskTolvaneEditor.h"

#include "engine/ParamIndex.h"
#include "engine/UpperCase.h"
#include "processor/VeskTolvaneProcessor.h"
#include "ui/JuceCompat.h"
#include "ui/Legible.h"
#include "ui/Skin.h"

#include <algorithm>
#include <utility>

namespace
{
namespace param = vesk::tolvane::param;
using vesk::tolvane::LookAndFeel;

// The ground's fixed sprinkle: the same 140 motes on every paint.
void paintDust (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour colour)
{
    juce::Random random (2026);
    const auto w = (float) area.getWidth();
    const auto h = (float) area.getHeight();

    for (int i = 0; i < 140; ++i)
    {
        const float x = random.nextFloat() * w;
        const float y = random.nextFloat() * h;
        const float dot = 0.6f + 1.3f * random.nextFloat();
        const float alpha = 0.03f + 0.05f * random.nextFloat();
        g.setColour (colour.withAlpha (alpha));
        g.fillEllipse (x, y, dot, dot);
    }
}
}

void VeskTolvaneEditor::paintContent (juce::Graphics& g)
{
    const auto& palette = vesk::tolvane::getPalette (vesk::tolvane::currentSkin());
    const auto bounds = content.getLocalBounds();

    // Ground
    g.setGradientFill (juce::ColourGradient (palette.background.brighter (0.06f), 0.0f, 0.0f,
                                             palette.background.darker (0.25f), 0.0f, (float) bounds.getHeight(),
                                             false));
    g.fillRect (bounds);
    paintDust (g, bounds, palette.text);

    // Title; TOLVANE dims as the frost sets in.
    {
        const auto font = LookAndFeel::heading (24.0f);
        g.setFont (font);
        g.setColour (palette.dim.brighter (0.2f));
        g.drawText ("VESK", juce::Rectangle<int> (24, 12, 120, 32), juce::Justification::centredLeft, true);

        const int w = (int) vesk::compat::stringWidth (font, "VESK");
        const int gap = (int) (0.45f * font.getHeight());
        g.setColour (palette.text.interpolatedWith (palette.dim, 0.6f * display.freeze));
        g.drawText ("TOLVANE", juce::Rectangle<int> (24 + w + gap, 12, 260, 32), juce::Justification::centredLeft,
                    true);
    }

    if (sayText.isNotEmpty())
    {
        g.setFont (LookAndFeel::font (11.0f));
        g.setColour (palette.text.withAlpha ((juce::uint8) 217));
        g.drawFittedText (sayText, juce::Rectangle<int> (200, 49, 600, 13), juce::Justification::centred, 1, 0.7f);
    }

    // The plate behind the preset name reaches under both arrow keys.
    {
        const auto b = presetButton.getBounds();
        const auto plate = juce::Rectangle<int> (b.getX() - 26, b.getY(), std::max (0, b.getWidth() + 52),
                                                 std::max (0, b.getHeight()))
                               .toFloat();
        g.setColour (palette.sunken);
        g.fillRoundedRectangle (plate, 3.0f);
        g.setColour (palette.outline);
        g.drawRoundedRectangle (plate, 3.0f, 1.0f);
    }

    {
        const bool anyLfo = isOn (param::lfo1On) || isOn (param::lfo1On + param::lfoStride)
                         || isOn (param::lfo1On + 2 * param::lfoStride);
        const std::array<bool, numZones> lit { true,
                                               true,
                                               isOn (param::keysOn),
                                               isOn (param::colorOn),
                                               isOn (param::echoOn),
                                               isOn (param::spaceOn),
                                               true,
                                               isOn (param::ondrelOn),
                                               anyLfo };

        // A child's repaint repaints what lies under it: skip the panels it cannot touch.
        for (size_t z = 0; z < zones.size(); ++z)
            if (g.clipRegionIntersects (zones[z]))
                LookAndFeel::drawPanel (g, zones[z].toFloat(), 0.0f, zoneTitles()[z], lit[z]);
    }

    // Dividers between the three LFOs.
    {
        const auto& lfoZone = zones[8];
        const int top = lfoZone.getY() + 34;
        const int bottom = lfoZone.getBottom() - 12;

        if (bottom > top)
        {
            g.setColour (palette.track);
            for (int offset : { 316, 628 })
                g.fillRect (lfoZone.getX() + offset, top, 1, bottom - top);
        }
    }

    if (statusHint.isNotEmpty())
    {
        const auto& area = zones[0];
        g.setFont (LookAndFeel::font (11.0f));
        g.setColour (palette.lightAccentDeep);
        g.drawText (statusHint, juce::Rectangle<int> (area.getX() + 120, area.getY() + 9, area.getWidth() - 284, 14),
                    juce::Justification::centredRight, true);
    }

    const auto quiet = vesk::legible::reach (palette.dim, palette.panel, 5.0f);

    g.setFont (LookAndFeel::font (10.5f));
    g.setColour (quiet);
    for (const auto& [component, caption] : captions)
    {
        if (! component->isVisible())
            continue;

        const auto c = component->getBounds();
        g.drawText (caption, juce::Rectangle<int> (c.getX() - 18, c.getBottom(), c.getWidth() + 36, 15),
                    juce::Justification::centred, true);
    }

    g.setFont (LookAndFeel::data (9.0f));
    if (standalone())
        g.drawText ("THE APP'S OWN CLOCK", juce::Rectangle<int> (tempo.getRight() + 8, tempo.getY() + 12, 120, 12),
                    juce::Justification::centredLeft, true);

    for (const auto& [box, label] : { std::pair<juce::ComboBox*, const char*> { &grid, "GRID" },
                                      std::pair<juce::ComboBox*, const char*> { &steps, "STEPS" },
                                      std::pair<juce::ComboBox*, const char*> { &shape, "SHAPE" } })
    {
        const auto b = box->getBounds();
        g.drawText (label, juce::Rectangle<int> (b.getX(), b.getBottom() + 2, b.getWidth(), 11),
                    juce::Justification::centred, true);
    }

    {
        auto count = juce::String (display.drops) + " DROPS";
        count += isOn (param::keysOn) ? "   " + juce::String (display.voices) + " KEYS"
                                      : juce::String ("   THE DEW FORMS ON ITS OWN");
        const auto& mixer = zones[6];
        g.setFont (LookAndFeel::data (10.0f));
        g.setColour (display.drops > 0 ? palette.rollAccent : palette.dim);
        g.drawText (count, juce::Rectangle<int> (mixer.getX() + 14, mixer.getBottom() - 20, 200, 14),
                    juce::Justification::centredLeft, true);
    }

    // Thread names: lit while a drop falls on the thread, faint while the slot is empty.
    g.setFont (LookAndFeel::data (8.0f));
    for (int slot = 0; slot < param::numThreads; ++slot)
    {
        std::shared_ptr<const vesk::tolvane::Sample> sound;
        {
            const juce::SpinLock::ScopedLockType lock (audioProcessor.engine.threadLock);
            sound = audioProcessor.engine.threads[(size_t) slot];
        }

        bool dropped = false;
        for (int d = 0; d < std::clamp (display.numDots, 0, (int) display.dots.size()); ++d)
            dropped = dropped || display.dots[(size_t) d].thread == slot;

        const auto name = sound != nullptr ? vesk::tolvane::upperCase (sound->name).substring (0, 6) : juce::String ("EMPTY");

        if (dropped)
            g.setColour (palette.rollAccent);
        else if (sound != nullptr)
            g.setColour (quiet);
        else
        {
            const auto faint = palette.dim.withAlpha (1.0f).interpolatedWith (palette.panel, 0.35f);
            g.setColour (vesk::legible::contrastRatio (faint, palette.panel) >= 3.0f
                             ? faint
                             : vesk::legible::reach (faint, palette.panel, 3.0f));
        }

        const auto f = threadLevels[(size_t) slot].getBounds();
        g.drawText (name, juce::Rectangle<int> (f.getX() - 6, f.getBottom() + 12, f.getWidth() + 12, 10),
                    juce::Justification::centred, false);
    }

    // The shores zone's hint keeps the colour of the last thread name.
    if (! ondrelPos.isVisible())
        g.drawText (juce::String (juce::CharPointer_UTF8 ("PAD X  \xc2\xb7  PAD Y   RIGHT-CLICK: MIDI LEARN")),
                    juce::Rectangle<int> (ondrelPadX.getX(), ondrelPadX.getBottom() + 1, 240, 11),
                    juce::Justification::centredLeft, true);
    else
        g.drawText ("FROM A TO THE LAST SHORE",
                    juce::Rectangle<int> (ondrelPos.getRight() + 16, ondrelTideShape.getY() + 6, 150, 12),
                    juce::Justification::centredLeft, true);

    if (display.freeze > 0.02f)
    {
        g.setColour (palette.text.withAlpha (0.25f * display.freeze));
        g.drawRoundedRectangle (freeze.getBounds().expanded (3).toFloat(), 5.0f, 2.0f);
    }
}
