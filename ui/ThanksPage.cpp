/*
 * Lays the credits out as a flat list of positioned items and paints them under a moving light. A
 * resize runs build, which feeds the entries through Stack and retries with smaller names until
 * the content fits; painting, hovering and scrolling then work on that list in unscrolled
 * coordinates and subtract scroll when they meet the screen. showOver resets the clock and starts
 * the timer, whose ticks drive both the fade-in and the light. Clicks and the closing keys end in
 * close, which stops the timer and leaves the hiding to onClose.
 */
#include "ui/ThanksPage.h"

#include "files/UpperCase.h"
#include "ui/FittedLine.h"
#include "ui/JuceCompat.h"
#include "ui/ThanksEntries.h"

#include <algorithm>
#include <cmath>

namespace vesk::thanks
{
namespace
{
    constexpr float footerSpace = 30.0f;

    const juce::Colour topColour { 0xff161615 };
    const juce::Colour bottomColour { 0xff0c0c0b };
    const juce::Colour lightColour { 0xfffff4dc };
    const juce::Colour ruleColour { 0xff56544e };

    juce::Colour baseColour (Page::Style style)
    {
        switch (style)
        {
            case Page::Style::feature: return juce::Colour (0xffdcd8cc);
            case Page::Style::note:    return juce::Colour (0xff8a877e);
            case Page::Style::heading: return juce::Colour (0xff56544e);
            case Page::Style::name:    break;
        }

        return juce::Colour (0xffdcd8cc);
    }

    float textWidth (const juce::Font& font, const juce::String& text)
    {
        return compat::stringWidth (font, text);
    }

    // The content as it is stacked down the page: blocks centred across the
    // whole width, names gathered into centred rows of the column.
    class Stack
    {
    public:
        Stack (std::vector<Page::Item>& target, float pageWidth, float columnWidth, float columnLeft)
            : items (target), w (pageWidth), colW (columnWidth), left (columnLeft)
        {
        }

        // Centres one text on the page and moves y below it. A maxWidth of 0 means the full
        // column; a larger one is still held to the column, so a 600 px note on a 500 px column
        // gets 500.
        void block (const juce::String& text, const juce::Font& font, float height, Page::Style style,
                    float maxWidth = 0.0f)
        {
            const float width = maxWidth > 0.0f ? std::min (colW, maxWidth) : colW;
            add (text, font, { (w - width) / 2.0f, y, width, height }, style);
            y += height;
        }

        // Only collects the name: it gets its place when flush knows the whole row and can centre
        // it. The caller must therefore flush before any block and once after the last name, or
        // names land out of order or not at all.
        void name (const juce::String& text, const juce::Font& font, float gap)
        {
            const float wN = textWidth (font, text);

            // With a column of 1100, a gap of 30 and 1000 already taken, a name of 80 would end at
            // 1110 and so starts a new row. An empty row takes a name of any width.
            if (! row.empty() && acc + gap + wN > colW)
                flush (font, gap, rowHeight);

            acc += wN + (row.empty() ? 0.0f : gap);
            row.push_back ({ text, wN });
        }

        void flush (const juce::Font& font, float gap, float height)
        {
            if (row.empty())
                return;

            float sum = 0.0f;
            for (const auto& n : row)
                sum += n.width;

            float x = (colW - (static_cast<float> (row.size() - 1) * gap + sum)) / 2.0f + left;

            for (const auto& n : row)
            {
                // The 2 px on each side leave the text some room once paint rounds the bounds to
                // whole pixels; x advances by the bare width, so the spacing is not affected.
                add (n.text, font, { x - 2.0f, y, n.width + 4.0f, height }, Page::Style::name);
                x += n.width + gap;
            }

            y += height;
            row.clear();
            acc = 0.0f; // an emptied row has no width, so a new section starts its rows afresh
        }

        float y = 0.0f;
        float rowHeight = 0.0f;

    private:
        struct Pending
        {
            juce::String text;
            float width;
        };

        void add (const juce::String& text, const juce::Font& font, juce::Rectangle<float> bounds, Page::Style style)
        {
            items.push_back ({ text, font, bounds, style, static_cast<float> (order++) });
        }

