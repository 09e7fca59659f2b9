// Test helpers for components: render into images, read pixels, and send
// synthetic mouse events, either straight to a component's handlers or along
// the framework's whole road through a headless window.
// Header-only, so every suite that tests components can include it.
#pragma once

#include "ui/LookAndFeel.h"
#include "ui/Skin.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace vesk::test
{
//==============================================================================
// Sets the current skin for a scope and puts the previous one back.
class ScopedSkin
{
public:
    explicit ScopedSkin (tolvane::Skin skin) : previous (tolvane::currentSkin()) { tolvane::currentSkin() = skin; }
    ~ScopedSkin() { tolvane::currentSkin() = previous; }

    ScopedSkin (const ScopedSkin&) = delete;
    ScopedSkin& operator= (const ScopedSkin&) = delete;

private:
    tolvane::Skin previous;
};

// The plug-in's look and feel, installed as the default for a scope, as the
// editor installs it. Fonts of the default sans-serif name only resolve to
// the body typeface through the default look and feel.
class ScopedLookAndFeel
{
public:
    ScopedLookAndFeel() { juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel); }
    ~ScopedLookAndFeel() { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    ScopedLookAndFeel (const ScopedLookAndFeel&) = delete;
    ScopedLookAndFeel& operator= (const ScopedLookAndFeel&) = delete;

    tolvane::LookAndFeel lookAndFeel;
};

//==============================================================================
// Paints a component and its children into a fresh software image of its size,
// over a background (transparent by default).
inline juce::Image render (juce::Component& component, juce::Colour background = juce::Colours::transparentBlack)
{
    juce::Image image (juce::Image::ARGB, std::max (component.getWidth(), 1), std::max (component.getHeight(), 1),
                       true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (background);
    component.paintEntireComponent (g, true);
    return image;
}

// Sizes the component first.
inline juce::Image render (juce::Component& component, int width, int height,
                           juce::Colour background = juce::Colours::transparentBlack)
{
    component.setSize (width, height);
    return render (component, background);
}

// Runs any painter (a static drawing function, a look-and-feel call) into an image.
inline juce::Image draw (int width, int height, const std::function<void (juce::Graphics&)>& painter,
                         juce::Colour background = juce::Colours::transparentBlack)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (background);
    painter (g);
    return image;
}

// Writes an image as PNG, for looking at a failing drawing.
inline bool savePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    return stream.openedOk() && png.writeImageToStream (image, stream);
}

//==============================================================================
// Colour channels within a tolerance (alpha included).
inline bool near (juce::Colour a, juce::Colour b, int tolerance = 3)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

// What a colour drawn over an opaque ground looks like once blended.
inline juce::Colour over (juce::Colour top, juce::Colour ground)
{
    return ground.overlaidWith (top);
}

inline int countPixels (const juce::Image& image, juce::Rectangle<int> area,
                        const std::function<bool (juce::Colour)>& predicate)
{
    area = area.getIntersection (image.getBounds());
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (predicate (image.getPixelAt (x, y)))
                ++count;

    return count;
}

inline int countPixels (const juce::Image& image, const std::function<bool (juce::Colour)>& predicate)
{
    return countPixels (image, image.getBounds(), predicate);
}

inline int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 3)
{
    return countPixels (image, area, [&] (juce::Colour c) { return near (c, colour, tolerance); });
}

inline int countNear (const juce::Image& image, juce::Colour colour, int tolerance = 3)
{
    return countNear (image, image.getBounds(), colour, tolerance);
}

// Pixels that differ from the background by more than the tolerance.
inline int countInk (const juce::Image& image, juce::Rectangle<int> area, juce::Colour background, int tolerance = 8)
{
    return countPixels (image, area, [&] (juce::Colour c) { return ! near (c, background, tolerance); });
}

// The most strongly drawn pixel of an area (the one furthest from the ground).
inline juce::Point<int> strongestInk (const juce::Image& image, juce::Rectangle<int> area, juce::Colour ground)
{
    area = area.getIntersection (image.getBounds());
    juce::Point<int> best = area.getPosition();
    int bestDistance = -1;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            const int distance = std::abs (c.getRed() - ground.getRed()) + std::abs (c.getGreen() - ground.getGreen())
                               + std::abs (c.getBlue() - ground.getBlue());
            if (distance > bestDistance)
            {
                bestDistance = distance;
                best = { x, y };
            }
        }

    return best;
}

