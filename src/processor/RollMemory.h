#pragma once
// What the RANDOM dock keeps of the sound from before a roll, for its "ORIGINAL" key, and
// whether that kept sound is the one showing. A sound changed by other means (a preset, a
// variation, a rack edited by hand) forgets it, so the key never brings back a sound the
// user has moved on from. Message thread.

#include "params/ParamIndex.h"

#include <array>
#include <optional>

namespace vyra
{

struct RollMemory
{
    std::optional<std::array<float, pidx::kNumParams>> keptValues;
    bool keptShowing = false;

    /** The kept sound is gone and not showing. */
    void forget() noexcept
    {
        keptValues.reset();
        keptShowing = false;
    }
};

} // namespace vyra