        std::vector<Page::Item>& items;
        std::vector<Pending> row;
        float acc = 0.0f; // the width of the row so far, gaps included
        const float w, colW, left;
        int order = 0;
    };
}

//==============================================================================
Page::Page (const juce::String& name) : productName (name)
{
    setWantsKeyboardFocus (true);
}

Page::~Page() = default;

void Page::showOver (juce::Component& host)
{
    if (getParentComponent() != &host)
        host.addChildComponent (this);

    // An owner that set its own onClose before keeps it and must then hide the page itself, since
    // close only stops the timer.
    if (onClose == nullptr)
        onClose = [this]
        {
            stopTimer();
            setVisible (false);
        };

    setBounds (host.getLocalBounds());
    setVisible (true);
    scroll = 0.0f;
    clock = 0.0f;
    startTimer (33);
    // Comes after setVisible, because JUCE gives keyboard focus only to a component that is
    // showing.
    toFront (true);
}

juce::Font Page::engraved (float size, float kerning)
{
    return compat::FontOptions (size, juce::Font::plain).withKerningFactor (kerning);
}

//==============================================================================
void Page::build (float width, float height)
{
    const float w = width;
    const float avail = height - footerSpace;
    const float colW = std::min (1100.0f, w - 80.0f);
    const float left = (w - colW) / 2.0f;

    // Tries 17, 16.5 and so on down to 11, at most 13 passes, and keeps the first that fits. At 11
    // it stops even when the content is too tall, and scrolling covers the rest. Steps of 0.5 are
    // exact in a float, so the last size is really 11.
    for (float H = 17.0f;; H -= 0.5f)
    {
        // Each pass starts from nothing but makes the same items in the same order, so an index
        // such as hovered still means the same name after a rebuild.
        items.clear();
        const float s = H / 17.0f;

        Stack stack (items, w, colW, left);
        stack.y = 34.0f * s;
        stack.block ("THANK YOU", engraved (12.0f, 0.5f), 18.0f, Style::heading);
        stack.block (productName + " exists because of these people.", engraved (11.5f, 0.05f), 18.0f, Style::note);
        stack.y += 22.0f * s;

        const auto nameFont = engraved (H, 0.1f);
        const float gap = 30.0f * s;
        stack.rowHeight = 1.75f * H;

        for (const auto& entry : entries)
        {
            const juce::String text (juce::CharPointer_UTF8 (entry.text));
            const juce::String note (juce::CharPointer_UTF8 (entry.note));

            if (entry.kind == Entry::name)
            {
                stack.name (vesk::tolvane::upperCase (text), nameFont, gap);
                continue;
            }

            stack.flush (nameFont, gap, stack.rowHeight);

            if (entry.kind == Entry::dedication)
            {
                stack.block (vesk::tolvane::upperCase (text), engraved (2.1f * H, 0.22f), 2.6f * H, Style::feature);
                // A note of 91 characters or more gets 38 px instead of 20, room to wrap within
                // its 600 px.
                stack.block (note, engraved (13.0f, 0.0f), note.length() < 91 ? 20.0f : 38.0f, Style::note, 600.0f);
            }
            else if (entry.kind == Entry::heading)
            {
                stack.y += 18.0f * s;
                stack.block (text, engraved (10.5f, 0.6f), 20.0f, Style::heading);
                stack.y += 8.0f * s;
            }
            else
            {
                stack.y += 34.0f * s;
                stack.block (vesk::tolvane::upperCase (text), engraved (1.15f * H, 0.16f), 1.9f * H, Style::feature);
                stack.block (note, engraved (13.0f, 0.0f), 20.0f, Style::note, 600.0f);
            }
        }

        stack.flush (nameFont, gap, stack.rowHeight);
        contentHeight = stack.y + 24.0f * s;

        if (H <= 11.0f || contentHeight <= avail)
            break;
    }

    if (contentHeight < avail)
    {
        // Content 100 px shorter than the space moves down by 50. contentHeight stays as it was,
        // so the scroll range remains 0.
        const float down = (avail - contentHeight) / 2.0f;
        for (auto& item : items)
            item.bounds.translate (0.0f, down);
    }

    scroll = juce::jlimit (0.0f, std::max (0.0f, contentHeight - avail), scroll);
}

void Page::resized()
{
    if (getWidth() > 0 && getHeight() > 0)
        build (static_cast<float> (getWidth()), static_cast<float> (getHeight()));
}

//==============================================================================
void Page::paint (juce::Graphics& g)
{
    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    // The light swings between 8 % and 92 % of the width; one full swing takes 2 pi / 0.07, about
    // 90 seconds.
    const float light = (std::sin (0.07f * clock) * 0.42f + 0.5f) * w;

    g.setGradientFill (juce::ColourGradient::vertical (topColour, 0.0f, bottomColour, h));
    g.fillAll();

    g.setGradientFill (juce::ColourGradient (lightColour.withAlpha (static_cast<juce::uint8> (0x12)), light, 0.35f * h,
                                             lightColour.withAlpha (static_cast<juce::uint8> (0)), light + 0.55f * w,
                                             0.35f * h, true));
    g.fillAll();

    for (const float fraction : { 0.25f, 0.5f, 0.75f })
    {
        const int x = juce::roundToInt (fraction * w);
        g.setColour (juce::Colours::black.withAlpha (static_cast<juce::uint8> (0x59)));
        g.fillRect (x, 0, 1, getHeight());
        g.setColour (juce::Colours::white.withAlpha (static_cast<juce::uint8> (0x06)));
        g.fillRect (x + 1, 0, 1, getHeight());
    }

    for (size_t i = 0; i < items.size(); ++i)
    {
        const auto& item = items[i];
        const float yv = item.bounds.getY() - scroll;

        if (yv + item.bounds.getHeight() < 0.0f || yv > h)
            continue;

        // Each item starts 18 ms after the one before it and takes 0.6 s: item 50 begins at 1.15 s
        // and is full at 1.75 s.
        const float a = juce::jlimit (0.0f, 1.0f, (clock - 0.25f - 0.018f * item.order) / 0.6f);
        if (a <= 0.0f)
            continue;

        const float cx = item.bounds.getCentreX();
        // 1 right under the light, falling evenly to 0 at half a page width away; it lifts the
        // brightness from 0.86 to 1.06.
        const float lit = juce::jlimit (0.0f, 1.0f, 1.0f - std::abs (cx - light) / (0.5f * w));
        const bool isHovered = item.style == Style::name && static_cast<int> (i) == hovered;
        const auto colour = baseColour (item.style).withMultipliedBrightness (isHovered ? 1.25f : 0.86f + 0.2f * lit);
        const auto area = item.bounds.withY (yv).toNearestInt();

        g.setFont (item.font);
        // A dark copy one pixel above and a faint white one below make the letters look cut into
        // the surface; the coloured text has to come last to lie on top.
        g.setColour (juce::Colours::black.withAlpha (0.75f * a));
        g.drawFittedText (item.text, area.translated (0, -1), juce::Justification::centred, 3, 0.9f);
        g.setColour (juce::Colours::white.withAlpha (0.05f * a));
        g.drawFittedText (item.text, area.translated (0, 1), juce::Justification::centred, 3, 0.9f);
        g.setColour (colour.withAlpha (a));
        g.drawFittedText (item.text, area, juce::Justification::centred, 3, 0.9f);

        if (item.style == Style::heading)
        {
            const float tw = textWidth (item.font, item.text);
            const float ruleY = yv + item.bounds.getHeight() / 2.0f;
            g.setColour (ruleColour.withAlpha (0.6f * a));
            // Each rule is 56 px long and keeps 18 px from the text, hence 74 on the left: a
            // heading 100 wide has its rules between 68 and 124 px from its centre.
            g.fillRect (cx - tw / 2.0f - 74.0f, ruleY, 56.0f, 1.0f);
            g.fillRect (cx + tw / 2.0f + 18.0f, ruleY, 56.0f, 1.0f);
        }
    }

    g.setColour (ruleColour.withAlpha (juce::jlimit (0.0f, 0.8f, clock - 1.5f)));
    legible::draw (g, footerLine());
}

legible::Line Page::footerLine() const
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    juce::StringArray forms { "CLICK OR ESC = CLOSE" };

