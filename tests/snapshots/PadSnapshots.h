#pragma once
// The pad panel as the editor opens it, in the current skin, in three states: AXES (with a
// trail, DRIVE's figure and the Z and W rings), CORNERS, and a pad that is OFF. Message thread.

#include "VaivenSheets.h"

namespace vyra::snapshots
{

/** Writes pad-<skin>-axes, -corners and -off, each also at twice the size (-x2). Returns the
    failures. */
int writePadSheets (const juce::String& skinName, const ImageWriter& write);

} // namespace vyra::snapshots
