#pragma once
// The winds' compact factory table: 42 sounds, each the 227 values of the winds' parameter
// table and a rack. The factory bank converts 39 of them into its wind presets; nothing else
// reads the table. Built on first use, during the factory bank's own build, and read-only
// afterwards.

#include "params/WindParamTable.h"
#include "rackmodel/Rack.h"

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

namespace vyra
{

struct RackBankPreset
{
    juce::String name;
    juce::String category;
    std::array<float, numWindParamRows> values {}; // plain values in the winds' table's row order
    tessarin::Rack rack;
};

/** A new record: the winds' table defaults (NORTE on, SPACE on) and the starting rack. */
RackBankPreset makeRackBankPreset (const char* name, const char* category);

/** The 42 records in table order, built on the first call (thread-safe). */
const std::vector<RackBankPreset>& rackBank();

/** Builds the 42 records from their rows (what rackBank holds). */
std::vector<RackBankPreset> buildRackBank();

} // namespace vyra
