// The winds' arpeggiator step. Audio thread. The arpeggiator itself is in Arpeggiator.h.

#include "rack/WindsEngine.h"

#include "rack/Arpeggiator.h"

#include <cmath>

namespace vyra::tessarin
{

void WindsEngine::followSong (double ppq) noexcept
{
    // Further apart than rounding and a host's tempo ramp leave the two clocks, yet well under
    // the shortest step, which a smaller jump cannot throw out of time.
    constexpr double jumpBeats = 1.0 / 128.0;

    if (! (std::abs (ppq - songBeat) <= jumpBeats))
        for (auto& wind : winds)
            if (wind.arpRunning)
                wind.arpNextBeat = ppq;

    songBeat = ppq;
}

void WindsEngine::stepWindArpeggiator (int wind, int samples) noexcept
{
    runWindArpeggiator (*this, wind, samples);
}

} // namespace vyra::tessarin
