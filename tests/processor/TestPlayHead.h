#pragma once
// A host's play head that a test moves by hand.

#include <juce_audio_processors/juce_audio_processors.h>

struct TestPlayHead final : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setPpqPosition (ppq);
        info.setIsPlaying (playing);
        info.setTimeSignature (TimeSignature { numerator, 4 });
        return info;
    }

    double bpm = 120.0;
    double ppq = 0.0;
    bool playing = false;
    int numerator = 4;
};
