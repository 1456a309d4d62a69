#pragma once
// The pad panel's look, handed to it whole when it is made: its title, seven colours, the font
// function every text of the panel is drawn with, and the painter of its frame and caption.
// A plain value; message thread (the functions paint).

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace vyra::pad
{

struct Style
{
    juce::String title { "PAD" };
    juce::Colour background { 0xff1b1c1a }; // the ground; the veil while the pad is off
    juce::Colour padFill { 0xff111210 };    // the pad's ground
    juce::Colour accent { 0xffe8e4d8 };     // crosshair, rings, value line, corner labels, resting dot
    juce::Colour text { 0xff8a877d };       // hint line, size text, axis labels, OFF text
    juce::Colour trace { 0xffd9a441 };      // trail, DRIVE path, corner lines, the touched dot
    juce::Colour outline { 0xff3a3a36 };    // plain frame, the pad's outline and grid

    /** Every font the panel draws with; empty: a plain font of that height. */
    std::function<juce::Font (float size)> font;
    /** Paints the frame and caption over the area; empty: the panel draws a plain frame and
        title itself. */
    std::function<void (juce::Graphics&, juce::Rectangle<float> area, const juce::String& text)> chip;

    /** The font function's font of height `size`, or a plain one. */
    juce::Font makeFont (float size) const { return font ? font (size) : juce::Font (size); }
};

} // namespace vyra::pad
