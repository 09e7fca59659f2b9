// Draws the app's icon for the desktop, in the colours of the default skin: a
// drop forming on a thread. Run by the build: AppIcon SIZE FILE.png
#include "ui/Skin.h"

#include <cstdio>

namespace
{
juce::Image drawIcon (int size)
{
    const auto& palette = vesk::tolvane::getPalette (vesk::tolvane::Skin::noche);
    juce::Image image (juce::Image::ARGB, size, size, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale ((float) size / 256.0f));

    const juce::Rectangle<float> tile (8.0f, 8.0f, 240.0f, 240.0f);
    g.setColour (palette.background);
    g.fillRoundedRectangle (tile, 44.0f);
    g.setColour (palette.outline);
    g.drawRoundedRectangle (tile.reduced (3.0f), 41.0f, 6.0f);

    // The thread, sagging a little where the drop hangs.
    juce::Path thread;
    thread.startNewSubPath (36.0f, 84.0f);
    thread.quadraticTo (128.0f, 112.0f, 220.0f, 84.0f);
    g.setColour (palette.rollAccent);
    g.strokePath (thread, juce::PathStrokeType (8.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // The drop: its tip on the thread, its body a round below.
    juce::Path drop;
    drop.startNewSubPath (128.0f, 98.0f);
    drop.cubicTo (150.0f, 130.0f, 176.0f, 150.0f, 176.0f, 176.0f);
    drop.cubicTo (176.0f, 203.0f, 154.0f, 222.0f, 128.0f, 222.0f);
    drop.cubicTo (102.0f, 222.0f, 80.0f, 203.0f, 80.0f, 176.0f);
    drop.cubicTo (80.0f, 150.0f, 106.0f, 130.0f, 128.0f, 98.0f);
    drop.closeSubPath();
    g.setGradientFill (juce::ColourGradient (palette.lightAccent, 112.0f, 150.0f,
                                             palette.lightAccentDeep, 150.0f, 222.0f, false));
    g.fillPath (drop);
    return image;
}
}

int main (int argc, char* argv[])
{
    const int size = argc == 3 ? juce::String (argv[1]).getIntValue() : 0;
    if (size < 16 || size > 1024)
    {
        std::fprintf (stderr, "usage: %s SIZE FILE.png (SIZE from 16 to 1024)\n", argv[0]);
        return 2;
    }

    const juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    if (! out.openedOk() || ! png.writeImageToStream (drawIcon (size), out))
    {
        std::fprintf (stderr, "ICON  |  CANNOT WRITE %s\n", argv[2]);
        return 1;
    }
    return 0;
}
