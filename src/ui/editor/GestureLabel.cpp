/*
 * Builds an undo step's label by comparing two arrays of parameter values.
 */
#include "ui/editor/GestureLabel.h"

#include "params/ParamTable.h"

#include <cmath>

namespace vyra::corvessa::editor
{

juce::String gestureLabel (const float* before, const float* after,
                           const std::function<juce::String (int, float)>& valueText)
{
    int first = -1, count = 0;
    for (int i = 0; i < numParams; ++i)
    {
        if (std::abs (after[i] - before[i]) > gestureTolerance)
        {
            if (first < 0)
                first = i;
            ++count;
        }
    }

    // With nothing changed `first` is still -1, so this return has to come before the table
    // lookup.
    if (count == 0)
        return "CHANGE";

    const auto name = paramTable()[(size_t) first].name.toUpperCase();
    if (count == 1)
        return name + "  " + valueText (first, before[first]).trim() + " > " + valueText (first, after[first]).trim();
    // Three changed parameters give the first one's name and "+ 2 MORE".
    return name + " + " + juce::String (count - 1) + " MORE";
}

} // namespace vyra::corvessa::editor
