#pragma once

// The choice lists of the parameter rows that are written out in full (the
// lane destination and LFO target names come from ModDestinations.h). Shared
// with the winds' table, whose copies of the ECHO, SPACE and VAIVÉN rows use
// the same lists. Each call returns a new list; any thread.

#include <juce_core/juce_core.h>

namespace vyra::choices
{

juce::StringArray triggerModes();
juce::StringArray scales();
juce::StringArray noteLengths();
juce::StringArray directions();
juce::StringArray stepActs();
juce::StringArray wavetables();
juce::StringArray poleChoices();
juce::StringArray voiceModes();
juce::StringArray echoTypes();
juce::StringArray spaceTypes();
juce::StringArray routes();
juce::StringArray tideRates();
juce::StringArray tideShapes();
juce::StringArray crossings();
juce::StringArray lfoWaves();
juce::StringArray lfoRates();

} // namespace vyra::choices
