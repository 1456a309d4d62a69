#pragma once
// EL HIELO for the snapshot tool: a fresh processor's starting patch and a dense patch (every
// module type the floor holds, cables of every kind, muted and re-amounted cables, lit and
// faint front cables, MORPH reaches, lit outputs, a hovered knob and a cable being pulled),
// painted in the current skin. Message thread.

#include "VaivenSheets.h"

namespace vyra::snapshots
{

/** Writes floor-<skin>-default, floor-<skin>-dense and floor-<skin>-dense-x3 (a close-up of
    the top-left corner) through `write`; returns the failures. */
int writeFloorSnapshots (const juce::String& skinName, const ImageWriter& write);

} // namespace vyra::snapshots
