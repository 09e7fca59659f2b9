// The alert box of the look: a panel of the current skin with its icon and text
// inside it. The framework's own look draws its icon half outside the box, where
// the box's edges cut it.
#include "ui/LookAndFeel.h"

#include "ui/Skin.h"

#include <algorithm>

namespace vesk::tolvane
{
juce::Rectangle<float> LookAndFeel::alertIconArea()
{
    // Inside the strip the window keeps for an icon, level with the title.
    return { 22.0f, 22.0f, 40.0f, 40.0f };
}

void LookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>&,
                                juce::TextLayout& textLayout)
{
    const auto& p = getPalette (currentSkin());
    const auto bounds = alert.getLocalBounds().toFloat();

    // The alert is a window of its own: its box is opaque.
    g.setColour (alert.findColour (juce::AlertWindow::backgroundColourId).withAlpha (1.0f));
    g.fillRoundedRectangle (bounds, 4.0f);
    g.setColour (p.outline);
    g.drawRoundedRectangle (bounds.reduced (0.5f), 4.0f, 1.0f);

    const auto type = alert.getAlertType();
    float textLeft = 20.0f;

    if (type != juce::MessageBoxIconType::NoIcon)
    {
        const auto icon = alertIconArea();
        const bool warning = type == juce::MessageBoxIconType::WarningIcon;
        g.setColour (warning ? p.lightAccent : p.rollAccent);

        if (warning)
        {
            juce::Path triangle;
            triangle.addTriangle (icon.getCentreX(), icon.getY() + 1.0f, icon.getRight() - 1.0f, icon.getBottom() - 2.0f,
                                  icon.getX() + 1.0f, icon.getBottom() - 2.0f);
            g.strokePath (triangle.createPathWithRoundedCorners (3.0f), juce::PathStrokeType (2.0f));
        }
        else
        {
            g.drawEllipse (icon.reduced (1.0f), 2.0f);
        }

        const auto mark = type == juce::MessageBoxIconType::InfoIcon ? "i" : warning ? "!" : "?";
        g.setFont (font (26.0f));
        g.drawText (mark, icon.withTrimmedTop (warning ? 8.0f : 0.0f), juce::Justification::centred, false);

        textLeft = (float) alertTextLeft;
    }

    // The window set the text for its width less the icon's strip and two gaps
    // on either side; it stands between them, under the box's top edge.
    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    textLayout.draw (g, { textLeft, 24.0f, std::max (bounds.getWidth() - textLeft - 20.0f, 0.0f),
                          std::max (bounds.getHeight() - (float) getAlertWindowButtonHeight() - 40.0f, 0.0f) });
}

int LookAndFeel::getAlertWindowButtonHeight()
{
    return 28;
}

juce::Font LookAndFeel::getAlertWindowTitleFont()
{
    return heading (14.0f);
}

juce::Font LookAndFeel::getAlertWindowMessageFont()
{
    return font (15.0f);
}

juce::Font LookAndFeel::getAlertWindowFont()
{
    return font (14.0f);
}
}
