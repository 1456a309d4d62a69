// Shared helpers of the engine tests: a prepared engine with a default frame, and
// ways to feed it MIDI and read its output.
#pragma once

#include "engine/CoreEngine.h"
#include "params/ParamIndex.h"
#include "params/ParamTable.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace vyra::test
{

/** An engine on the heap (it is large), prepared, with a default parameter frame. */
struct EngineRig
{
    explicit EngineRig (double rate = 48000.0, int block = 64)
        : engine (std::make_unique<CoreEngine>()), frame (pidx::numParams), buffer (2, block)
    {
        copyParamDefaults (frame.data());
        engine->prepare (rate, block);
    }

    float& operator[] (int index) { return frame[(size_t) index]; }

    /** Sets several parameters of the frame. */
    void set (std::initializer_list<std::pair<int, float>> values)
    {
        for (const auto& [index, value] : values)
            frame[(size_t) index] = value;
    }

    /** Runs blocks of 64 samples and returns the largest left sample they held. */
    float peakOver (int blocks)
    {
        float peak = 0.0f;

        for (int i = 0; i < blocks; ++i)
            peak = std::max (peak, run().getMagnitude (0, 0, 64));

        return peak;
    }

    /** Runs one sub-block of `samples` with the given MIDI; returns the buffer. */
    juce::AudioBuffer<float>& run (const juce::MidiBuffer& midi, int samples = 64, const PlayInfo& play = {})
    {
        buffer.setSize (2, samples, false, false, true);
        engine->process (frame.data(), buffer, midi, play);
        return buffer;
    }

    juce::AudioBuffer<float>& run (int samples = 64, const PlayInfo& play = {})
    {
        return run (juce::MidiBuffer(), samples, play);
    }

    juce::AudioBuffer<float>& noteOn (int note, int velocity = 100, int samples = 64)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity), 0);
        return run (midi, samples);
    }

    juce::AudioBuffer<float>& noteOff (int note, int samples = 64)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOff (1, note), 0);
        return run (midi, samples);
    }

    /** Renders `seconds` of audio in 64-sample sub-blocks into left/right vectors. */
    void render (double seconds, std::vector<float>& left, std::vector<float>& right, const PlayInfo& play = {})
    {
        const auto total = static_cast<int> (seconds * engine->sampleRate);

        for (int done = 0; done < total; done += 64)
        {
            auto& out = run (64, play);

            for (int i = 0; i < 64; ++i)
            {
                left.push_back (out.getSample (0, i));
                right.push_back (out.getSample (1, i));
            }
        }
    }

    std::unique_ptr<CoreEngine> engine;
    std::vector<float> frame;
    juce::AudioBuffer<float> buffer;
};

inline int activeVoices (const CoreEngine& e)
{
    int n = 0;
    for (const auto& v : e.voices)
        n += v.active ? 1 : 0;
    return n;
}

inline int heldVoices (const CoreEngine& e)
{
    int n = 0;
    for (const auto& v : e.voices)
        n += v.isHeld() ? 1 : 0;
    return n;
}

} // namespace vyra::test
