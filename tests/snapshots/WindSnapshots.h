#pragma once
// The four winds' pages for the snapshot tool: the whole editor window on each wind's page,
// front and floor, in every skin, with a sound that shows the pages' states (a wind in TABLE
// mode, one in SAMPLE mode with a missing file and no filter, one off in FM with its ARP on,
// MORPH reaches shown with MORPH EDIT on NORTE's page, filled variations, sounding winds, HOLD),
// and the fronts at twice the size.
// Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vyra::snapshots
{

/** Writes winds-<skin>-<wind>-front.png and -floor.png for the four skins and winds, and
    winds-<skin>-<wind>-front-x2.png (the landscape and the name block at twice the size),
    and for NORTE winds-<skin>-norte-lower-x2.png (MORPH, THE KEYS, VARIATIONS at twice the size);
    returns the failures. */
int writeWindSnapshots (const juce::File& folder, const std::function<bool (const juce::Image&, const juce::File&)>& write);

} // namespace vyra::snapshots
