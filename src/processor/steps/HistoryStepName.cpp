/*
 * Builds and splits undo step names; the first separator ends the label, so a label containing one
 * is cut there.
 */
#include "processor/steps/HistoryStepName.h"

namespace vyra
{

juce::String makeHistoryStepName (const juce::String& label)
{
    const juce::int64 millis = juce::Time::currentTimeMillis();
    return label + juce::String::charToString (historyStepSeparator) + juce::String (millis);
}

juce::String historyStepLabel (const juce::String& name)
{
    const int separator = name.indexOfChar (historyStepSeparator);
    // Position 0 counts as found and gives an empty label.
    const auto label = separator >= 0 ? name.substring (0, separator) : name;
    return label.isEmpty() ? juce::String ("CHANGE") : label;
}

} // namespace vyra
