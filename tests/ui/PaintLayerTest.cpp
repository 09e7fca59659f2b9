/*
 * Compares a component that paints through a PaintLayer with one that paints directly, and counts
 * how often the layer really paints. Scene places a Sketch at an offset inside a scaled parent, so
 * that edges fall between pixels as they would in a scaled window. The first render fills the
 * layer and later ones copy from it, until it is invalidated or the scale, place or size changes.
 * Spot asks the layer, before drawing, which areas its kept picture leaves clear, so its answers
 * concern the picture from the paint before.
 */
#include "ui/PaintLayer.h"

#include "tests/ui/support/ComponentTester.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
namespace paint_layer_test
{
namespace
{
using vesk::tolvane::ui::PaintLayer;

// Gradients, curves, thin lines and text over an opaque ground: every kind of
// edge whose pixels depend on where the component falls on the pixel grid.
void sketch (juce::Graphics& g, juce::Rectangle<int> bounds)
{
    const auto area = bounds.toFloat();
    // Runs from top to bottom over the full height, so a copy that is one row off changes colours
    // over the whole area.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff203040), 0.0f, 0.0f, juce::Colour (0xff805020), 0.0f,
                                             area.getHeight(), false));
    g.fillRect (area);

    g.setColour (juce::Colour (0x80e0f0ff));
    // The fractional insets put the edge between pixels, and the half transparent fill shows
    // whether the layer blends in the right order.
    g.fillEllipse (area.reduced (7.3f, 5.1f));

    juce::Path wave;
    // 120 points make 119 gaps, so the last point lands exactly on the right edge.
    for (int i = 0; i < 120; ++i)
    {
        const auto x = area.getWidth() * (float) i / 119.0f;
        const auto y = 0.5f * area.getHeight() + 9.0f * std::sin (0.21f * (float) i);
        i == 0 ? wave.startNewSubPath (x, y) : wave.lineTo (x, y);
    }
    g.setColour (juce::Colours::white.withAlpha (0.7f));
    // Thinner than a pixel at scale 1, so the whole line consists of partly covered pixels.
    g.strokePath (wave, juce::PathStrokeType (0.6f));

    g.drawLine (3.3f, 2.0f, 3.3f, area.getBottom() - 2.0f, 1.2f);
    g.setFont (11.0f);
    g.drawText ("KEPT AS IT WAS", area.reduced (4.0f), juce::Justification::bottomRight, true);
}

// Paints the same drawing either way, so a difference between two sketches can only come from the
// layer.
struct Sketch : juce::Component
{
    explicit Sketch (bool keepsLayer, bool opaqueLayer) : kept (keepsLayer), layer (opaqueLayer) {}

    void paint (juce::Graphics& g) override
    {
        // The lambda is called when the layer needs a new picture. Otherwise draw copies the one
        // it has.
        if (kept)
            layer.draw (g, *this, getLocalBounds(), [this] (juce::Graphics& l) { sketch (l, getLocalBounds()); });
        else
            sketch (g, getLocalBounds());
    }

    bool kept;
    PaintLayer layer;
};

// A sketch at an offset inside a scaled parent, as the editor's canvas holds its views.
struct Scene
{
    Scene (bool kept, bool opaqueLayer, float scale, juce::Point<int> offset) : sketch (kept, opaqueLayer)
    {
        parent.setSize (300, 200);
        parent.setTransform (juce::AffineTransform::scale (scale));
        parent.addAndMakeVisible (sketch);
        // Odd sizes that give fractions of a pixel at most of the scales used here. At the largest
        // offset the sketch ends at 208 by 116, still inside the parent.
        sketch.setBounds (offset.x, offset.y, 171, 93);
        // Rounded up so the scaled parent fits completely: at 1.75 it needs 525 by 350 pixels, and
        // at 0.7 it needs 210 by 140.
        holder.setSize ((int) std::ceil (300.0f * scale), (int) std::ceil (200.0f * scale));
        holder.addAndMakeVisible (parent);
    }

    juce::Image render() { return vesk::test::render (holder, juce::Colours::black); }

    // As a window repaints falling motes alone: a clip of many small pieces
    // scattered over the whole scene.
    juce::Image renderInPieces (const juce::RectangleList<int>& pieces)
    {
        // Starts fully transparent. Pixels that nothing touches keep alpha 0, which is how
        // painting outside the clip is noticed later.
        juce::Image image (juce::Image::ARGB, holder.getWidth(), holder.getHeight(), true, juce::SoftwareImageType());
        juce::LowLevelGraphicsSoftwareRenderer context (image, {}, pieces);
        juce::Graphics g (context);
        g.fillAll (juce::Colours::black);
        // Paints into the context made here, whose clip is already the list of pieces, and so
        // skips the usual route through a whole image.
        holder.paintEntireComponent (g, true);
        return image;
    }

