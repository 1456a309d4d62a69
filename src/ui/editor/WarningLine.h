#pragma once
// The warning line: why nothing may be heard. A pure function of the values it looks at, so
// the editor's timer computes it from the processor each tick and the rules can be tested as
// a table. Any thread (pure).

#include <juce_core/juce_core.h>

#include <functional>

namespace vyra::corvessa::editor
{

/** What the warning rules look at. `raw` gives a parameter's plain raw value by index. */
struct WarningInputs
{
    std::function<float (int)> raw;
    juce::int64 talvenNoteOns = 0;
    juce::int64 windNoteOns = 0;
    int recLane = -1;         // the lane VETA REC records into, -1 when off
    int selectedLane = 0;     // the lane THE TALVEN page shows
    bool anyShoreSet = false; // a shore in slots 1..7
};

/** The first rule that holds gives the text; none gives the empty text. */
juce::String warningText (const WarningInputs& in);

} // namespace vyra::corvessa::editor
