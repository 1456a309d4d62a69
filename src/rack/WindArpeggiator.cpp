// The winds' arpeggiator step. Audio thread.
//
// For now it only keeps the contract that the rest of the engine relies on: with ARP off or an
// empty list, the sounding note is released and the arpeggiator stops (ARP off also empties the
// list). Playing the list in time (modes, rate, octaves, gate) comes with the arpeggiator itself.

#include "rack/WindsEngine.h"

#include <algorithm>

namespace vyra::tessarin
{

void WindsEngine::stepWindArpeggiator (int wind, int samples) noexcept
{
    (void) samples;
    wind = std::clamp (wind, 0, numWinds - 1);
    auto& state = winds[(size_t) wind];
    const bool on = row (wind, pidx::wind::arpOn) >= 0.5f;

    if (! on || state.arpCount == 0)
    {
        if (state.arpSounding >= 0)
        {
            releaseNote (wind, state.arpSounding);
            state.arpSounding = -1;
        }

        if (state.arpCount == 0)
            state.arpRunning = false;

        if (! on)
            state.arpCount = 0;
    }
}

} // namespace vyra::tessarin