    // The sketch is declared last and destroyed first, so it leaves its parents while they still
    // exist.
    juce::Component holder, parent;
    Sketch sketch;
};

TEST (PaintLayer, AKeptPictureShowsTheDirectPixelsAtEveryScaleAndPlace)
{
    for (const bool opaqueLayer : { false, true })
        for (const float scale : { 1.0f, 1.15f, 1.75f, 0.7f })
            for (const auto offset : { juce::Point<int> (0, 0), juce::Point<int> (37, 23), juce::Point<int> (5, 11) })
            {
                // Two separate scenes with the same geometry, so the direct one can't be affected
                // by a kept picture.
                Scene direct (false, opaqueLayer, scale, offset);
                Scene kept (true, opaqueLayer, scale, offset);
                const auto expected = direct.render();

                // The first draw paints the picture, the second only copies it.
                for (int round = 0; round < 2; ++round)
                {
                    const auto shown = kept.render();
                    int differing = 0, worst = 0;
                    for (int y = 0; y < expected.getHeight(); ++y)
                        for (int x = 0; x < expected.getWidth(); ++x)
                            if (const auto a = expected.getPixelAt (x, y), b = shown.getPixelAt (x, y); a != b)
                            {
                                ++differing;
                                // Keeps the largest step in a single channel. It is needed beside
                                // the count, because two pixels could differ and still be far off.
                                worst = std::max ({ worst, std::abs (a.getRed() - b.getRed()),
                                                    std::abs (a.getGreen() - b.getGreen()),
                                                    std::abs (a.getBlue() - b.getBlue()) });
                            }

                    // Where the last bit of a coordinate rounds the other way, an edge pixel
                    // may come out one step apart; nothing more.
                    EXPECT_LE (differing, 2) << "scale " << scale << " at " << offset.toString() << " round "
                                             << round << (opaqueLayer ? " opaque" : " with alpha");
                    EXPECT_LE (worst, 1);
                }

                // Two renders and one paint, so the second round really tested the copy.
                EXPECT_EQ (kept.sketch.layer.paints(), 1);
            }
}

// Over a clip of scattered pieces the picture is copied piece by piece: every
// pixel inside the clip shows what the whole scene shows there, and nothing is
// painted outside it.
TEST (PaintLayer, AClipOfManySmallPiecesShowsTheSamePixelsAndNothingElse)
{
    // A few pieces leave whole squares of the picture out; many reach every square.
    for (const int numPieces : { 12, 80 })
        for (const bool opaqueLayer : { false, true })
            for (const float scale : { 1.0f, 1.3f, 1.75f, 0.7f })
            {
                Scene direct (false, opaqueLayer, scale, { 5, 11 });
                Scene kept (true, opaqueLayer, scale, { 5, 11 });
                const auto expected = direct.render();

                juce::RectangleList<int> pieces;
                // A fixed seed gives the same pieces in each run, so a failure can be repeated.
                juce::Random random (17);
                // Pieces are 1 to 4 px wide and high. They may overlap or reach up to 3 px over
                // the edge of the image, and both belong to what the clip has to cope with.
                for (int i = 0; i < numPieces; ++i)
                    pieces.add ({ random.nextInt (expected.getWidth()), random.nextInt (expected.getHeight()), 1 + random.nextInt (4),
                                  1 + random.nextInt (4) });

                kept.render(); // the picture is painted; the pieces only copy it
                const auto shown = kept.renderInPieces (pieces);

                int wrongInside = 0, paintedOutside = 0;
                for (int y = 0; y < expected.getHeight(); ++y)
                    for (int x = 0; x < expected.getWidth(); ++x)
                    {
                        const auto a = expected.getPixelAt (x, y), b = shown.getPixelAt (x, y);
                        // Outside the clip any alpha at all is counted. Inside, a step of 1 in a
                        // channel is let pass, for the same rounding as in the test above.
                        if (! pieces.containsPoint ({ x, y }))
                            paintedOutside += b.getAlpha() != 0 ? 1 : 0;
                        else if (std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                             std::abs (a.getBlue() - b.getBlue()) })
                                 > 1)
                            ++wrongInside;
                    }

                EXPECT_EQ (wrongInside, 0) << numPieces << " pieces, scale " << scale << (opaqueLayer ? " opaque" : " with alpha");
                EXPECT_EQ (paintedOutside, 0) << numPieces << " pieces, scale " << scale << (opaqueLayer ? " opaque" : " with alpha");
                // The clipped draw has to copy the picture from the full render and must not
                // replace it with a partial one.
                EXPECT_EQ (kept.sketch.layer.paints(), 1);
            }
}

