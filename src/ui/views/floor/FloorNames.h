#pragma once
// The port and knob names on EL HIELO as they are drawn: each in a box of its own (a knob's
// name no wider than its share of the knob row, so neighbours never run into each other),
// squeezed to no less than 0.6 of its width, and where even that is too wide, a short form
// that still says what it is ("SUST", "FDBK", "MAC 1"). Never an ellipsis, which would make
// two names of one module read the same. Pure functions of a module and a font; message thread.

#include "rackmodel/Rack.h"

#include <juce_graphics/juce_graphics.h>

namespace vyra::tessarin::ui::rackfloor
{

/** The least horizontal scale a name is squeezed to before its short form is taken. */
inline constexpr float leastNameScale = 0.6f;

/** The floor's small font: the default monospaced face at 10 px with a letter spacing of 0.04
    (port and knob names, and the FRONT mark). */
juce::Font nameFont();

/** The short form of a port or knob name of a module of `type`, from the floor's table; empty
    when the name has none. */
juce::String shortName (int type, const juce::String& name);

/** The box of knob k's name under its knob: 9 px high from the knob cell's top + 23, centred on
    the knob, 34 px wide at most and 4 px narrower than the knob pitch, so it never reaches
    into a neighbour's box. */
juce::Rectangle<float> knobNameBox (const RackModule& module, int knob);

/** The 20 x 10 px boxes of an input's name (right of its hole) and an output's (left of it). */
juce::Rectangle<float> inputNameBox (const RackModule& module, int input);
juce::Rectangle<float> outputNameBox (const RackModule& module, int output);

/** A name as drawn: its text, the horizontal scale it is drawn at (1 at most) and its box. */
struct DrawnName
{
    juce::String text;
    float scale = 1.0f;
    juce::Rectangle<float> box;
};

/** `name` in `box`: as it is when it fits, squeezed when that fits at leastNameScale or more,
    else `shortForm` (when there is one) as it is or squeezed, as little as fits in either case. */
DrawnName fitName (const juce::Font& font, const juce::String& name, const juce::String& shortForm, juce::Rectangle<float> box);

/** Knob k's name as drawn; `mode` is the OSC's MODE as its knob 0 shows it (knobName). */
DrawnName drawnKnobName (const juce::Font& font, const RackModule& module, int knob, float mode);
/** An input's or output's name as drawn; empty for a port the type does not have. */
DrawnName drawnInputName (const juce::Font& font, const RackModule& module, int input);
DrawnName drawnOutputName (const juce::Font& font, const RackModule& module, int output);

/** Draws a name as fitName laid it out, in the graphics' current colour. */
void drawName (juce::Graphics& g, const juce::Font& font, const DrawnName& name, juce::Justification justification);

} // namespace vyra::tessarin::ui::rackfloor
