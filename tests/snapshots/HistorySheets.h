#pragma once
// Snapshot sheets of the HISTORY panel (a history with steps to redo and older steps, an empty
// one, and long, unnamed and untimed steps), painted in the current skin. Message thread.

#include "VaivenSheets.h"

namespace vyra::snapshots
{

/** history-<skin>.png at design size and history-<skin>-x2.png at twice it. Returns the failures. */
int writeHistorySheets (const juce::String& skinName, const ImageWriter& write);

} // namespace vyra::snapshots
