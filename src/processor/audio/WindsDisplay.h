#pragma once
// What the layer views show of the winds, handed from the audio thread to the editor once per
// sub-block. The audio thread fills the record only when it gets the processor's display lock at
// the first try (fillWindsDisplay runs under it); the editor's timer takes the lock and copies.

#include "processor/audio/WindsBus.h"
#include "rack/WindsEngine.h"

#include <array>
#include <cstdint>

namespace vyra
{

struct WindsDisplay
{
    static constexpr int scopeLength = 1024;
    static constexpr int numWinds = tessarin::numWinds;
    static constexpr int maxSteps = tessarin::maxModulesPerPatch;

    std::array<float, scopeLength> scope {};                          // the bus's latest samples, oldest first
    std::array<int, numWinds> voices {};                              // active voices per wind
    std::array<int, numWinds> held {};                                // held keys + arpeggiator notes per wind
    std::array<float, numWinds> level {};                             // each wind's voice peak at the hand-over
    std::array<float, tessarin::numMorphGroups> morph {};             // MORPH 1..8 as the newest voice hears them
    std::array<std::array<int, maxSteps>, numWinds> moduleIds {};     // per wind and program step
    std::array<std::array<float, maxSteps>, numWinds> stepOutputs {}; // each step's output in the wind's newest voice
    std::array<int, numWinds> stepCounts {};                          // all 0 without a program
    float peak = 0.0f;                                                // the bus's peak
    bool hold = false;
    double bpm = 120.0;
    std::uint64_t noteEvents = 0;
    bool scopeSilent = false;                             // the scope holds +0 only: filling it from a silent bus changes nothing
    std::array<std::uint64_t, numWinds> silentStepsAt {}; // per wind: the knobs' stamp its steps were filled without a voice at
};

/** Fills `display` from the winds engine and the bus; decays each wind's voice peak by 0.7 as it
    is taken. `bpm` is the tempo the winds play at. Audio thread, under the display lock. */
void fillWindsDisplay (WindsDisplay& display, tessarin::WindsEngine& winds, const WindsBus& bus, double bpm) noexcept;

/** A MORPH source's value while no voice sounds (the sources that belong to a voice read 0). */
float morphSourceWithoutVoice (const tessarin::WindsEngine& winds, int source) noexcept;

} // namespace vyra
