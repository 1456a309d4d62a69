#pragma once
// Names of undo steps: a label a user reads plus the moment the step was made, so the
// HISTORY panel can list the steps by label and order them by time.
// Pure functions apart from reading the clock; used on the message thread.

#include <juce_core/juce_core.h>

namespace vyra
{

/** Separates the label from the time in a step name (the ASCII unit separator). */
inline constexpr juce::juce_wchar historyStepSeparator = 0x1f;

/** label + U+001F + milliseconds since 1970 in decimal. */
juce::String makeHistoryStepName (const juce::String& label);

/** The label of a name made by makeHistoryStepName (the whole name when it has no
    separator), or "CHANGE" when that label is empty. */
juce::String historyStepLabel (const juce::String& name);

} // namespace vyra
