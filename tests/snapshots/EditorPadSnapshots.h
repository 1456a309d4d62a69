#pragma once
// The editor's window with the pad panel open over the lower half, in every skin. Message thread.

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace vyra::snapshots
{

/** Writes editor-<skin>-pad.png into `folder` with `write`; returns the number of failures. */
int writeEditorPadSnapshots (const juce::File& folder, const std::function<bool (const juce::Image&, const juce::File&)>& write);

} // namespace vyra::snapshots
