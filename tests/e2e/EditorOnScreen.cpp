#include "tests/e2e/EditorOnScreen.h"

#include <X11/keysym.h>

#include <cstdlib>

namespace vesk::test
{
bool waitFor (const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::Thread::sleep (100);
    }
    return true;
}

bool hasSize (juce::Rectangle<int> bounds, int width, int height)
{
    return std::abs (bounds.getWidth() - width) <= 3 && std::abs (bounds.getHeight() - height) <= 3;
}

// The menu lists NOCHE, VESK, then the sizes 70, 85, 100, 115, 130, 150 and 175 %.
void chooseViewItem (const HostDisplay& x, Window editor, ViewItem item)
{
    const auto bounds = x.screenBounds (editor);
    const float scale = (float) bounds.getWidth() / (float) editorWidth;
    const juce::Point<float> skinButton { 964.0f, 29.0f }; // its centre on the canvas
    x.click (bounds.getPosition() + (skinButton * scale).roundToInt());
    juce::Thread::sleep (700);

    for (int row = 0; row < (int) item; ++row)
        x.press (XK_Down);
    x.press (XK_Return);
}
}
