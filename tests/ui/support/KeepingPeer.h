// A headless window that keeps its picture between paints and repaints only what it is asked to, each piece
// cleared first, as the framework's own window does: what it shows after a run of small repaints can be compared
// with what one whole paint shows.
#pragma once

#include "tests/ui/support/ComponentTester.h"

namespace vesk::test
{
class KeepingPeer : public HeadlessPeer
{
public:
    using HeadlessPeer::HeadlessPeer;

    void repaint (const juce::Rectangle<int>& area) override
    {
        pending.add (area.getIntersection (getBounds().withZeroOrigin()));
        asked.add (area);
    }

    void performAnyPendingRepaintsNow() override
    {
        if (pending.isEmpty())
            return;

        if (picture.isNull())
            picture = juce::Image (juce::Image::ARGB, getBounds().getWidth(), getBounds().getHeight(), true,
                                   juce::SoftwareImageType());

        for (const auto& area : pending)
            picture.clear (area);

        juce::LowLevelGraphicsSoftwareRenderer context (picture);
        context.clipToRectangleList (pending);
        handlePaint (context);
        pending.clear();
    }

    // The whole window painted at once, on a fresh picture.
    juce::Image wholePaint()
    {
        juce::Image whole (juce::Image::ARGB, getBounds().getWidth(), getBounds().getHeight(), true,
                           juce::SoftwareImageType());
        juce::LowLevelGraphicsSoftwareRenderer context (whole);
        handlePaint (context);
        return whole;
    }

    juce::RectangleList<int> pending; // waiting to be painted, cut to the window
    juce::RectangleList<int> asked;   // every area asked for, as asked, until the test clears it
    juce::Image picture;
};
}
