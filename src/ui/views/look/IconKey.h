#pragma once
// The editor's top keys: a button that paints one of eight small vector icons (a die, turn
// back, turn forward, a clock, a knob at rest, a MIDI socket, a ring-out, the pad) in the
// current skin, lit while its toggle state is on. Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyra::corvessa::ui
{

class IconKey : public juce::Button
{
public:
    /** `name` is the key's name and its tooltip; `icon` 0..7 picks the drawing (any other
        value draws the plate alone). */
    IconKey (const juce::String& name, int icon);

    const int icon;

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    /** Draws icon `icon` (0..7) in `ink` in a 14 x 14 box whose top-left corner is `origin`. */
    static void drawIcon (juce::Graphics& g, int icon, juce::Point<float> origin, juce::Colour ink);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconKey)
};

} // namespace vyra::corvessa::ui
