// The canvas under the widgets: ground, title, status line, zone panels,
// captions, labels, counts, thread names and the frost's glow.
//
// What changes only with the skin, the layout or a module switch (ground, dust,
// preset plate, panels, dividers, captions, fixed labels) is kept as one
// picture; the texts that follow the sound are painted over it, each only
// where the region being painted reaches it.
#include "editor/VeskTolvaneEditor.h"

#include "engine/params/ParamIndex.h"
#include "files/UpperCase.h"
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

juce::Colour quietText (const vesk::tolvane::Palette& palette)
{
    return vesk::legible::reach (palette.dim, palette.panel, 5.0f);
}

const juce::Rectangle<int> titleArea { 20, 10, 360, 36 };
const juce::Rectangle<int> sayArea { 200, 49, 600, 13 };
}

void VeskTolvaneEditor::paintContent (juce::Graphics& g)
{
    if (auto key = canvasPlateKey(); key != plateKey)
    {
        plateKey = std::move (key);
        canvasPlate.invalidate();
    }

    canvasPlate.draw (g, content, content.getLocalBounds(), [this] (juce::Graphics& plate) { paintCanvasPlate (plate); });
    paintCanvasTexts (g);
}

std::vector<int> VeskTolvaneEditor::canvasPlateKey() const
{
    std::vector<int> key { (int) vesk::tolvane::currentSkin(), content.getWidth(), content.getHeight(),
                           standalone() ? 1 : 0 };
    key.reserve (8 + 5 * (zones.size() + captions.size() + 5));

    const auto add = [&key] (juce::Rectangle<int> r, bool shown)
    {
        key.insert (key.end(), { r.getX(), r.getY(), r.getWidth(), r.getHeight(), shown ? 1 : 0 });
    };

    for (size_t z = 0; z < zones.size(); ++z)
        add (zones[z], zoneLit (z));

    for (const auto& [component, caption] : captions)
        add (component->getBounds(), component->isVisible());

    for (const juce::Component* c : std::initializer_list<const juce::Component*> { &presetButton, &tempo, &grid,
                                                                                    &steps, &shape })
        add (c->getBounds(), c->isVisible());

    return key;
}

bool VeskTolvaneEditor::zoneLit (size_t zone) const
{
    switch (zone)
    {
        case 2: return isOn (param::keysOn);
        case 3: return isOn (param::colorOn);
        case 4: return isOn (param::echoOn);
        case 5: return isOn (param::spaceOn);
        case 7: return isOn (param::ondrelOn);
        case 8:
            return isOn (param::lfo1On) || isOn (param::lfo1On + param::lfoStride)
                || isOn (param::lfo1On + 2 * param::lfoStride);
        default: return true;
    }
}

void VeskTolvaneEditor::paintCanvasPlate (juce::Graphics& g) const
{
    const auto& palette = vesk::tolvane::getPalette (vesk::tolvane::currentSkin());
    const auto bounds = content.getLocalBounds();

    // Ground
    g.setGradientFill (juce::ColourGradient (palette.background.brighter (0.06f), 0.0f, 0.0f,
                                             palette.background.darker (0.25f), 0.0f, (float) bounds.getHeight(),
                                             false));
    g.fillRect (bounds);
    paintDust (g, bounds, palette.text);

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

    for (size_t z = 0; z < zones.size(); ++z)
        LookAndFeel::drawPanel (g, zones[z].toFloat(), 0.0f, zoneTitles()[z], zoneLit (z));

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

    const auto quiet = quietText (palette);

    g.setColour (quiet);
    for (const auto& line : captionLines())
        vesk::legible::draw (g, line);

    for (const auto& line : labelLines())
        vesk::legible::draw (g, line);
}

void VeskTolvaneEditor::paintCanvasTexts (juce::Graphics& g)
{
    const auto& palette = vesk::tolvane::getPalette (vesk::tolvane::currentSkin());
    // Title; TOLVANE dims as the frost sets in.
    if (g.clipRegionIntersects (titleArea))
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
        g.setColour (palette.text.withAlpha ((juce::uint8) 217));
        vesk::legible::draw (g, statusLine());
    }

    if (statusHint.isNotEmpty())
    {
        g.setColour (palette.lightAccentDeep);
        vesk::legible::draw (g, hintLine());
    }

    // The count is set only when its strip is repainted.
    if (g.clipRegionIntersects (countBox().expanded (2)))
    {
        g.setColour (display.drops > 0 ? palette.rollAccent : palette.dim);
        vesk::legible::draw (g, countLine(), paintCaches.countLines());
    }

    // Thread names: lit while a drop falls on the thread, faint while the slot is empty.
    // A name is read, and its colour found, only where the region painted reaches it.
    for (int slot = 0; slot < param::numThreads; ++slot)
    {
        if (! g.clipRegionIntersects (vesk::legible::reachOf (threadNameLine (slot, {}))))
            continue;

        g.setColour (threadNameColour (slot));
        vesk::legible::draw (g, threadNameLine (slot));
    }

    // The shores zone's hint keeps the colour of the last thread name.
    if (const auto hint = shoresHintLine(); g.clipRegionIntersects (vesk::legible::reachOf (hint)))
    {
        g.setColour (threadNameColour (param::numThreads - 1));
        vesk::legible::draw (g, hint);
    }

    if (display.freeze > 0.02f && g.clipRegionIntersects (freeze.getBounds().expanded (4)))
    {
        g.setColour (palette.text.withAlpha (0.25f * display.freeze));
        g.drawRoundedRectangle (freeze.getBounds().expanded (3).toFloat(), 5.0f, 2.0f);
    }
}