    // Too narrow for both, closing is what the footer must still say.
    if (contentHeight > h - footerSpace)
        forms.insert (0, "SCROLL = MOVE   CLICK OR ESC = CLOSE");

    return { forms, compat::FontOptions (10.0f, juce::Font::plain).makeFont(), { 0.0f, h - 24.0f, w, 16.0f },
             juce::Justification::centred };
}

//==============================================================================
void Page::timerCallback()
{
    // Adds the nominal period, not the time that passed, so late ticks slow the animation instead
    // of making it jump. After the switch to 66 ms the steps double and the light keeps its speed.
    clock += static_cast<float> (getTimerInterval()) * 0.001f;

    // After the fade-in only the light still wanders, slowly enough for half the rate.
    if (clock > 3.0f && getTimerInterval() < 60)
        startTimer (66);

    repaint();
}

void Page::mouseMove (const juce::MouseEvent& event)
{
    int found = -1;

    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].style == Style::name && items[i].bounds.translated (0.0f, -scroll).contains (event.position))
            found = static_cast<int> (i);

    if (found != hovered)
    {
        hovered = found;
        repaint();
    }
}

void Page::mouseExit (const juce::MouseEvent&)
{
    if (hovered >= 0)
    {
        hovered = -1;
        repaint();
    }
}

void Page::mouseUp (const juce::MouseEvent&)
{
    close();
}

void Page::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    scrollTo (scroll - 160.0f * wheel.deltaY);
}

bool Page::keyPressed (const juce::KeyPress& key)
{
    // Returning false leaves the key to the parent components, here for combinations with a
    // modifier and below for keys the page has no use for.
    if (key.getModifiers().isAnyModifierKeyDown())
        return false;

    const int code = key.getKeyCode();

    if (code == juce::KeyPress::returnKey || code == juce::KeyPress::escapeKey || code == juce::KeyPress::spaceKey)
    {
        close();
        return true;
    }

    float step = 0.0f;

    if (code == juce::KeyPress::upKey)             step = -120.0f;
    else if (code == juce::KeyPress::downKey)      step = 120.0f;
    else if (code == juce::KeyPress::pageUpKey)    step = -500.0f;
    else if (code == juce::KeyPress::pageDownKey)  step = 500.0f;
    else                                           return false;

    scrollTo (scroll + step);
    return true;
}

//==============================================================================
void Page::scrollTo (float position)
{
    // A page 730 high shows 700 px of content, so content of 900 can scroll by 200; content that
    // fits cannot scroll at all.
    const float most = std::max (0.0f, contentHeight - (static_cast<float> (getHeight()) - footerSpace));
    scroll = juce::jlimit (0.0f, most, position);
    repaint();
}

void Page::close()
{
    stopTimer();

    if (onClose != nullptr)
        onClose();
}
}
