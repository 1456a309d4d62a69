#pragma once

// Plain value to 0..1 and back exactly as the host parameter of each row
// converts it (its range, its snapping to whole steps), without going through
// the parameter objects: the audio thread converts every crossed parameter
// every block, and the framework's whole-number and choice parameters reach
// their arithmetic through indirect calls.
//
// Threads: built once (from the parameter table) on the first call of
// hostConversions(); after that any thread, no allocation, no lock.

#include "params/ParamIndex.h"

#include <juce_core/juce_core.h>

#include <array>

namespace vyra
{

class HostConversions
{
public:
    HostConversions();

    /** As the host parameter's convertTo0to1: snapped to its steps, then 0..1. */
    float toNormalised (int index, float plain) const noexcept;

    /** As the host parameter's convertFrom0to1: 0..1 clamped, then snapped to its steps. */
    float fromNormalised (int index, float normalised) const noexcept;

private:
    struct Row
    {
        juce::NormalisableRange<float> range; // floats and switches: the very range their parameter holds
        bool wholeSteps = false;              // whole numbers and choices: start..end in steps of 1
    };

    std::array<Row, pidx::numParams> rows;
};

/** The conversions of the 615 rows, built on the first call. */
const HostConversions& hostConversions();

} // namespace vyra
