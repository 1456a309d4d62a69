#pragma once
// One factory sound: its name, category, the 615 parameter values and the rack it loads, with
// the constructor that stamps the category rules onto the defaults and the setter the bank's
// rows use for an LFO. Records are made while the factory bank is built (on whichever thread
// asks for the bank first) and are read-only afterwards.

#include "params/ParamIndex.h"
#include "rackmodel/Rack.h"

#include <juce_core/juce_core.h>

#include <array>

namespace vyra
{

struct FactoryPreset
{
    juce::String name;                            // as the program list and the menus show it
    juce::String category;                        // the menus group the entries by it
    std::array<float, pidx::numParams> values {}; // plain values in parameter-index order
    tessarin::Rack rack;                          // the four winds' patches and morph links
    bool fromRackBank = false;                    // converted from the winds' compact table
};

/** An 8-bit text whose bytes are Latin-1 characters; null or empty gives an empty text. */
juce::String textFromLatin1 (const char* bytes);

/** A new record: the default rack, the 615 parameter defaults, then the category's rules:
    "BASS", "LEAD", "SEQUENCE" and "PERC" (compared exactly) play MONO, and every category
    but "INIT" starts with lane 1 off (DEST OFF, AMOUNT 0.5, its 32 steps at 0). */
FactoryPreset makeFactoryPreset (const char* name, const char* category);

/** Switches LFO n + 1 (n 0..3) of `preset` on with the given wave and rate (choice indices),
    the LFO target named `target` (CUTOFF when no target has that name) and `depth`, stored
    unchanged. Returns the same preset. */
FactoryPreset& setPresetLfo (FactoryPreset& preset, int n, int wave, int rate, const char* target, float depth);

} // namespace vyra
