#pragma once
// EL HIELO for the snapshot tool: a fresh processor's starting patch and a dense patch (every
// module type the floor holds, cables of every kind, muted and re-amounted cables, lit and
// faint front cables, MORPH reaches, lit outputs, a hovered knob and a cable being pulled),
// painted in the current skin. Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vyra::snapshots
{

/** Writes floor-<skin>-default.png, floor-<skin>-dense.png and floor-<skin>-dense-x3.png (a
    close-up of the top-left corner) into `folder` through `write`; returns the failures. */
int writeFloorSnapshots (const juce::File& folder, const juce::String& skinName,
                         const std::function<bool (const juce::Image&, const juce::File&)>& write);

} // namespace vyra::snapshots
