#pragma once
// The "values" text a stored shore (and variation) keeps its parameter values in: entries
// "id=value" separated by single spaces, in parameter index order, the value written as the
// framework writes a float (at most six significant digits).
// Message thread (the texts are built and read while states are saved and restored).

#include "params/ParamIndex.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace vyra
{

/** The index of the table parameter whose id is `id`, or -1. */
int paramIndexOfId (const juce::String& id);

/** Which parameter indices a text holds or a reader takes. */
using IndexFilter = std::function<bool (int index)>;

/** The entries of `values` (615 plain values) for every index `keep` accepts, in index order. */
juce::String writeValuesText (const float* values, const IndexFilter& keep);

/** Reads `text` into `values` (615 plain values): each entry whose id names a parameter that
    `accept` takes sets that parameter, clamped to its range (text that is no number reads as 0;
    "nan", "inf" and the like are skipped, so the value before stays); an unknown id is skipped
    and a later entry wins. */
void readValuesText (const juce::String& text, float* values, const IndexFilter& accept);

} // namespace vyra
