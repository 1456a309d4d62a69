#pragma once
// The pad's setup as it is stored: the properties of the "PAD" child of the parameter
// state's tree (so it travels with the host state and joins the undo history), and the
// readers that give each property with its default. Message thread only: the readers create
// an empty "PAD" (outside the undo history) when the tree has none.

#include <juce_audio_processors/juce_audio_processors.h>

namespace vyra::pad
{

namespace padIds
{
inline const juce::Identifier type ("PAD");
inline const juce::Identifier on ("on"), corners ("corners"), hold ("hold"), drive ("drive"),
    rate ("rate"), shape ("shape"), size ("size"), templateName ("template");
} // namespace padIds

/** DRIVE rates: one turn takes 1, 2, 4, 8, 16 or 32 beats. */
inline constexpr int numDriveRates = 6;
/** DRIVE shapes. */
enum DriveShape : int
{
    circle = 0,
    figure8 = 1,
    sweep = 2,
    bounce = 3,
    square = 4,
    drift = 5
};

/** "t0".."t3" (axis targets), "c0".."c3" (corner targets), "d0".."d3" (corner directions). */
juce::Identifier axisTargetKey (int axis);
juce::Identifier cornerTargetKey (int corner);
juce::Identifier cornerDownKey (int corner);

/** The first "PAD" child of the state's tree, appended empty (without undo) when missing. */
juce::ValueTree padTree (juce::AudioProcessorValueTreeState& state);

// Each reads one property of "PAD" with the framework's own conversion, or its default
// when missing. They neither clamp nor check; DRIVE clamps rate and shape where it uses them.
bool readPadOn (juce::AudioProcessorValueTreeState& state);                   // "on", true
bool readPadCorners (juce::AudioProcessorValueTreeState& state);              // "corners", false
bool readPadHold (juce::AudioProcessorValueTreeState& state);                 // "hold", false
bool readPadDrive (juce::AudioProcessorValueTreeState& state);                // "drive", false
int readPadRate (juce::AudioProcessorValueTreeState& state);                  // "rate", 2
int readPadShape (juce::AudioProcessorValueTreeState& state);                 // "shape", 0
float readPadSize (juce::AudioProcessorValueTreeState& state);                // "size", 0.7
juce::String readPadTemplateName (juce::AudioProcessorValueTreeState& state); // "template", empty
bool readCornerDown (juce::AudioProcessorValueTreeState& state, int corner);  // "d" + corner, false

} // namespace vyra::pad
