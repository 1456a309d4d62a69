#include "processor/audio/HostTail.h"

#include "engine/SoundTail.h"

#include <algorithm>
#include <cmath>

namespace vyra
{

double HostTail::seconds() const noexcept
{
    std::array<float, pidx::numParams> values;
    const double bpm = tempo.load (std::memory_order_relaxed);

    for (int i = 0; i < pidx::numParams; ++i)
        values[(size_t) i] = knobs.lastUsable (i);
    const double ofKnobs = soundTailSeconds (values.data(), bpm);

    for (int i = 0; i < pidx::numParams; ++i)
        values[(size_t) i] = heard[(size_t) i].load (std::memory_order_relaxed);
    const double asPlayed = soundTailSeconds (values.data(), bpm);

    // Whole seconds: a knob turned slowly moves the tail a little at a time, and hosts need not
    // hear of every step.
    return std::ceil (std::max (ofKnobs, asPlayed));
}

bool HostTail::takeChange() noexcept
{
    const double now = seconds();
    if (now == told)
        return false;

    told = now;
    return true;
}

} // namespace vyra