// How far a pixel lies from the ground toward a colour (0 ground, 1 the colour),
// or -1 when it is not on the way between the two at all. Antialiased edges
// blend what is drawn with what lies below, so this is how a drawing's colour
// is recognised on a pixel that the shape covers only partly.
inline float coverageToward (juce::Colour pixel, juce::Colour ground, juce::Colour colour, int tolerance = 6)
{
    const int deltas[] = { colour.getRed() - ground.getRed(), colour.getGreen() - ground.getGreen(),
                           colour.getBlue() - ground.getBlue() };
    const int offsets[] = { pixel.getRed() - ground.getRed(), pixel.getGreen() - ground.getGreen(),
                            pixel.getBlue() - ground.getBlue() };

    int strongest = 0;
    for (int i = 1; i < 3; ++i)
        if (std::abs (deltas[i]) > std::abs (deltas[strongest]))
            strongest = i;

    if (deltas[strongest] == 0)
        return near (pixel, ground, tolerance) ? 1.0f : -1.0f;

    const float coverage = static_cast<float> (offsets[strongest]) / static_cast<float> (deltas[strongest]);

    for (int i = 0; i < 3; ++i)
        if (std::abs (static_cast<float> (offsets[i]) - coverage * static_cast<float> (deltas[i])) > static_cast<float> (tolerance))
            return -1.0f;

    return coverage;
}

// True when the most strongly drawn pixel of the area is the colour blended
// over the ground, at least minCoverage of the way.
inline bool inkIs (const juce::Image& image, juce::Rectangle<int> area, juce::Colour ground, juce::Colour colour,
                   float minCoverage = 0.5f, int tolerance = 6)
{
    const auto at = strongestInk (image, area, ground);
    return coverageToward (image.getPixelAt (at.x, at.y), ground, colour, tolerance) >= minCoverage;
}

// Whether two images differ anywhere.
inline bool differ (const juce::Image& a, const juce::Image& b, int tolerance = 0)
{
    if (a.getBounds() != b.getBounds())
        return true;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (! near (a.getPixelAt (x, y), b.getPixelAt (x, y), tolerance))
                return true;

    return false;
}

//==============================================================================
namespace mouse
{
    inline juce::ModifierKeys left()      { return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier); }
    inline juce::ModifierKeys right()     { return juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier); }
    inline juce::ModifierKeys ctrlLeft()  { return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier); }

    // An event as the framework would hand it to the component, the press
    // having been at pressPosition.
    inline juce::MouseEvent event (juce::Component& component, juce::Point<float> position, juce::ModifierKeys mods,
                                   juce::Point<float> pressPosition, int clicks = 1, bool dragged = false)
    {
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                 juce::MouseInputSource::defaultTiltY, &component, &component, now,
                 pressPosition, now, clicks, dragged };
    }

    // Straight to the component's own handlers (no listeners, no hit test).
    inline void press (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods = left())
    {
        c.mouseDown (event (c, at, mods, at));
    }

    inline void drag (juce::Component& c, juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys mods = left())
    {
        c.mouseDrag (event (c, to, mods, from, 1, true));
    }

    inline void release (juce::Component& c, juce::Point<float> from, juce::Point<float> at, juce::ModifierKeys mods = left())
    {
        c.mouseUp (event (c, at, mods, from, 1, from != at));
    }

    inline void click (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods = left())
    {
        press (c, at, mods);
        release (c, at, at, mods);
    }

    inline void doubleClick (juce::Component& c, juce::Point<float> at)
    {
        c.mouseDoubleClick (event (c, at, left(), at, 2));
    }
}

//==============================================================================
// A window without a native window behind it: a peer that draws nowhere and
// answers the framework's questions plainly. Mouse events fed to it take the
// framework's whole road (hit test, the component's handlers, then its mouse
// listeners) without needing a window manager on the display.
class HeadlessPeer : public juce::ComponentPeer
{
public:
    HeadlessPeer (juce::Component& c, int windowStyle) : juce::ComponentPeer (c, windowStyle), bounds (c.getBounds()) {}

