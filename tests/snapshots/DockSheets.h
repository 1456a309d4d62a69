#pragma once
// Snapshot sheets of the RANDOM and RESET docks (fresh, rolled, showing the ORIGINAL, the RESET
// dock with and without ticks, and the two widths around the AMOUNT label's threshold), painted
// in the current skin. Message thread.

#include "VaivenSheets.h"

namespace vyra::snapshots
{

/** dock-<skin>.png at design size and dock-<skin>-*-x3.png close-ups. Returns the failures. */
int writeDockSheets (const juce::String& skinName, const ImageWriter& write);

} // namespace vyra::snapshots
