// Where every widget sits on the 1000 x 864 canvas. Only the title's width is
// measured; everything else is fixed.
#include "editor/VeskTolvaneEditor.h"

#include "engine/params/ParamIndex.h"
#include "processor/VeskTolvaneProcessor.h"
#include "ui/JuceCompat.h"

#include <algorithm>

namespace
{
namespace param = vesk::tolvane::param;
using Box = juce::Rectangle<int>;

// One index serves a zone everywhere: its area here, its title in zoneTitles(), its switches in
// zoneSwitches() and its slot in `zones`, so a zone moved in one must move in all. The areas don't
// overlap, so a point falls in one zone at most. The gaps between them, as from 222 to 228 under
// zone 1, belong to none, and a popup press there opens no module menu.
const std::array<Box, VeskTolvaneEditor::numZones> zoneAreas {
    Box { 24, 64, 600, 404 },  Box { 636, 64, 340, 158 },  Box { 636, 228, 340, 76 },
    Box { 636, 310, 340, 76 }, Box { 636, 392, 340, 76 },  Box { 24, 476, 190, 244 },
    Box { 222, 476, 402, 244 }, Box { 636, 476, 340, 244 }, Box { 24, 728, 952, 112 },
};

// A knob centred in cell `index` of a row of equal cells `cell` wide starting at `left`.
Box knobInCell (int left, int cell, int index, int zoneY)
{
    const int fit = std::min (cell, 38);
    const int side = fit - 4;
    return { left + cell * index + (cell - side) / 2, zoneY + 27 + (38 - fit) / 2, side, side };
}
}

// The module menu takes its name from these through zoneWords(), which cuts at the first double
// space. A title that starts with a digit must keep both spaces after its number, or its zone name
// comes out empty.
const std::array<juce::String, VeskTolvaneEditor::numZones>& VeskTolvaneEditor::zoneTitles()
{
    static const std::array<juce::String, numZones> titles {
        "01  EL HILO", "02  LAS GOTAS", "03  KEYS",      "04  COLOR", "05  ECHO",
        "06  SPACE",   "07  THE MIXER", "08  ONDREL",    "09  LFO",
    };
    return titles;
}

// A list given here replaces the switches collectModule() finds by itself; an empty one leaves
// that search in force. The order counts: the menu lists the switches in it, and RESET leaves the
// first one on, so resetting the LFO zone ends with LFO 1 running. The three LFOs' rows lie
// lfoStride apart.
std::vector<int> VeskTolvaneEditor::zoneSwitches (int zoneIndex)
{
    switch (zoneIndex)
    {
        case 6: return { param::dryOn };
        case 7: return { param::ondrelOn, param::ondrelTide };
        case 8: return { param::lfo1On, param::lfo1On + param::lfoStride, param::lfo1On + 2 * param::lfoStride };
        default: return {};
    }
}

// Runs again whenever something is opened, as toggleHistory() does to place its new panel, so each
// step sets full bounds and none builds on the last run. It also fills `zones`, which the popup
// press tests against.
void VeskTolvaneEditor::layoutContent()
{
    layoutTopBar();
    layoutThreadArea();
    layoutModules();
    layoutSpaceAndMixer();
    layoutShores();
    layoutLfos();
    layoutPanels();
}

void VeskTolvaneEditor::layoutTopBar()
{
    // The bar follows the title, measured as the painting sets it.
    const auto font = vesk::tolvane::LookAndFeel::heading (24.0f);
    // Both words plus a gap of 0.45 of the font's height, cut to whole pixels. The preset group
    // hangs on d and ends with the save key at d + 368, while the icon keys start at a fixed 768:
    // a title wider than 400 would push one into the other.
    const int d = (int) (vesk::compat::stringWidth (font, "VESK") + 0.45f * font.getHeight()
                         + vesk::compat::stringWidth (font, "TOLVANE"));

    nameSpot.setBounds (20, 12, d + 8, 32);
    previousKey.setBounds (d + 38, 16, 24, 26);
    presetButton.setBounds (d + 88, 14, 200, 30);
    nextKey.setBounds (d + 290, 16, 24, 26);
    saveKey.setBounds (d + 322, 17, 46, 24);

    // Seven keys of 26 without gaps run from 768 to 950, just short of the skin button at 951. An
    // eighth would cover it.
    int x = 768;
    for (auto* key : std::initializer_list<juce::Component*> { &randomKey, &undoKey, &redoKey, &historyKey,
                                                               &resetKey, &padKey, &midiKey })
    {
        key->setBounds (x, 16, 26, 26);
        x += 26;
    }

    skinButton.setBounds (951, 16, 26, 26);
}

