#pragma once

// Every parameter's plain value in one contiguous array, for the audio callback to read in one
// sweep over about 40 cache lines: the raw values each live inside their own heap-allocated
// record of the value-tree state, 615 cache lines that are all cold when the message thread
// ran in between. Each entry is written by a listener on its parameter's record, which the
// state calls synchronously, on whichever thread set the value, just after storing the raw
// value and with that same value; so every way a value changes (host automation, the editor,
// a state or preset load, undo, MIDI learn) reaches the mirror as it reaches the raw value.
// Writers and the audio thread share the entries as relaxed atomics: no lock, no allocation.

#include "params/ParamIndex.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cmath>

namespace vyra
{
class ParamMirror
{
public:
    /** Listens to parameter i of `state` by its id in the parameter table, and starts from the
        raw values. Message thread, before any audio runs. */
    explicit ParamMirror (juce::AudioProcessorValueTreeState& state);
    ~ParamMirror();

    /** Parameter i's plain value, as current as its raw value. Any thread. */
    float load (int i) const noexcept { return values[(size_t) i].load (std::memory_order_relaxed); }

    /** Parameter i's last plain value that was a number: what the audio keeps playing while a
        host has set the parameter to not-a-number, and what a state saved then stores. Any
        thread. */
    float lastUsable (int i) const noexcept { return usable[(size_t) i].load (std::memory_order_relaxed); }

private:
    struct Entry final : juce::AudioProcessorValueTreeState::Listener
    {
        std::atomic<float>* value = nullptr;
        std::atomic<float>* usableValue = nullptr;
        void parameterChanged (const juce::String&, float newValue) override
        {
            value->store (newValue, std::memory_order_relaxed);
            if (std::isfinite (newValue))
                usableValue->store (newValue, std::memory_order_relaxed);
        }
    };

    juce::AudioProcessorValueTreeState& state;
    std::array<std::atomic<float>, pidx::numParams> values {}, usable {};
    std::array<Entry, pidx::numParams> entries {};

    JUCE_DECLARE_NON_COPYABLE (ParamMirror)
};
} // namespace vyra
