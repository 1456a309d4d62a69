#pragma once
// The pad panel as the editor opens it, in the current skin, in three states: AXES (with a
// trail, DRIVE's figure and the Z and W rings), CORNERS, and a pad that is OFF. Message thread.

#include <juce_core/juce_core.h>

namespace vyra::snapshots
{

/** Writes pad-<skin>-axes, -corners and -off (each at 1x and 2x) into `folder`; returns the
    number of files that could not be written. */
int writePadSnapshots (const juce::File& folder, const juce::String& skinName);

} // namespace vyra::snapshots
