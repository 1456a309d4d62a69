#pragma once

// A winds engine on the bench: the winds' default rows, a sample cache, small patches built by
// hand, and rendering through the same sub-block path the processor uses.

#include "rackmodel/ModuleCatalogue.h"
#include "rack/RackProgram.h"
#include "rackmodel/StartingPatch.h"
#include "rack/WindsEngine.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <memory>
#include <vector>

namespace windstest
{
using namespace vyra::tessarin;
namespace wind = vyra::pidx::wind;

/** Adds a module of `type` with its catalogue defaults (and the given knobs over them); returns its id. */
inline int32_t addModule (Patch& patch, int type, const std::vector<std::pair<int, float>>& knobs = {}, int role = ModuleRole::none)
{
    auto module = newModule (patch, type, 0.0f, 0.0f, role);

    for (auto [k, v] : knobs)
        module.values[(size_t) k] = v;

    patch.modules.push_back (module);
    return module.id;
}

inline void connect (Patch& patch, int32_t from, int32_t fromPort, int32_t to, int32_t toPort,
                     float amount = 1.0f, int32_t front = -1, bool muted = false)
{
    patch.cables.push_back ({ from, fromPort, to, toPort, amount, muted, front });
}

/** A rack whose wind `w` holds `patch` and whose other winds are empty. */
inline Rack rackWith (const Patch& patch, int w = 0)
{
    Rack rack;
    rack.patches[(size_t) w] = patch;
    return rack;
}

struct Rig
{
    explicit Rig (double rate = 48000.0)
    {
        engine->params = rows.data();
        engine->prepare (rate);
    }

    void set (int w, int row, float value) { rows[(size_t) (WindRows::perWind * w + row)] = value; }

    void publish (const Rack& rack) { engine->programs.publish (compileRackProgram (rack, cache)); }

    /** Renders n samples in sub-blocks of `block`, playing `midi` (positions from the first sample). */
    void render (int n, const juce::MidiBuffer& midi = {}, int block = 64)
    {
        left.assign ((size_t) n, 0.0f);
        right.assign ((size_t) n, 0.0f);

        for (int start = 0; start < n; start += block)
            engine->renderSubBlock (midi, start, std::min (block, n - start), left.data() + start, right.data() + start);
    }

    /** Adopts, prepares the winds and starts a note on wind w without MIDI (no rendering). */
    void startNote (int w, int note, float velocity = 0.8f)
    {
        engine->adoptPendingProgram();
        engine->prepareWinds();
        engine->noteOn (w, note, velocity);
    }

    std::unique_ptr<WindsEngine> engine = std::make_unique<WindsEngine>();
    std::array<float, WindRows::count> rows = defaultWindRows();
    SampleCache cache;
    std::vector<float> left, right;
};

inline juce::MidiBuffer notes (std::initializer_list<std::tuple<int, int, int>> events) // {position, note, velocity (0 = off)}
{
    juce::MidiBuffer midi;

    for (auto [pos, note, vel] : events)
        midi.addEvent (vel > 0 ? juce::MidiMessage::noteOn (1, note, (juce::uint8) vel)
                               : juce::MidiMessage::noteOff (1, note),
                       pos);

    return midi;
}

inline float rms (const std::vector<float>& x, size_t from = 0, size_t to = SIZE_MAX)
{
    to = std::min (to, x.size());
    double sum = 0.0;

    for (size_t i = from; i < to; ++i)
        sum += (double) x[i] * x[i];

    return to > from ? (float) std::sqrt (sum / (double) (to - from)) : 0.0f;
}

inline float peakOf (const std::vector<float>& x)
{
    float p = 0.0f;

    for (auto v : x)
        p = std::max (p, std::abs (v));

    return p;
}

inline bool allFinite (const std::vector<float>& x)
{
    for (auto v : x)
        if (! std::isfinite (v))
            return false;

    return true;
}

/** Normalised correlation of x with itself `lag` samples later (fractional lags interpolated),
    over [from, from + length). 1 for a signal that repeats exactly every `lag` samples. */
inline double periodicity (const std::vector<float>& x, double lag, size_t from, size_t length)
{
    double xy = 0.0, xx = 0.0, yy = 0.0;

    for (size_t i = from; i < from + length; ++i)
    {
        const double pos = (double) i + lag;
        const auto j = (size_t) pos;

        if (j + 1 >= x.size())
            break;

        const double y = x[j] + (pos - (double) j) * (x[j + 1] - x[j]);
        xy += x[i] * y;
        xx += (double) x[i] * x[i];
        yy += y * y;
    }

    return xx > 0.0 && yy > 0.0 ? xy / std::sqrt (xx * yy) : 0.0;
}

/** Frequency from the mean spacing of rising zero crossings (interpolated) in [from, end). */
inline double zeroCrossingFrequency (const std::vector<float>& x, double rate, size_t from)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;

    for (size_t i = from + 1; i < x.size(); ++i)
    {
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            const double t = (double) (i - 1) + x[i - 1] / (double) (x[i - 1] - x[i]);

            if (first < 0.0)
                first = t;
            else
                ++crossings;

            last = t;
        }
    }

    return crossings > 0 ? rate * crossings / (last - first) : 0.0;
}

inline double noteFrequency (double note) { return 440.0 * std::pow (2.0, (note - 69.0) / 12.0); }

} // namespace windstest
