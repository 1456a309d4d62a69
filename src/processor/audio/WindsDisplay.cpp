#include "processor/audio/WindsDisplay.h"

#include "dsp/Truncation.h"

#include <algorithm>
#include <span>

namespace vyra
{
using tessarin::WindRows;
using tessarin::WindVoice;

float morphSourceWithoutVoice (const tessarin::WindsEngine& winds, int source) noexcept
{
    switch (source)
    {
        case 0: return winds.wheel;
        case 2: return winds.pressure;
        case 3: return winds.expression;
        case 4: return winds.entry (WindRows::macro1);
        case 5: return winds.entry (WindRows::macro2);
        case 7: return winds.pedalDown ? 1.0f : 0.0f;
        default: return 0.0f; // VELOCITY and KEY belong to a voice; anything else is no source
    }
}

void fillWindsDisplay (WindsDisplay& display, tessarin::WindsEngine& winds, const WindsBus& bus, double bpm) noexcept
{
    constexpr int numWinds = WindsDisplay::numWinds;
    const WindVoice* newest = nullptr;
    std::array<const WindVoice*, numWinds> newestOfWind {};
    std::array<int, numWinds> activeOfWind {}; // what winds.activeVoices (w) counts, in this one pass

    // While no voice can be active there is nothing to scan.
    const auto scanned = winds.voicesMayBeActive || ! winds.skipIdleWork ? std::span<const WindVoice> (winds.voices)
                                                                         : std::span<const WindVoice> {};

    for (const auto& voice : scanned)
    {
        if (! voice.active)
            continue;

        if (voice.wind >= 0 && voice.wind < numWinds)
            ++activeOfWind[(size_t) voice.wind];

        if (newest == nullptr || voice.age > newest->age)
            newest = &voice;

        auto& ofWind = newestOfWind[(size_t) std::clamp ((int) voice.wind, 0, numWinds - 1)];

        if (ofWind == nullptr || voice.age > ofWind->age)
            ofWind = &voice;
    }

    for (int w = 0; w < numWinds; ++w)
    {
        auto& state = winds.winds[(size_t) w];
        display.voices[(size_t) w] = activeOfWind[(size_t) w];
        display.held[(size_t) w] = state.heldCount + state.arpCount;
        display.level[(size_t) w] = state.peak;
        state.peak *= 0.7f;
    }

    for (int g = 0; g < tessarin::numMorphGroups; ++g)
        display.morph[(size_t) g] = newest != nullptr ? newest->morphSources[(size_t) g]
                                                      : morphSourceWithoutVoice (winds, dsp::truncated (winds.entry (WindRows::morphSource1 + g)));

    display.stepCounts = {};

    if (const auto* program = winds.liveProgram())
    {
        for (int w = 0; w < numWinds; ++w)
        {
            const auto& layer = program->layers[(size_t) w];
            const int count = std::clamp ((int) layer.stepCount, 0, WindsDisplay::maxSteps);
            const auto* voice = newestOfWind[(size_t) w];
            display.stepCounts[(size_t) w] = count;

            // Without a voice the steps show their modules and zeros, which a fill since the wind's
            // knobs were last made (with the program they were made for) already wrote.
            const auto stamp = winds.winds[(size_t) w].liveStamp;

            if (voice == nullptr && stamp != 0 && display.silentStepsAt[(size_t) w] == stamp && winds.skipIdleWork)
                continue;

            for (int s = 0; s < count; ++s)
            {
                display.moduleIds[(size_t) w][(size_t) s] = layer.steps[(size_t) s].moduleId;
                display.stepOutputs[(size_t) w][(size_t) s] = voice != nullptr ? voice->moduleStates[(size_t) s].outputs[0] : 0.0f;
            }

            display.silentStepsAt[(size_t) w] = voice == nullptr ? stamp : 0;
        }
    }

    display.peak = bus.peak;
    display.hold = winds.entry (WindRows::hold) >= 0.5f;
    display.bpm = bpm;
    display.noteEvents = winds.noteEvents.load();

    // The scope's write position is its oldest sample; the last 1024 before it, oldest first: at
    // most two straight runs of the ring, either side of its end (this runs every sub-block, and
    // leaves out copying the zeros of a silent bus over those of a silent display).
    constexpr int ring = WindsBus::scopeLength, shown = WindsDisplay::scopeLength;
    const bool busSilent = bus.scopeZeroRun >= shown;

    if (busSilent && display.scopeSilent && bus.skipIdleWork)
        return;

    display.scopeSilent = busSilent;
    const int start = ((bus.scopeWrite - shown) % ring + ring) % ring;
    const int first = std::min (shown, ring - start);
    std::copy_n (bus.scope.begin() + start, first, display.scope.begin());
    std::copy_n (bus.scope.begin(), shown - first, display.scope.begin() + first);
}

} // namespace vyra