juce::Colour VeskTolvaneEditor::threadNameColour (int slot) const
{
    const auto& palette = vesk::tolvane::getPalette (vesk::tolvane::currentSkin());

    for (int d = 0; d < std::clamp (display.numDots, 0, (int) display.dots.size()); ++d)
        if (display.dots[(size_t) d].thread == slot)
            return palette.rollAccent;

    if (audioProcessor.engine.threadSound (slot) != nullptr)
        return quietText (palette);

    const auto faint = palette.dim.withAlpha (1.0f).interpolatedWith (palette.panel, 0.35f);
    return vesk::legible::contrastRatio (faint, palette.panel) >= 3.0f ? faint
                                                                       : vesk::legible::reach (faint, palette.panel, 3.0f);
}

//==============================================================================
// The lines of text the canvas sets into fixed boxes. Each is fitted to its box
// (vesk::legible::set), so none runs over a neighbour or is cut mid-word.
namespace
{
using Line = vesk::legible::Line;

Line lineOf (juce::StringArray forms, juce::Font font, juce::Rectangle<int> box, juce::Justification justification)
{
    return { std::move (forms), std::move (font), box.toFloat(), justification };
}

juce::Font countFont()
{
    return LookAndFeel::data (10.0f);
}

}

Line VeskTolvaneEditor::statusLine() const
{
    // A status line says what happened and to what ("SAVED  |  <the name>  |  ...");
    // short of room it loses its later pieces, never the second, which is cut
    // with an ellipsis when even it is too long, inside a name of one long word too.
    auto line = lineOf (vesk::legible::withoutLastPieces (sayText, "  |  ", 2), LookAndFeel::font (11.0f),
                        { 200, 49, 600, 13 }, juce::Justification::centred);
    line.cutsLongWords = true;
    return line;
}

Line VeskTolvaneEditor::hintLine() const
{
    const auto& area = zones[0];
    return lineOf (vesk::legible::withoutLastPieces (statusHint, "  |  "), LookAndFeel::font (11.0f),
                   { area.getX() + 120, area.getY() + 9, area.getWidth() - 284, 14 }, juce::Justification::centredRight);
}

std::vector<Line> VeskTolvaneEditor::captionLines() const
{
    std::vector<Line> lines;

    for (const auto& [component, caption] : captions)
    {
        if (! component->isVisible())
            continue;

        const auto c = component->getBounds();
        lines.push_back (lineOf ({ caption }, LookAndFeel::font (10.5f),
                                 { c.getX() - 18, c.getBottom(), c.getWidth() + 36, 15 }, juce::Justification::centred));
    }

    return lines;
}

std::vector<Line> VeskTolvaneEditor::labelLines() const
{
    std::vector<Line> lines;
    const auto font = LookAndFeel::data (9.0f);

    if (standalone())
        lines.push_back (lineOf ({ "THE APP'S OWN CLOCK" }, font, { tempo.getRight() + 8, tempo.getY() + 12, 120, 12 },
                                 juce::Justification::centredLeft));

    for (const auto& [box, label] : { std::pair<const juce::ComboBox*, const char*> { &grid, "GRID" },
                                      std::pair<const juce::ComboBox*, const char*> { &steps, "STEPS" },
                                      std::pair<const juce::ComboBox*, const char*> { &shape, "SHAPE" } })
    {
        const auto b = box->getBounds();
        lines.push_back (lineOf ({ label }, font, { b.getX(), b.getBottom() + 2, b.getWidth(), 11 },
                                 juce::Justification::centred));
    }

    return lines;
}

