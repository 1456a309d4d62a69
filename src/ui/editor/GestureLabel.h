#pragma once
// The name of an ordinary gesture's undo step, from the 615 plain values at the press and at
// the release: "NAME  old > new" for one changed parameter, "NAME + n MORE" for several (named
// after the lowest index), "CHANGE" for none. Pure apart from the text function it is given.
// Message thread (the text function asks the framework's parameters).

#include <juce_core/juce_core.h>

#include <functional>

namespace vyra::corvessa::editor
{

/** Parameters whose values differ by more than this count as changed. */
inline constexpr float gestureTolerance = 0.000001f;

/** `before` and `after` hold 615 plain values; `valueText (index, plain)` gives a parameter's
    own value text (trimmed by the caller or not: the label trims it). */
juce::String gestureLabel (const float* before, const float* after,
                           const std::function<juce::String (int, float)>& valueText);

} // namespace vyra::corvessa::editor