void VeskTolvaneEditor::layoutThreadArea()
{
    zones[0] = zoneAreas[0];

    // The thread view and the map take the same place, so showing one or the other moves nothing
    // else.
    threadView.setBounds (36, 96, 576, 262);
    mapView.setBounds (36, 96, 576, 262);
    threadsKey.setBounds (466, 70, 70, 20);
    mapKey.setBounds (540, 70, 70, 20);

    source.setBounds (38, 374, 92, 24);
    loadKey.setBounds (38, 404, 92, 24);

    // Seven knobs 53 apart: the last starts at 138 + 6 * 53 = 456 and ends at 498, leaving 16
    // before FREEZE's column at 514.
    int x = 138;
    for (auto* k : { &thread, &position, &scan, &spray, &size, &density, &chaos })
    {
        k->setBounds (x, 372, 42, 42);
        x += 53;
    }

    freeze.setBounds (514, 372, 96, 28);
    grid.setBounds (514, 404, 96, 24);
}

void VeskTolvaneEditor::layoutModules()
{
    for (size_t i = 1; i <= 4; ++i)
        zones[i] = zoneAreas[i];

    pitch.setBounds (654, 94, 40, 40);
    fine.setBounds (714, 94, 40, 40);
    scatter.setBounds (774, 94, 40, 40);
    steps.setBounds (840, 102, 122, 24);
    reverse.setBounds (654, 160, 40, 40);
    pan.setBounds (714, 160, 40, 40);
    shape.setBounds (840, 168, 122, 24);

    const auto onSwitch = [] (const Box& zone) { return Box { zone.getX() + 14, zone.getY() + 33, 70, 24 }; };

    // KEYS: one choice, two knobs.
    const auto& keys = zones[2];
    keysOn.setBounds (onSwitch (keys));
    keysMode.setBounds (keys.getX() + 92, keys.getY() + 33, 80, 24);
    // What the two knobs share is the width less 182 for the switch and the choice and 14 for the
    // right margin: (340 - 196) / 2 = 72 a cell.
    const int keysCell = (keys.getWidth() - 196) / 2;
    keysAttack.setBounds (knobInCell (keys.getX() + 182, keysCell, 0, keys.getY()));
    keysRelease.setBounds (knobInCell (keys.getX() + 182, keysCell, 1, keys.getY()));

    // COLOR: no choice, four knobs.
    const auto& color = zones[3];
    colorOn.setBounds (onSwitch (color));
    // With no choice in the row the knobs start at 92, so 92 + 14 = 106 goes off the width: 234 /
    // 4 gives cells of 58, still wide enough for full-size knobs.
    const int colorCell = (color.getWidth() - 106) / 4;
    int i = 0;
    for (auto* k : { &tone, &resonance, &drive, &bits })
        k->setBounds (knobInCell (color.getX() + 92, colorCell, i++, color.getY()));

    // ECHO: two choices share the row, so its knobs are smaller.
    const auto& echo = zones[4];
    echoOn.setBounds (onSwitch (echo));
    echoType.setBounds (echo.getX() + 92, echo.getY() + 33, 70, 24);
    echoTime.setBounds (echoType.getX() + 74, echoType.getY(), 56, 24);
    // From the type box to the zone's right edge are 248; less 136 for the two choices and 14 of
    // margin, 98 / 3 gives cells of 32. That is why these knobs are placed by hand at 30:
    // knobInCell() would make them 28.
    const int echoCell = (echo.getRight() - echoType.getX() - 150) / 3;
    i = 0;
    for (auto* k : { &echoFeedback, &echoWow, &echoMix })
        k->setBounds (echoType.getX() + 136 + echoCell * i++ + (echoCell - 30) / 2, echoType.getY() - 3, 30, 30);
}

void VeskTolvaneEditor::layoutSpaceAndMixer()
{
    zones[5] = zoneAreas[5];

    spaceOn.setBounds (38, 512, 70, 24);
    spaceType.setBounds (116, 512, 84, 24);
    spaceSize.setBounds (40, 550, 40, 40);
    spaceDecay.setBounds (99, 550, 40, 40);
    spaceMix.setBounds (158, 550, 40, 40);
    tempo.setBounds (44, 662, 36, 36);
    // In a host the song's tempo rules; the knob stays in view but cannot be moved.
    tempo.setEnabled (standalone());

    zones[6] = zoneAreas[6];

    mix.setBounds (240, 522, 62, 62);
    dryOn.setBounds (244, 616, 54, 24);
    mixLock.setBounds (244, 646, 54, 24);

    // There is room for six faders: the sixth ends at 324 + 5 * 38 + 28 = 542, and a seventh would
    // run into the output fader at 554.
    for (size_t t = 0; t < threadLevels.size(); ++t)
        threadLevels[t].setBounds (324 + 38 * (int) t, 512, 28, 118);

    weave.setBounds (326, 654, 40, 40);
    lowCut.setBounds (394, 658, 34, 34);
    width.setBounds (450, 658, 34, 34);
    output.setBounds (554, 512, 36, 168);
}

