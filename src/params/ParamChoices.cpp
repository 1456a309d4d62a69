/*
 * Builds the choice texts, a fresh list on each call. A choice is known by its position from 0, so
 * order carries meaning, and the same text can sit at different positions: "1 BAR" is 2 in
 * tideRates, 4 in crossings and 7 in lfoRates.
 */
#include "params/ParamChoices.h"

namespace vyra::choices
{

juce::StringArray triggerModes() { return { "OFF", "LANE 1", "EVERY LANE" }; }

juce::StringArray scales()
{
    // Length matters as well as order where a list is normalised over 0..size - 1: "DORIAN" is 3
    // of 0..8, or 0.375, and a tenth entry would make it 0.333.
    return { "CHROMATIC", "MINOR", "PHRYGIAN", "DORIAN", "HARMONIC", "PENTATONIC", "FIFTHS", "OCTAVES", "FREE" };
}

juce::StringArray noteLengths()
{
    // Not strictly by duration: the dotted 1/16D precedes the shorter triplet 1/8T, so a higher
    // position need not mean a longer note.
    return { "1/64", "1/32T", "1/32", "1/16T", "1/16", "1/16D", "1/8T", "1/8", "1/8D", "1/4T", "1/4", "1/2", "1 BAR" };
}

juce::StringArray directions() { return { "FORWARD", "BACKWARD", "PENDULUM", "RANDOM", "DRUNK" }; }
juce::StringArray stepActs() { return { "ON", "REST", "SLIDE", "x2", "x3", "x4", "MAYBE", "TIE" }; }

juce::StringArray wavetables()
{
    return { "HARMONIC", "HOLLOW", "THROAT", "NARROW", "UNDERTONE", "ASH", "RESO", "STEPS" };
}

juce::StringArray poleChoices() { return { "2 POLE", "4 POLE" }; }

juce::StringArray voiceModes()
{
    return { "MONO", "LEGATO", "POLY 2", "POLY 4", "POLY 8", "POLY 16", "POLY 32", "UNISON" };
}

juce::StringArray echoTypes() { return { "TAPE", "DIGITAL", "BUCKET", "REVERSE" }; }
juce::StringArray spaceTypes() { return { "HALL", "ROOM", "PLATE", "SPRING", "SHIMMER", "CLOUD" }; }

juce::StringArray routes()
{
    // Position plus 2 is the number of shores.
    return { "2 SHORES", "3 SHORES", "4 SHORES", "5 SHORES", "6 SHORES", "7 SHORES", "8 SHORES" };
}

juce::StringArray tideRates()
{
    return { "1/4", "1/2", "1 BAR", "2 BARS", "4 BARS", "8 BARS", "16 BARS", "32 BARS", "64 BARS" };
}

juce::StringArray tideShapes() { return { "SINE", "RAMP", "STEP", "HOLD" }; }

juce::StringArray crossings()
{
    return { "CUT", "1/16", "1/4", "1/2", "1 BAR", "2 BARS", "4 BARS", "8 BARS", "16 BARS" };
}

juce::StringArray lfoWaves() { return { "SINE", "TRIANGLE", "SQUARE", "SAW", "RAMP", "RANDOM", "DRIFT" }; }

juce::StringArray lfoRates()
{
    return { "1/32", "1/16", "1/8T", "1/8", "1/4T", "1/4", "1/2", "1 BAR", "2 BARS", "4 BARS", "8 BARS", "16 BARS" };
}

} // namespace vyra::choices
