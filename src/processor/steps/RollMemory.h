#pragma once
// What the RANDOM dock keeps of the sound from before a roll, for its "ORIGINAL" key, and
// whether that kept sound is the one showing; the sound of the last roll, for "BACK TO
// RANDOM"; and the one generator every roll draws from. A sound changed by other means (a
// preset, a variation, a rack edited by hand) forgets the kept sound, so the key never brings
// back a sound the user has moved on from. Message thread.

#include "params/ParamIndex.h"
#include "processor/steps/PresetSteps.h"
#include "rackmodel/Rack.h"

#include <juce_core/juce_core.h>

#include <array>
#include <optional>

namespace vyra
{

struct RollMemory
{
    // The ORIGINAL: the sound before the first roll of the present series (present exactly
    // when keptValues is), with the preset name and program it had and its rack.
    std::optional<std::array<float, pidx::numParams>> keptValues;
    HeldPreset keptHeld { "INIT", 0 };
    tessarin::Rack keptRack;
    bool keptShowing = false;

    // The last roll, or the sound that was showing when the ORIGINAL was called up.
    std::array<float, pidx::numParams> rolledValues {};
    HeldPreset rolledHeld { "INIT", 0 };
    tessarin::Rack rolledRack;

    // Seeded from the clock when the processor is made and never reset, so no two sessions
    // roll alike; only the rolls draw from it.
    juce::Random generator;

    /** The kept sound is gone and not showing (the last roll and the generator stay). */
    void forget() noexcept
    {
        keptValues.reset();
        keptShowing = false;
    }
};

} // namespace vyra
