#pragma once
// Snapshot sheets of the VAIVÉN strip (route and pad cases) and of the credits page, painted
// in the current skin. Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vyra::snapshots
{

/** Writes one image under a name (without folder or extension); false when it failed. */
using ImageWriter = std::function<bool (const juce::Image& image, const juce::String& name)>;

/** The strip's cases, one sheet per mode at design size and close-ups at three times:
    vaiven-<skin>-route.png, vaiven-<skin>-pad.png and their -x3 parts. Returns the failures. */
int writeVaivenSheets (const juce::String& skinName, const ImageWriter& write);

/** The credits page on the full editor (faded in, hovered, mid-fade) and on a small page that
    shrinks and scrolls: credits-<skin>-*.png. Returns the failures. */
int writeCreditsSheets (const juce::String& skinName, const ImageWriter& write);

} // namespace vyra::snapshots