void VeskTolvaneEditor::layoutShores()
{
    zones[7] = zoneAreas[7];

    // The arrangement is chosen from the parameter as it stands now, so a change of it takes
    // effect when this runs again. Hiding the other arrangement's controls also keeps them out of
    // the module's RESET, since collectModule() passes over what is not visible.
    ondrelPadShown = rawValue (param::ondrelPad) > 0.5f;
    const bool padMode = ondrelPadShown;

    ondrelOn.setBounds (650, 512, 84, 24);
    ondrelRoute.setBounds (742, 512, 96, 24);
    ondrelPad.setBounds (846, 512, 48, 24);
    keepKey.setBounds (910, 512, 52, 24);

    ondrelRoute.setVisible (! padMode);
    ondrelPos.setVisible (! padMode);
    ondrelPadX.setVisible (padMode);
    ondrelPadY.setVisible (padMode);

    // The hidden arrangement's widgets keep whatever place they had.
    if (padMode)
    {
        // The strip stays 312 wide, but the two axis sliders frame a square of 132 at its left
        // end: X lies 2 below it and as wide, Y stands 2 to its right and as tall. The crossing
        // and tide controls use what is left from 810 on.
        ondrelStrip.setBounds (650, 544, 312, 132);
        ondrelPadX.setBounds (650, 678, 132, 18);
        ondrelPadY.setBounds (784, 544, 18, 132);
        ondrelCrossing.setBounds (810, 632, 70, 22);
        ondrelTide.setBounds (886, 632, 76, 22);
        ondrelTideRate.setBounds (810, 658, 74, 22);
        ondrelTideShape.setBounds (888, 658, 74, 22);
    }
    else
    {
        ondrelStrip.setBounds (650, 546, 312, 52);
        ondrelPos.setBounds (654, 610, 40, 40);
        ondrelCrossing.setBounds (710, 618, 86, 24);
        ondrelTide.setBounds (808, 618, 56, 24);
        ondrelTideRate.setBounds (870, 618, 92, 24);
        ondrelTideShape.setBounds (870, 648, 92, 24);
    }

    // In pad mode these lie over the strip and must stay reachable.
    for (auto* c : std::initializer_list<juce::Component*> { &ondrelPadX, &ondrelPadY, &ondrelCrossing, &ondrelTide,
                                                             &ondrelTideRate, &ondrelTideShape })
        c->toFront (false);
}

void VeskTolvaneEditor::layoutLfos()
{
    zones[8] = zoneAreas[8];
    const auto& zone = zones[8];

    // Each LFO has a block 312 wide, starting at 38, 350 and 662. The depth knob stands beside
    // both rows, and the last one ends at 662 + 248 + 42 = 952, inside the zone's right edge at
    // 976.
    for (size_t k = 0; k < lfoOn.size(); ++k)
    {
        const int x0 = zone.getX() + 14 + 312 * (int) k;
        const int upper = zone.getY() + 34;
        const int lower = zone.getY() + 66;

        lfoOn[k].setBounds (x0, upper, 58, 24);
        lfoWave[k].setBounds (x0 + 64, upper, 92, 24);
        lfoRate[k].setBounds (x0 + 162, upper, 76, 24);
        lfoTarget[k].setBounds (x0, lower, 156, 24);
        lfoScopes[k].setBounds (x0 + 162, lower, 76, 24);
        lfoDepth[k].setBounds (x0 + 248, zone.getY() + 36, 42, 42);
    }
}

void VeskTolvaneEditor::layoutPanels()
{
    // A dock keeps its bottom on the LFO zone's and grows upwards by a row of chips.
    const auto placeDock = [] (vesk::tolvane::ui::RandomDock& dock)
    {
        // At most seven chips a row, and never fewer than one column, so that no chips at all
        // doesn't divide by zero. Rows round up: 8 chips make (8 + 6) / 7 = 2. Top and height
        // change by the same 30 a row, so the bottom stays at 840: 694 + 146 for one row, 664 +
        // 176 for two.
        const int chips = (int) dock.chipButtons.size();
        int columns = std::min (chips, 7);
        if (columns < 2)
            columns = 1;
        const int rows = (chips + columns - 1) / columns;
        dock.setBounds (24, 724 - 30 * rows, 600, 116 + 30 * rows);
    };

    if (randomDock != nullptr)
        placeDock (*randomDock);

    if (resetPanel != nullptr)
        placeDock (*resetPanel);

    if (historyPanel != nullptr)
        historyPanel->setBounds (656, 64, 320, 400);

    if (padPanel != nullptr)
        padPanel->setBounds (150, 540, 700, 300);

    // The shores zone's controls came to the front above; open panels and the credits page lie over them.
    raiseOverlays();
}
