#pragma once
// How a view changes a sound parameter, so a host always sees whole change gestures: a single
// set (a click, a menu pick) is one gesture of its own, made with setWithinGesture; a drag
// holds each parameter's gesture open from the first move that touches it until the drag ends
// (HeldGestures), and never leaves one open, also when the view goes away mid-drag.
// Message thread.

#include "processor/steps/ParamSetting.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace vyra::corvessa::ui
{

using vyra::setWithinGesture;

/** The change gestures a drag holds open. */
class HeldGestures
{
public:
    HeldGestures() { open.reserve (40); }
    ~HeldGestures() { endAll(); }

    /** Opens the parameter's gesture unless it is open already (null is ignored). */
    void begin (juce::RangedAudioParameter* parameter);

    /** Sets the plain value through the parameter's own range, telling the host, inside its
        gesture (opened here on the first touch). */
    void set (juce::RangedAudioParameter* parameter, float plain);

    /** Ends every open gesture, in the order they were opened. */
    void endAll();

    bool holds (const juce::RangedAudioParameter* parameter) const;
    bool empty() const noexcept { return open.empty(); }
    size_t size() const noexcept { return open.size(); }

private:
    std::vector<juce::RangedAudioParameter*> open;

    JUCE_DECLARE_NON_COPYABLE (HeldGestures)
};

} // namespace vyra::corvessa::ui
