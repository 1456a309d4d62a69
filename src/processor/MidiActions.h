#pragma once
// What the processor's timer does for MIDI on behalf of the audio thread, which only leaves
// requests in the MIDI map's atomics: saving and announcing a link just learned, loading the
// factory preset a program change asked for, and the seven MIDI actions (RANDOM, NEXT and
// PREVIOUS PRESET, HOLD, TIDE, NEXT and PREVIOUS VARIATION), each announced on the status line
// (RANDOM aside: the editor rolls and reports).
//
// Message thread only (the processor's timer).

#include <juce_core/juce_core.h>

class VyraCorvessaProcessor;

namespace vyra
{

class MidiActions
{
public:
    explicit MidiActions (VyraCorvessaProcessor& owner) noexcept : processor (owner) {}

    /** Takes every pending request once and carries it out. */
    void run();

private:
    void carryOut (int action);
    void toggleTide();
    void say (const juce::String& text) const;

    VyraCorvessaProcessor& processor;
};

} // namespace vyra
