#pragma once
// The host's transport as the processor reads it: a JUCE play head fed from the CLAP process
// call's transport record and the transport events inside the block, answering for the
// first sample of the stretch the processor is rendering.
//
// Audio thread; no allocation.

#include "targets/clap/ClapAbi.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace vyra::clap
{

class TransportPlayHead final : public juce::AudioPlayHead
{
public:
    /** A new block: `transport` is the host's record for its first sample (null when the
        host gives none). */
    void startBlock (const clap_event_transport* transport, double sampleRate) noexcept
    {
        rate = sampleRate > 0.0 ? sampleRate : 48000.0;
        known = transport != nullptr;
        if (known)
            current = *transport;
        anchor = offset = 0;
    }

    /** A transport event at `sampleOffset`: from there on it holds. */
    void takeEvent (const clap_event_transport& event, std::uint32_t sampleOffset) noexcept
    {
        current = event;
        known = true;
        anchor = offset = sampleOffset;
    }

    /** The processor is about to render from `sampleOffset` of the block. */
    void moveTo (std::uint32_t sampleOffset) noexcept { offset = sampleOffset; }

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! known)
            return {};

        const auto has = [this] (std::uint32_t flag) { return (current.flags & flag) != 0; };
        const double samples = (double) offset - (double) anchor;
        const bool playing = has (clapTransportIsPlaying);

        PositionInfo info;
        info.setIsPlaying (playing);
        info.setIsRecording (has (clapTransportIsRecording));
        info.setIsLooping (has (clapTransportIsLoopActive));

        double bpm = 120.0;
        if (has (clapTransportHasTempo) && std::isfinite (current.tempo))
        {
            bpm = current.tempo + (std::isfinite (current.tempo_inc) ? current.tempo_inc * samples : 0.0);
            info.setBpm (bpm);
        }

        if (has (clapTransportHasBeatsTimeline))
        {
            const double moved = playing ? samples * bpm / 60.0 / rate : 0.0;
            info.setPpqPosition (beats (current.song_pos_beats) + moved);
            info.setPpqPositionOfLastBarStart (beats (current.bar_start));
            info.setBarCount (current.bar_number);
            if (has (clapTransportIsLoopActive))
                info.setLoopPoints (LoopPoints { beats (current.loop_start_beats), beats (current.loop_end_beats) });
        }

        if (has (clapTransportHasSecondsTimeline))
        {
            const double seconds = (double) current.song_pos_seconds / (double) clapSectimeFactor
                                   + (playing ? samples / rate : 0.0);
            info.setTimeInSeconds (seconds);
            info.setTimeInSamples ((juce::int64) std::llround (seconds * rate));
        }

        if (has (clapTransportHasTimeSignature) && current.tsig_num > 0 && current.tsig_denom > 0)
            info.setTimeSignature (TimeSignature { (int) current.tsig_num, (int) current.tsig_denom });

        return info;
    }

private:
    static double beats (clap_beattime t) noexcept { return (double) t / (double) clapBeattimeFactor; }

    clap_event_transport current {};
    bool known = false;
    double rate = 48000.0;
    std::uint32_t anchor = 0; // the sample `current` describes
    std::uint32_t offset = 0; // the sample the processor renders from
};

} // namespace vyra::clap