juce::Rectangle<int> VeskTolvaneEditor::countBox() const
{
    // The right of THE MIXER's title strip, where nothing else stands: along the
    // zone's foot the knobs' captions would leave the count its first half only.
    const auto& mixer = zones[6];
    return { mixer.getX() + 140, mixer.getY() + 9, mixer.getWidth() - 154, 14 };
}

juce::Rectangle<int> VeskTolvaneEditor::countReach() const
{
    return vesk::legible::reachOf (lineOf ({}, countFont(), countBox(), juce::Justification::centredRight));
}

juce::Rectangle<int> VeskTolvaneEditor::countInk() const
{
    // Its letters' outlines, with the pixels their soft edges reach.
    auto& count = measuredCount();
    if (! count.ink.has_value())
        count.ink = vesk::legible::inkOf (count.line);

    return count.ink->getSmallestIntegerContainer().expanded (2).getIntersection (countReach());
}

Line VeskTolvaneEditor::countLine() const
{
    return measuredCount().line;
}

vesk::tolvane::editor::PaintCaches::MeasuredCount& VeskTolvaneEditor::measuredCount() const
{
    const auto counted = [] (int count, const char* one)
    { return juce::String (count) + " " + one + (count == 1 ? "" : "S"); };
    const auto full = counted (display.drops, "DROP")
                    + (keysPlay() ? "   " + counted (display.voices, "KEY") : juce::String ("   THE DEW FORMS ON ITS OWN"));

    // The count changes often, and measuring a line costs more than drawing it:
    // each of the last few texts is set once while the skin and layout stay.
    paintCaches.measureCountsUnder (canvasPlateKey());

    if (auto* kept = paintCaches.measuredCount (full))
        return *kept;

    return paintCaches.keepCount ({ full, lineOf ({ full }, countFont(), countBox(), juce::Justification::centredRight),
                                    std::nullopt });
}

juce::String VeskTolvaneEditor::threadName (int slot) const
{
    ThreadSounds sounds;
    for (size_t s = 0; s < sounds.size(); ++s)
        sounds[s] = audioProcessor.engine.threadSound ((int) s);

    return threadName (slot, sounds);
}

juce::String VeskTolvaneEditor::threadName (int slot, const ThreadSounds& sounds) const
{
    // Every caption depends on the others: none may read as another's.
    static_assert (vesk::tolvane::editor::ThreadCaptions::count == vesk::tolvane::Engine::numThreads);
    vesk::tolvane::editor::ThreadCaptions::Sounds names;
    for (size_t s = 0; s < sounds.size(); ++s)
        if (sounds[s] != nullptr)
            names[s] = sounds[s]->name;

    const auto line = threadNameLine (slot, {});
    const auto& shown = threadCaptions.captionsFor (names, line.font, line.box.getWidth());
    return shown[(size_t) juce::jlimit (0, (int) shown.size() - 1, slot)];
}

Line VeskTolvaneEditor::threadNameLine (int slot) const
{
    return threadNameLine (slot, threadName (slot));
}

Line VeskTolvaneEditor::threadNameLine (int slot, const juce::String& name) const
{
    // The fader's width and a little: a letter's width and more stays free between two names.
    const auto f = threadLevels[(size_t) slot].getBounds();
    return lineOf ({ name }, LookAndFeel::data (8.0f), { f.getX() - 2, f.getBottom() + 12, f.getWidth() + 4, 10 },
                   juce::Justification::centred);
}

Line VeskTolvaneEditor::shoresHintLine() const
{
    const auto font = LookAndFeel::data (8.0f);

    if (! ondrelPos.isVisible())
        return lineOf ({ juce::String (juce::CharPointer_UTF8 ("PAD X  \xc2\xb7  PAD Y   RIGHT-CLICK: MIDI LEARN")),
                         "RIGHT-CLICK: MIDI LEARN" },
                       font, { ondrelPadX.getX(), ondrelPadX.getBottom() + 1, 240, 11 }, juce::Justification::centredLeft);

    return lineOf ({ "FROM A TO THE LAST SHORE" }, font,
                   { ondrelPos.getRight() + 16, ondrelTideShape.getY() + 6, 150, 12 }, juce::Justification::centredLeft);
}

std::vector<Line> VeskTolvaneEditor::canvasLines() const
{
    std::vector<Line> lines;

    if (sayText.isNotEmpty())
        lines.push_back (statusLine());

    if (statusHint.isNotEmpty())
        lines.push_back (hintLine());

    for (auto& line : captionLines())
        lines.push_back (std::move (line));

    for (auto& line : labelLines())
        lines.push_back (std::move (line));

    lines.push_back (countLine());

    for (int slot = 0; slot < param::numThreads; ++slot)
        lines.push_back (threadNameLine (slot));

    lines.push_back (shoresHintLine());
    return lines;
}
