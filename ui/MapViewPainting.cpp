// What the map view draws and the texts it shows.
#include "ui/MapView.h"

#include "engine/Engine.h"
#include "files/UpperCase.h"
#include "processor/VeskTolvaneProcessor.h"
#include "ui/Legible.h"
#include "ui/LookAndFeel.h"
#include "ui/Skin.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace vesk::tolvane::ui
{
namespace
{
// The cast picks the overload that takes 0..255; a plain int would be ambiguous between that one
// and the 0..1 float one. 0x99 here is 153 / 255, an opacity of 0.6.
juce::Colour mapWithAlpha (juce::Colour c, int alpha)
{
    return c.withAlpha (static_cast<juce::uint8> (alpha));
}

// Secondary text over the panel, and the quieter captions beside it.
juce::Colour quietText (const Palette& p)  { return legible::reach (p.dim, p.panel, 5.0f); }
// The dim colour first moves 35 percent of the way to the panel, which makes captions quieter than
// quietText before reach adjusts them against the same panel.
juce::Colour faintText (const Palette& p)  { return legible::reach (p.dim.interpolatedWith (p.panel, 0.35f), p.panel, 3.0f); }
}

// Three spaces separate the parts that textLines may drop from the end when the header is too
// long, so a new part needs the same separator. The two spaces after MAP keep the folder's name
// attached to it.
juce::String MapView::headerText() const
{
    const auto& map = processor->map;
    juce::String text;

    // An empty path means no folder was ever chosen, so it is tested before isDirectory, which
    // would otherwise report it as missing. The sound count comes from the view's own copy and can
    // lag behind the map until the next copy.
    if (map.folder.getFullPathName().isEmpty())
        text = "MAP  |  NO FOLDER YET";
    else if (! map.folder.isDirectory())
        text = "MAP  |  MISSING: " + upperCase (map.folder.getFileName()); // named as a missing thread file is
    else
        text = "MAP  " + upperCase (map.folder.getFileName()) + "   " + juce::String ((int) stones.size()) + " SOUNDS";

    if (! map.ready.load())
        text << "   LISTENING " << map.scanned.load() << " / " << map.total.load();

    // The count is loaded once, so the number tested is also the number printed.
    if (const int passedOver = map.passedOver.load(); passedOver > 0)
        text << "   " << passedOver << " PASSED OVER";

    return text;
}

// The order decides which text wins: a scan under way comes before a missing folder, and the
// invitation is what remains. That last case covers both no folder at all and a folder that gave
// no stones.
juce::String MapView::plotMessage() const
{
    if (! stones.empty())
        return {};

    const auto& map = processor->map;

    if (! map.ready.load())
        return "LISTENING ...";

    if (map.folder.getFullPathName().isNotEmpty() && ! map.folder.isDirectory())
        return "THE MAP'S FOLDER IS MISSING  |  PRESS FOLDER TO FIND IT AGAIN";

    return "PRESS FOLDER: A FOLDER OF YOUR SOUNDS BECOMES A MAP YOU DRAG ACROSS TO HEAR";
}

// The state is loaded once so that both comparisons judge the same value. Armed counts as well as
// running, and a recording taken from the input is excluded because the map does not play it.
bool MapView::mapRecordingRuns() const
{
    const int state = processor->engine.recordState.load();
    return (state == Engine::recordArmed || state == Engine::recordRunning) && ! processor->recordFromInput;
}

// A recording under way takes precedence over recArmed, as its text shows the seconds so far.
// Threads count from 0 inside and from 1 in the text, so targetThread 0 reads THREAD 1.
juce::String MapView::bottomLine() const
{
    const auto thread = juce::String (targetThread + 1);

    if (mapRecordingRuns())
    {
        // The display is copied inside its own scope so that the spin lock is released before any
        // string is built; anything waiting for it spins meanwhile.
        Engine::Display display;
        {
            const juce::SpinLock::ScopedLockType lock (processor->engine.displayLock);
            display = processor->engine.display;
        }

        return "REC  " + juce::String (display.recordSeconds, 1) + " S  INTO THREAD " + thread + "  |  LET GO TO KEEP IT";
    }

    if (recArmed)
        return "REC ON  |  PRESS AND DRAG: WHAT YOU HEAR IS RECORDED INTO THREAD " + thread;

    return "PRESS AND DRAG: HEAR EACH SOUND  |  DOUBLE-CLICK: IT GOES ON THREAD " + thread + "  |  REC: RECORD WHAT YOU HEAR";
}

// The order is fixed, because paint takes the lines by index: 0 is the header, 1 the bottom line,
// and 2 the plot's message, present only while there are no stones. Anything new must go after
// these.
std::vector<legible::Line> MapView::textLines() const
{
    const int w = getWidth();
    const int h = getHeight();
    // The plot is inset 14 px left and right, 32 px above and 22 px below. A view 254 px high has
    // a plot 200 px high ending at 232, with the bottom line from 235 to 247. axisWords,
    // stoneLabels and paint repeat these insets, so they must change together.
    const float pw = (float) std::max (w - 28, 0);
    const float ph = (float) std::max (h - 54, 0);
    const auto box = [] (int x, int y, int width, int height) { return juce::Rectangle<int> (x, y, width, height).toFloat(); };

    std::vector<legible::Line> lines {
        { legible::withoutLastPieces (headerText(), "   "), LookAndFeel::data (9.5f), box (12, 7, std::max (w - 300, 0), 18),
          juce::Justification::centredLeft },
        { legible::withoutLastPieces (bottomLine(), "  |  "), LookAndFeel::data (9.0f),
          box (12, h - 19, std::max (w - 24, 0), 12), juce::Justification::centredLeft },
    };

    // This has to be pushed before the labels and axis words, or index 2 would no longer be the
    // message.
    if (stones.empty())
        lines.push_back ({ { plotMessage() }, LookAndFeel::font (12.0f), { 14.0f, 32.0f, pw, ph }, juce::Justification::centred });

    for (const auto& label : stoneLabels())
        lines.push_back (label.second);

    for (const auto& word : axisWords())
        lines.push_back (word);

    return lines;
}

// The words sit just inside the plot: at a height of 254 px the lower two span 219 to 230, 2 px
// above its bottom edge. BRIGHT ends 4 px short of the right edge, as DARK starts 4 px after the
// left one.
std::vector<legible::Line> MapView::axisWords() const
{
    const float pw = (float) std::max (getWidth() - 28, 0);
    const float axisY = 32.0f + (float) std::max (getHeight() - 54, 0) - 13.0f;
    const auto font = LookAndFeel::data (8.5f);
    const std::vector<legible::Line> words {
        { { "DARK" }, font, { 18.0f, axisY, 60.0f, 11.0f }, juce::Justification::centredLeft },
        { { "BRIGHT" }, font, { 14.0f + pw - 64.0f, axisY, 60.0f, 11.0f }, juce::Justification::centredRight },
        { { "PUNCHY" }, font, { 18.0f, 34.0f, 60.0f, 11.0f }, juce::Justification::centredLeft },
    };

    // A lit stone's name near a corner of the plot covers that corner's word
    // while it is shown.
    const auto labels = stoneLabels();
    std::vector<legible::Line> shown;

    for (const auto& word : words)
    {
        const auto ink = legible::inkOf (word);
        // Only the area the text inks is compared, not its box, since a name's box is 204 px wide
        // however short the name is. With no lit stone there is nothing to meet and all the words
        // stay.
        if (std::none_of (labels.begin(), labels.end(), [&ink] (const auto& label) { return legible::inkOf (label.second).intersects (ink); }))
            shown.push_back (word);
    }

    return shown;
}

// Each name is set on the side of its stone that faces the middle of the plot, which gives it the
// most room. In a view 428 px wide the middle is at 214; a stone at x = 300 gets a box from 86 to
// 290, right-aligned so the name ends 10 px from the stone.
std::vector<std::pair<int, legible::Line>> MapView::stoneLabels() const
{
    const float centre = 14.0f + (float) std::max (getWidth() - 28, 0) / 2.0f;
    std::vector<std::pair<int, legible::Line>> labels;

    // The heard stone's name first: when the hovered one's would meet it, the
    // hovered one goes without.
    for (const int i : { heardStone, hoverStone })
    {
        // Both indices can be -1, and either is checked against the current size before it is
        // used. When the mouse is over the heard stone the two are equal, and the name is listed
        // once.
        if (i < 0 || i >= (int) stones.size() || (! labels.empty() && labels.front().first == i))
            continue;

        const auto at = toScreen (stones[(size_t) i].x, stones[(size_t) i].y);
        const bool leftHalf = at.x <= centre;
        const legible::Line label { { stoneName (i) }, LookAndFeel::data (9.0f),
                                    { leftHalf ? at.x + 10.0f : at.x - 10.0f - 204.0f, at.y - 6.0f, 204.0f, 12.0f },
                                    leftHalf ? juce::Justification::centredLeft : juce::Justification::centredRight };

        if (labels.empty() || ! legible::inkOf (label).intersects (legible::inkOf (labels.front().second)))
            labels.emplace_back (i, label);
    }

    return labels;
}

// The slot is 0..4, as the chips count them. Only the presence of a sound is asked for; nothing is
// read from it.
bool MapView::threadLoaded (int slot) const
{
    return processor->engine.threadSound (slot) != nullptr;
}

//==============================================================================
void MapView::paint (juce::Graphics& g)
{
    const auto& p = getPalette (currentSkin());
    const int w = getWidth();
    const int h = getHeight();
    const float pw = (float) std::max (w - 28, 0);
    const float ph = (float) std::max (h - 54, 0);
    const auto quiet = quietText (p);

    const juce::Rectangle<float> frame (2.0f, 2.0f, (float) std::max (w - 4, 0), (float) std::max (h - 4, 0));
    g.setColour (p.sunken);
    g.fillRoundedRectangle (frame, 3.0f);
    g.setColour (p.outline);
    g.drawRoundedRectangle (frame, 3.0f, 1.0f);

    // textLines also holds the lit names and the axis words, but only its first lines are drawn
    // from here. The rest get their own calls below because they use other colours.
    const auto lines = textLines();
    g.setColour (quiet);
    legible::draw (g, lines[0]);
    g.setFont (LookAndFeel::data (9.5f));
    // The word's box ends at w - 242, 4 px before the first chip, and the header's box ends at w -
    // 288, so the three do not overlap in a wide enough view.
    g.drawText ("INTO", juce::Rectangle<int> (w - 274, 6, 32, 18), juce::Justification::centredRight, true);
    paintChips (g, quiet);

    g.setColour (p.track);
    g.drawRect (juce::Rectangle<float> (14.0f, 32.0f, pw, ph), 1.0f);

    const auto faint = faintText (p);
    g.setColour (faint);

    for (const auto& word : axisWords())
        legible::draw (g, word);

    if (stones.empty())
    {
        g.setColour (quiet);
        legible::draw (g, lines[2]);
    }
    else
    {
        paintStones (g);
    }

    // Drawn after the stones, so the trail lies over them.
    paintTrail (g);

    const bool recordingShown = mapRecordingRuns();
    g.setColour (recordingShown ? p.lightAccentDeep : faint);
    legible::draw (g, lines[1]);
}

// Chips are 18 px wide at a pitch of 20: in a view 500 px wide the first spans 262 to 280 and the
// last 342 to 360. The target's colour wins over the loaded one, so a loaded target looks like an
// empty one.
void MapView::paintChips (juce::Graphics& g, juce::Colour quiet) const
{
    const auto& p = getPalette (currentSkin());

    for (int k = 0; k < numChips; ++k)
    {
        const juce::Rectangle<float> chip ((float) (getWidth() - 238 + 20 * k), 6.0f, 18.0f, 18.0f);
        const bool target = k == targetThread;

        g.setColour (target ? p.rollAccent : p.track);
        g.fillRoundedRectangle (chip, 3.0f);

        g.setColour (target ? p.background : (threadLoaded (k) ? p.text : quiet));
        g.drawText (juce::String (k + 1), chip, juce::Justification::centred, true);
    }
}

// The radius grows with the square root of the length, so long sounds do not swamp short ones: 2
// seconds gives 0.5 * 2.4 + 1.6 = 2.8 px. Lit stones keep that radius and gain a ring 4 px further
// out. The labels are fetched once, before the loop, since they are the same for every stone.
void MapView::paintStones (juce::Graphics& g) const
{
    const auto& p = getPalette (currentSkin());
    const auto labels = stoneLabels();

    for (int i = 0; i < (int) stones.size(); ++i)
    {
        const auto& stone = stones[(size_t) i];
        const auto at = toScreen (stone.x, stone.y);
        // 1.6 px for the shortest sounds, 4 px from 8 seconds on.
        const float r = std::min (std::sqrt (std::max (0.0f, stone.seconds * 0.125f)), 1.0f) * 2.4f + 1.6f;

        if (i == heardStone || i == hoverStone)
        {
            const auto lit = p.lightAccent.withAlpha (0.95f);
            g.setColour (lit);
            g.fillEllipse (at.x - r, at.y - r, 2.0f * r, 2.0f * r);
            g.drawEllipse (at.x - r - 4.0f, at.y - r - 4.0f, 2.0f * (r + 4.0f), 2.0f * (r + 4.0f), 1.0f);

            g.setColour (p.text);

            for (const auto& label : labels)
                if (label.first == i)
                    legible::draw (g, label.second);
        }
        else
        {
            // Brighter sounds are more opaque.
            g.setColour (p.rollAccent.withAlpha (0.35f + 0.35f * juce::jlimit (0.0f, 1.0f, stone.x)));
            g.fillEllipse (at.x - r, at.y - r, 2.0f * r, 2.0f * r);
        }
    }
}

// Points are kept on the 0..1 plane and converted here, so the trail still fits the stones after a
// resize. A single point makes no line and draws nothing.
void MapView::paintTrail (juce::Graphics& g) const
{
    if (trail.size() < 2)
        return;

    const auto& p = getPalette (currentSkin());
    juce::Path path;
    path.startNewSubPath (toScreen (trail.front().x, trail.front().y));

    for (auto point = std::next (trail.begin()); point != trail.end(); ++point)
        path.lineTo (toScreen (point->x, point->y));

    g.setColour (mapWithAlpha (recording ? p.lightAccentDeep : p.rollAccent, 0x99));
    g.strokePath (path, juce::PathStrokeType (1.0f));
}
}
