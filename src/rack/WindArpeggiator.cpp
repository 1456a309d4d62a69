// The winds' arpeggiator step. Audio thread. The arpeggiator itself is in Arpeggiator.h.

#include "rack/WindsEngine.h"

#include "rack/Arpeggiator.h"

namespace vyra::tessarin
{

void WindsEngine::stepWindArpeggiator (int wind, int samples) noexcept
{
    runWindArpeggiator (*this, wind, samples);
}

} // namespace vyra::tessarin
