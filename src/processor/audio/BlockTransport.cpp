#include "processor/audio/BlockTransport.h"

#include "dsp/ClockReach.h"

#include <cmath>

namespace vyra
{
BlockTransport readBlockTransport (juce::AudioPlayHead* playHead, bool standalone, double standaloneTempo) noexcept
{
    BlockTransport t;
    t.hostKnown = ! standalone;

    if (playHead != nullptr)
    {
        if (const auto position = playHead->getPosition())
        {
            // A tempo that is no number counts as none: every clock behind it (the winds'
            // arpeggiators, the lanes, the LFOs' sub-block positions) would run away or stall.
            t.bpm = position->getBpm().orFallback (120.0);
            if (! std::isfinite (t.bpm))
                t.bpm = 120.0;
            // Likewise a song position that no step can move (not a number, infinite, or so
            // far out that a beat's fraction vanishes in it): the clocks run on their own, as
            // with a host that gives none, where following it would have the arpeggiators play
            // at every step.
            if (const auto ppq = position->getPpqPosition(); ppq && std::abs (*ppq) < dsp::furthestClockPosition)
            {
                t.ppq = *ppq;
                t.positionKnown = true;
            }
            if (const auto signature = position->getTimeSignature())
                t.beatsPerBar = signature->numerator < 2 ? 1 : signature->numerator;
            t.playing = position->getIsPlaying();
        }
    }

    if (standalone)
        t.bpm = standaloneTempo;

    return t;
}

} // namespace vyra
