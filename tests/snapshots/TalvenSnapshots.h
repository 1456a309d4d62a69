#pragma once
// THE TALVEN page while it plays, in every skin: the whole editor window, THE TALVEN view and
// the step keys at twice the size.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vyra::snapshots
{

/** Writes talven-<skin>.png, talven-<skin>-view-x2.png and talven-<skin>-keys-x2.png into
    `folder`; returns the number of images that could not be written. */
int writeTalvenSnapshots (const juce::File& folder, const std::function<bool (const juce::Image&, const juce::File&)>& write);

} // namespace vyra::snapshots