TEST (PaintLayer, PaintsAgainOnlyWhenDroppedOrWhenTheScaleOrPlaceChanges)
{
    Scene scene (true, false, 1.0f, { 10, 10 });
    auto& layer = scene.sketch.layer;

    // The first render paints and the second finds the picture still valid, so the count stays at
    // 1.
    scene.render();
    scene.render();
    EXPECT_EQ (layer.paints(), 1);

    layer.invalidate();
    scene.render();
    EXPECT_EQ (layer.paints(), 2);

    // The new scale applies to the steps below as well, and the move by one pixel depends on it.
    scene.parent.setTransform (juce::AffineTransform::scale (1.3f));
    scene.render();
    EXPECT_EQ (layer.paints(), 3) << "another scale";

    // At scale 1.3 the left edge goes from 13.0 to 14.3, so it falls on another part of a pixel
    // and the old edges no longer match.
    scene.sketch.setTopLeftPosition (11, 10);
    scene.render();
    EXPECT_EQ (layer.paints(), 4) << "another fraction of a pixel";

    scene.sketch.setSize (120, 60);
    scene.render();
    EXPECT_EQ (layer.paints(), 5) << "another size";
}

// A kept layer holding one small spot on a transparent ground, asked during its own paint (before the copy)
// whether it is clear over some areas.
struct Spot : juce::Component
{
    explicit Spot (bool opaqueLayer) : layer (opaqueLayer) {}

    void paint (juce::Graphics& g) override
    {
        // Cleared at each paint, so the answers belong to the latest render and line up with the
        // areas by index.
        answers.clear();
        for (const auto& area : asked)
            answers.push_back (layer.clearOver (g, *this, area));

        layer.draw (g, *this, getLocalBounds(), [] (juce::Graphics& l)
                    {
                        l.setColour (juce::Colours::white);
                        // Spans 20.4 to 28.4 and 10.6 to 15.6, so pixels along its edges are
                        // covered in part. These must count as not clear.
                        l.fillRect (juce::Rectangle<float> (20.4f, 10.6f, 8.0f, 5.0f));
                    });
    }

    PaintLayer layer;
    // Filled by the test before it renders, in the layer's own coordinates.
    std::vector<juce::Rectangle<int>> asked;
    std::vector<bool> answers;
};

TEST (PaintLayer, IsClearOnlyWhereItsPictureHasNoPixelAtAll)
{
    struct Case
    {
        const char* what;
        juce::Rectangle<int> area;
        bool clear;
    };

    // The layer is 100 by 50, so the last area, ending at 105 by 55, can't be vouched for as a
    // whole. Pixel 20, 11 is covered from 20.4 on, about 60 % of it.
    const std::vector<Case> cases {
        { "far from the spot", { 60, 30, 6, 6 }, true },
        { "on the spot", { 22, 11, 2, 2 }, false },
        { "the pixel the spot's edge partly covers", { 20, 11, 1, 1 }, false },
        { "reaching out of the layer", { 95, 45, 10, 10 }, false },
    };

    for (const float scale : { 1.0f, 1.75f })
    {
        juce::Component holder, parent;
        Spot spot (false);
        parent.setSize (120, 60);
        parent.setTransform (juce::AffineTransform::scale (scale));
        parent.addAndMakeVisible (spot);
        spot.setBounds (3, 2, 100, 50);
        holder.setSize (220, 110);
        holder.addAndMakeVisible (parent);

        for (const auto& c : cases)
            spot.asked.push_back (c.area);

        // The question comes before the draw, so on the first render there is nothing to judge by
        // and the answer has to be no. Clear means known to be empty.
        vesk::test::render (holder);
        EXPECT_EQ (std::count (spot.answers.begin(), spot.answers.end(), true), 0) << "no picture yet";

        // Now the picture from the first render is there, and the answers follow what it holds.
        vesk::test::render (holder);
        for (size_t i = 0; i < cases.size(); ++i)
            EXPECT_EQ (spot.answers[i], cases[i].clear) << cases[i].what << ", scale " << scale;

        // The kept picture was made for the old scale. Even the area that was clear a moment ago
        // gets a no, until the layer has painted again.
        parent.setTransform (juce::AffineTransform::scale (scale * 1.5f));
        vesk::test::render (holder);
        EXPECT_FALSE (spot.answers[0]) << "a picture of another scale, scale " << scale;
    }

    Spot opaque (true);
    opaque.setSize (100, 50);
    opaque.asked.push_back ({ 60, 30, 6, 6 });
    vesk::test::render (opaque);
    // The second render rules out the missing picture as the reason, so the no comes from the
    // layer being opaque.
    vesk::test::render (opaque);
    EXPECT_FALSE (opaque.answers[0]) << "an opaque layer is never clear";
}
}
} // namespace paint_layer_test
}
