#include "editor/VeskTolvaneEditor.h"

VeskTolvaneEditor::Content::Content (VeskTolvaneEditor& editor) : owner (editor)
{
    // The canvas's ground covers every pixel of it: what lies behind is never seen.
    setOpaque (true);
}

VeskTolvaneEditor::Content::~Content() = default;

void VeskTolvaneEditor::Content::paint (juce::Graphics& g)
{
    // The thread view covers its inside with its own opaque ground: nothing of
    // the canvas shows there, so nothing of it is painted there.
    const juce::Graphics::ScopedSaveState saved (g);
    if (owner.threadView.isVisible())
        g.excludeClipRegion (owner.threadView.getBounds().reduced (6));

    // Falling motes alone often leave nothing of the canvas to paint.
    if (! g.isClipEmpty())
        owner.paintContent (g);
}

void VeskTolvaneEditor::Content::resized()
{
    owner.layoutContent();
}
