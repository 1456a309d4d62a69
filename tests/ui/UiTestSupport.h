#pragma once
// Helpers for the look's tests: a scope that installs the look-and-feel (so fonts resolve to
// the embedded faces) in a chosen skin, painting a component or a painter into an image over
// a known ground, pixel comparisons with a small tolerance for anti-aliasing, and synthesised
// mouse events.

#include "ui/views/look/LookAndFeel.h"
#include "ui/views/look/Skin.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <functional>

namespace juce
{
// JUCE's own dispatch of one message (declared in its sources only; modal loops are off here), for
// the tests that run the message loop by hand.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace vyra::test
{

/** Sets the current skin for a scope and puts the previous one back. */
struct SkinScope
{
    explicit SkinScope (int skin) : saved (corvessa::currentSkin) { corvessa::currentSkin = skin; }
    ~SkinScope() { corvessa::currentSkin = saved; }
    int saved;
};

/** The look-and-feel in a given skin, made the process default for the scope, as the editor
    does, so that default fonts are drawn in the interface face. */
struct LookScope
{
    explicit LookScope (int skin) : skinScope (skin)
    {
        look.applySkinColours();
        juce::LookAndFeel::setDefaultLookAndFeel (&look);
        juce::Typeface::clearTypefaceCache();
    }

    ~LookScope()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        juce::Typeface::clearTypefaceCache();
    }

    SkinScope skinScope;
    corvessa::LookAndFeel look;
};

/** Paints `painter` into a w x h image first filled with `ground`. */
inline juce::Image paintImage (int w, int h, juce::Colour ground, const std::function<void (juce::Graphics&)>& painter)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    g.fillAll (ground);
    painter (g);
    return image;
}

/** Paints a component (at its own size) over `ground`. */
inline juce::Image paintComponent (juce::Component& c, juce::Colour ground)
{
    return paintImage (c.getWidth(), c.getHeight(), ground, [&c] (juce::Graphics& g) { c.paintEntireComponent (g, true); });
}

/** The largest difference of one channel between two colours (alpha included). */
inline int channelDistance (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs ((int) a.getRed() - (int) b.getRed()),
                       std::abs ((int) a.getGreen() - (int) b.getGreen()),
                       std::abs ((int) a.getBlue() - (int) b.getBlue()),
                       std::abs ((int) a.getAlpha() - (int) b.getAlpha()) });
}

/** `colour` drawn over an opaque `ground`. */
inline juce::Colour over (juce::Colour ground, juce::Colour colour)
{
    return ground.overlaidWith (colour);
}

inline ::testing::AssertionResult colourNear (juce::Colour actual, juce::Colour expected, int tolerance = 3)
{
    if (channelDistance (actual, expected) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << actual.toDisplayString (true) << ", expected "
                                         << expected.toDisplayString (true);
}

/** The pixel that differs most from `ground`: where text or a mark is drawn at full cover. */
inline juce::Colour strongestInk (const juce::Image& image, juce::Colour ground, juce::Rectangle<int> area = {})
{
    if (area.isEmpty())
        area = image.getBounds();
    juce::Colour best = ground;
    int bestDistance = -1;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (const auto c = image.getPixelAt (x, y); channelDistance (c, ground) > bestDistance)
            {
                bestDistance = channelDistance (c, ground);
                best = c;
            }
    return best;
}

/** A mouse event on `c` at `position`, pressed at `down`. */
inline juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> position, juce::Point<float> down,
                                 juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &c, &c, now, down, now, clicks, position != down);
}

/** A pointer event at `at` (in the coordinates of the peer's component) with `buttons` held,
    delivered through the window as the system delivers it: what is pressed then takes the
    keyboard focus as on screen. */
inline void pointerThroughPeer (juce::ComponentPeer& peer, juce::Point<float> at, juce::ModifierKeys buttons)
{
    juce::ModifierKeys::currentModifiers = buttons;
    peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, buttons, juce::MouseInputSource::defaultPressure,
                           juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
}

} // namespace vyra::test