    void* getNativeHandle() const override { return nullptr; }
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}
    void setBounds (const juce::Rectangle<int>& newBounds, bool) override { bounds = newBounds; }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
    juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
    using juce::ComponentPeer::localToGlobal;
    using juce::ComponentPeer::globalToLocal;
    void setMinimised (bool) override {}
    bool isMinimised() const override { return false; }
    void setFullScreen (bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon (const juce::Image&) override {}
    bool contains (juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains (p); }
    OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop (bool) override { return false; }
    void toFront (bool) override {}
    void toBehind (juce::ComponentPeer*) override {}
    bool isFocused() const override { return true; }
    void grabFocus() override {}
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}
    void repaint (const juce::Rectangle<int>&) override {}
    void performAnyPendingRepaintsNow() override {}
    void setAlpha (float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return {}; }

private:
    juce::Rectangle<int> bounds;
};

// Holds a component in a window of its own over a peer of the test's making
// (one that records or keeps what it is asked to paint), as the component's
// only content, for a scope.
template <typename Peer>
class WindowOver : public juce::Component
{
public:
    explicit WindowOver (juce::Component& content)
    {
        addAndMakeVisible (content);
        setBounds (content.getBounds().withZeroOrigin());
        addToDesktop (0);
        setVisible (true);
    }

    ~WindowOver() override
    {
        removeFromDesktop();
        removeAllChildren();
    }

    Peer& peer() { return *dynamic_cast<Peer*> (getPeer()); }

protected:
    juce::ComponentPeer* createNewPeer (int styleFlags, void*) override { return new Peer (*this, styleFlags); }
};

// Holds a component in a headless window for a scope and sends it mouse
// events. Positions are in the component's own coordinates.
class HeadlessWindow : public juce::Component
{
public:
    explicit HeadlessWindow (juce::Component& c) : content (c)
    {
        addAndMakeVisible (content);
        setBounds (0, 0, std::max (content.getRight(), 1), std::max (content.getBottom(), 1));
        addToDesktop (0);
        setVisible (true);
    }

    ~HeadlessWindow() override
    {
        juce::ModifierKeys::currentModifiers = {};
        removeFromDesktop();
        removeChildComponent (&content);
    }

    void move (juce::Point<float> at) { send (at, {}); }
    void press (juce::Point<float> at, juce::ModifierKeys mods = mouse::left()) { send (at, mods); }
    void drag (juce::Point<float> to, juce::ModifierKeys mods = mouse::left()) { send (to, mods); }
    void release (juce::Point<float> at, juce::ModifierKeys mods = mouse::left()) { send (at, mods.withoutMouseButtons()); }

    void click (juce::Point<float> at, juce::ModifierKeys mods = mouse::left())
    {
        press (at, mods);
        release (at, mods);
    }

    // One turn of the wheel over a point, with the keys held.
    void wheel (juce::Point<float> at, float delta, juce::ModifierKeys keys = {})
    {
        auto* peer = getPeer();
        if (peer == nullptr)
            return;

        juce::MouseWheelDetails details;
        details.deltaX = 0.0f;
        details.deltaY = delta;
        details.isReversed = false;
        details.isSmooth = false;
        details.isInertial = false;

        juce::ModifierKeys::currentModifiers = keys;
        peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, at + content.getPosition().toFloat(),
                                juce::Time::currentTimeMillis(), details);
        juce::ModifierKeys::currentModifiers = {};
    }

protected:
    juce::ComponentPeer* createNewPeer (int windowStyle, void*) override { return new HeadlessPeer (*this, windowStyle); }

private:
    void send (juce::Point<float> at, juce::ModifierKeys mods)
    {
        auto* peer = getPeer();
        if (peer == nullptr)
            return;

        // Keys held come from the framework's current modifiers, buttons from the event.
        juce::ModifierKeys::currentModifiers = mods;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at + content.getPosition().toFloat(), mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
    }

    juce::Component& content;
};
}
