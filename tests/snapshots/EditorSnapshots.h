#pragma once
// The editor's window painted into PNG files, in every skin and in a few states. Message thread.

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace vyra::snapshots
{

/** Writes the editor's snapshots into `folder` with `write`; returns the number of failures. */
int writeEditorSnapshots (const juce::File& folder, const std::function<bool (const juce::Image&, const juce::File&)>& write);

} // namespace vyra::snapshots
