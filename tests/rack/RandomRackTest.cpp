// Random racks: four winds of up to 32 modules of any type with random knobs and random cables
// (muted, dashed, out of range, feedback loops), played by random MIDI for a few seconds. The
// output stays finite and bounded, every module output within -64..64, nothing crashes, the
// render allocates nothing, and the same rack and notes always sound the same. Knobs that are not
// numbers (infinite or NaN, as racks built in code may hold) neither crash nor reach the sound.

#include "common/AllocationCounter.h"
#include "ModulePatchRig.h"

#include "rack/RackVoiceRenderer.h"
#include "rackmodel/StartingPatch.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace vyra::tessarin
{
namespace
{
using testing::ModulePatchRig;
namespace wind = pidx::wind;

constexpr int subBlock = 64;
constexpr double renderSeconds = 2.0;

// A voice adds at most 64 x its gain (LEVEL up to 1 x 0.5) x sqrt 2 (hard pan) to a side.
const float busLimit = (float) WindsEngine::numVoices * 64.0f * 0.5f * std::sqrt (2.0f);

float uniform (std::mt19937& rng, float low, float high)
{
    return std::uniform_real_distribution<float> (low, high) (rng);
}

int between (std::mt19937& rng, int low, int high)
{
    return std::uniform_int_distribution<int> (low, high) (rng);
}

/** A knob value anywhere in its range, its ends more often than chance. */
float randomKnob (std::mt19937& rng, const ParamSpec& spec)
{
    const int pick = between (rng, 0, 9);

    if (pick == 0) return spec.minimum;
    if (pick == 1) return spec.maximum;
    if (spec.kind != ModuleParamKind::continuous)
        return (float) between (rng, (int) spec.minimum, (int) spec.maximum);

    return uniform (rng, spec.minimum, spec.maximum);
}

Patch randomPatch (std::mt19937& rng)
{
    Patch patch;
    const int count = between (rng, 1, maxModulesPerPatch);

    for (int i = 0; i < count; ++i)
    {
        const int type = i == 0 && between (rng, 0, 4) > 0 ? (int) ModuleType::out : between (rng, 0, ModuleType::count - 1);
        auto module = newModule (patch, type, 0.0f, 0.0f, ModuleRole::none);
        const auto& spec = moduleCatalogue (type);

        for (int k = 0; k < spec.paramCount; ++k)
            module.values[(size_t) k] = randomKnob (rng, spec.params[(size_t) k]);

        patch.modules.push_back (module);
    }

    const int cables = between (rng, 0, 3 * count);

    for (int c = 0; c < cables; ++c)
    {
        const auto& from = patch.modules[(size_t) between (rng, 0, count - 1)];
        const auto& to = patch.modules[(size_t) between (rng, 0, count - 1)];
        const int outputs = moduleCatalogue (from.type).outputCount;
        const int inputs = moduleCatalogue (to.type).inputCount;

        Cable cable;
        cable.fromModule = from.id;
        cable.toModule = to.id;
        cable.fromPort = between (rng, 0, 19) == 0 ? between (rng, -1, 4) : between (rng, 0, std::max (outputs - 1, 0));
        cable.toPort = between (rng, 0, 19) == 0 ? between (rng, -1, 4) : between (rng, 0, std::max (inputs - 1, 0));
        cable.amount = between (rng, 0, 9) == 0 ? (between (rng, 0, 1) == 0 ? -4.0f : 4.0f) : uniform (rng, -4.0f, 4.0f);
        cable.muted = between (rng, 0, 9) == 0;
        cable.front = between (rng, 0, 3) == 0 ? between (rng, 0, 6) : -1;
        patch.cables.push_back (cable);
    }

    // Most patches are heard: a couple of cables end at the OUT module.
    if (patch.modules[0].type == ModuleType::out)
    {
        for (int c = between (rng, 1, 3); c > 0; --c)
        {
            const auto& from = patch.modules[(size_t) between (rng, 0, count - 1)];
            const int outputs = moduleCatalogue (from.type).outputCount;
            patch.cables.push_back ({ from.id, between (rng, 0, std::max (outputs - 1, 0)), patch.modules[0].id,
                                      between (rng, 0, 1), uniform (rng, -1.0f, 1.0f), false, -1 });
        }
    }

    return patch;
}

/** Random wind rows, a random rack and the MIDI of the whole run. */
struct RandomScene
{
    explicit RandomScene (unsigned seed)
    {
        std::mt19937 rng (seed);

        for (auto& patch : rack.patches)
            patch = randomPatch (rng);

        for (int w = 0; w < numWinds; ++w)
        {
            auto& r = rows[(size_t) w];
            r = {
                { wind::on, 1.0f },
                { wind::level, uniform (rng, 0.0f, 1.0f) },
                { wind::pan, uniform (rng, -1.0f, 1.0f) },
                { wind::octave, (float) between (rng, -2, 2) },
                { wind::keyLow, 0.0f },
                { wind::keyHigh, 127.0f },
                { wind::voiceMode, (float) between (rng, 0, 2) },
                { wind::voices, (float) between (rng, 1, 16) },
                { wind::unison, (float) between (rng, 1, 4) },
                { wind::uniDetune, uniform (rng, 0.0f, 1.0f) },
                { wind::glide, between (rng, 0, 1) == 0 ? 0.0f : uniform (rng, 1.0f, 500.0f) },
                { wind::bend, (float) between (rng, 0, 12) },
                { wind::lfoDest, (float) between (rng, 0, 5) },
                { wind::arpOn, between (rng, 0, 3) == 0 ? 1.0f : 0.0f },
                { wind::arpMode, (float) between (rng, 0, 4) },
                { wind::arpRate, (float) between (rng, 0, 5) },
                { wind::arpOct, (float) between (rng, 1, 4) },
                { wind::arpGate, uniform (rng, 0.0f, 1.0f) },
            };
        }

        tempo = uniform (rng, 60.0f, 200.0f);

        const int total = (int) (renderSeconds * 48000.0);
        std::vector<int> held;

        for (int pos = 0; pos < total; pos += between (rng, 50, 3000))
        {
            const int what = between (rng, 0, 19);

            if (what < 9)
            {
                const int note = between (rng, 24, 100);
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) between (rng, 1, 127)), pos);
                held.push_back (note);
            }
            else if (what < 16 && ! held.empty())
            {
                const auto i = (size_t) between (rng, 0, (int) held.size() - 1);
                midi.addEvent (juce::MidiMessage::noteOff (1, held[i]), pos);
                held.erase (held.begin() + (long) i);
            }
            else if (what == 16)
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, between (rng, 0, 1) * 127), pos);
            else if (what == 17)
                midi.addEvent (juce::MidiMessage::pitchWheel (1, between (rng, 0, 16383)), pos);
            else if (what == 18)
                midi.addEvent (juce::MidiMessage::controllerEvent (1, between (rng, 0, 1) == 0 ? 1 : 11, between (rng, 0, 127)), pos);
            else
                midi.addEvent (juce::MidiMessage::channelPressureChange (1, between (rng, 0, 127)), pos);
        }
    }

    /** Sets the rig up for the scene; `everySample` runs every module of every wind a sample at
        a time in play order (the plain meaning of the rack, loops or not). */
    void applyTo (ModulePatchRig& rig, bool everySample = false) const
    {
        rig.rack = rack;

        for (int w = 0; w < numWinds; ++w)
            for (const auto& [r, v] : rows[(size_t) w])
                rig.setRow (w, r, v);

        rig.setTempo (tempo);
        rig.compile ([everySample] (RackProgram& program) {
            if (! everySample)
                return;

            for (auto& layer : program.layers)
            {
                for (int k = 0; k < layer.stepCount; ++k)
                    layer.runOrder[(size_t) k] = k;

                layer.spans[0] = { 0, layer.stepCount, true };
                layer.spanCount = layer.stepCount > 0 ? 1 : 0;
            }
        });
    }

    Rack rack;
    std::array<std::vector<std::pair<int, float>>, numWinds> rows;
    double tempo = 120.0;
    juce::MidiBuffer midi;
};

/** Renders the scene through the winds' sub-block path; checks every sub-block as it goes. With
    `everySample`, every module runs a sample at a time (see RandomScene::applyTo). Returns the
    bus, left then right, and (with `states`) what every module of every voice held at the end
    of each sub-block. */
std::vector<float> renderScene (const RandomScene& scene, long& allocations, bool everySample = false,
                                std::vector<float>* states = nullptr)
{
    ModulePatchRig rig;
    scene.applyTo (rig, everySample);
    auto& engine = rig.winds();

    const int total = (int) (renderSeconds * 48000.0);
    std::vector<float> left ((size_t) total), right ((size_t) total);
    const auto& outputCounts = cacheModuleOutputCounts();
    bool outputsHeld = true;

    {
        alloccount::ScopedCount counter;

        for (int start = 0; start < total; start += subBlock)
        {
            const int n = std::min (subBlock, total - start);
            engine.renderSubBlock (scene.midi, start, n, left.data() + start, right.data() + start);

            // What every module of every sounding voice left at the end of the sub-block.
            const auto* program = engine.liveProgram();

            for (const auto& voice : engine.voices)
            {
                if (! voice.active)
                    continue;

                const auto& layer = program->layers[(size_t) voice.wind];

                for (int k = 0; k < layer.stepCount; ++k)
                {
                    const int type = layer.steps[(size_t) k].type;

                    for (int o = 0; o < outputCounts[(size_t) type]; ++o)
                    {
                        const float v = voice.moduleStates[(size_t) k].outputs[(size_t) o];
                        outputsHeld = outputsHeld && std::isfinite (v) && std::abs (v) <= 64.0f;
                    }

                    if (states != nullptr)
                    {
                        const auto& state = voice.moduleStates[(size_t) k];
                        states->insert (states->end(), state.outputs.begin(), state.outputs.end());
                        states->insert (states->end(), state.memory.begin(), state.memory.end());
                    }
                }
            }
        }

        allocations = (long) counter.count();
    }

    EXPECT_TRUE (outputsHeld);

    for (size_t i = 0; i < left.size(); ++i)
    {
        if (! (std::isfinite (left[i]) && std::isfinite (right[i])
               && std::abs (left[i]) <= busLimit && std::abs (right[i]) <= busLimit))
        {
            ADD_FAILURE() << "sample " << i << ": " << left[i] << ", " << right[i];
            break;
        }
    }

    left.insert (left.end(), right.begin(), right.end());
    return left;
}

TEST (RandomRack, PlaysFiniteAndBoundedWithoutAllocating)
{
    {
        alloccount::ScopedCount counter; // the counter itself sees an allocation
        auto block = std::make_unique<float[]> (16);
        EXPECT_EQ (counter.count(), 1u);
    }

    for (unsigned seed = 1; seed <= 6; ++seed)
    {
        SCOPED_TRACE (seed);
        const RandomScene scene (seed);
        long allocations = -1;
        const auto out = renderScene (scene, allocations);
        EXPECT_EQ (allocations, 0);

        float peak = 0.0f;
        for (const float x : out)
            peak = std::max (peak, std::abs (x));
        EXPECT_GT (peak, 0.0f); // random racks still make sound
    }
}

/** A patch of random modules and knobs whose cables only run forward in the list and with at
    most one NOISE, so the wind renders a whole step module by module. */
Patch feedForwardPatch (std::mt19937& rng)
{
    Patch patch = randomPatch (rng);
    patch.cables.clear();

    bool noise = false;

    for (auto& module : patch.modules)
        if (module.type == ModuleType::noise && std::exchange (noise, true))
            module.type = ModuleType::sine;

    const int count = (int) patch.modules.size();

    for (int c = 0; c < 3 * count; ++c)
    {
        const int to = between (rng, 1, std::max (count - 1, 1));
        const int from = between (rng, 0, to - 1);
        if (from >= to || to >= count)
            continue;

        const auto& source = patch.modules[(size_t) from];
        const auto& target = patch.modules[(size_t) to];
        patch.cables.push_back ({ source.id, between (rng, 0, std::max (moduleCatalogue (source.type).outputCount - 1, 0)),
                                  target.id, between (rng, 0, std::max (moduleCatalogue (target.type).inputCount - 1, 0)),
                                  uniform (rng, -2.0f, 2.0f), false, -1 });
    }

    // The OUT module last, fed by a few of the others.
    auto out = newModule (patch, ModuleType::out, 0.0f, 0.0f, ModuleRole::none);
    for (int c = 0; c < 3; ++c)
    {
        const auto& source = patch.modules[(size_t) between (rng, 0, count - 1)];
        patch.cables.push_back ({ source.id, 0, out.id, between (rng, 0, 1), 0.5f, false, -1 });
    }
    patch.modules.push_back (out);
    return patch;
}

TEST (RandomRack, WholeStepsSoundAsSampleBySample)
{
    for (unsigned seed = 100; seed < 106; ++seed)
    {
        SCOPED_TRACE (seed);
        std::mt19937 rng (seed);
        Rack rack;
        rack.patches[0] = feedForwardPatch (rng);
        std::vector<int> notes; // six different keys: six voices that sound throughout
        for (int n = 0; n < 6; ++n)
            notes.push_back (36 + 8 * n + between (rng, 0, 7));

        // The bus, and what every module of every voice holds at the end of each 16 samples. At
        // 32768 Hz and 240 bpm, song and clock positions summed per step or per sample are equal.
        const auto render = [&] (int stepLength) {
            ModulePatchRig rig (32768.0);
            rig.setTempo (240.0);
            rig.rack = rack;
            rig.compile();
            for (const int note : notes)
                rig.play (note, 0.8f);

            const auto& layer = rig.winds().liveProgram()->layers[0];
            const auto& outputCounts = cacheModuleOutputCounts();
            std::vector<float> out;

            for (int s = 0; s < 16384; s += stepLength)
            {
                rig.run (stepLength);
                out.insert (out.end(), rig.winds().busLeft.begin(), rig.winds().busLeft.begin() + stepLength);

                if ((s + stepLength) % 16 == 0)
                    for (size_t v = 0; v < notes.size(); ++v)
                        for (int k = 0; k < layer.stepCount; ++k)
                            for (int o = 0; o < outputCounts[(size_t) layer.steps[(size_t) k].type]; ++o)
                                out.push_back (rig.voice ((int) v).moduleStates[(size_t) k].outputs[(size_t) o]);
            }
            return out;
        };

        const auto whole = render (16);
        const auto single = render (1);
        ASSERT_EQ (whole.size(), single.size());

        size_t differ = 0, first = 0;
        for (size_t i = whole.size(); i-- > 0;)
            if (std::abs (whole[i] - single[i]) > 1.0e-4f * (1.0f + std::abs (single[i])))
                ++differ, first = i;
        EXPECT_EQ (differ, 0u) << "first at " << first << ": " << whole[first] << " against " << single[first];
    }
}

TEST (RandomRack, LoopsSoundAsEveryModuleSampleBySample)
{
    // Random racks are full of loops (cycles, modules that read themselves, links closed only by
    // a muted cable) and often hold several NOISE modules. Played with the compiled run plan or
    // with every module a sample at a time, the bus and every module's state are the same, bit
    // for bit. So are the starting patch and the patch with one feedback cable (FILTER OUT into
    // OSC MOD) with random rows and notes.
    const auto feedbackCable = [] (Rack& rack) {
        for (auto& patch : rack.patches)
            patch.cables.push_back ({ 6, 0, 3, 1, 0.7f, false, -1 }); // the starting patch's FILTER and OSC
    };

    // A cycle of two VCAs whose inputs take 100 cables each from a SINE: more links than the
    // renderer keeps at hand for a loop's sums, so some ports sum the program's links instead.
    const auto crowdedLoop = [] {
        Patch patch;
        const auto add = [&patch] (int type) {
            patch.modules.push_back (newModule (patch, type, 0.0f, 0.0f, ModuleRole::none));
            return patch.modules.back().id;
        };

        const auto out = add (ModuleType::out);
        const auto sine = add (ModuleType::sine);
        const auto a = add (ModuleType::vca);
        const auto b = add (ModuleType::vca);
        patch.cables.push_back ({ a, 0, b, 0, 0.5f, false, -1 });
        patch.cables.push_back ({ b, 0, a, 0, -0.5f, false, -1 });
        patch.cables.push_back ({ b, 0, out, 0, 1.0f, false, -1 });

        for (int c = 0; c < 100; ++c)
        {
            patch.cables.push_back ({ sine, 0, a, 0, 0.001f * (float) (c % 7), false, -1 });
            patch.cables.push_back ({ sine, 0, b, 1, 0.01f * (float) (c % 5), false, -1 });
        }

        return patch;
    };

    struct Case
    {
        unsigned seed;
        int patch; // 0 the seed's random rack, 1 the starting patch, 2 with the feedback cable, 3 crowded
    };

    // Seeds whose racks sound, with loops of every kind; 204, 212, 222 and 224 put NOISE modules in them.
    for (const auto [seed, patch] : { Case { 204, 0 }, Case { 207, 0 }, Case { 212, 0 }, Case { 222, 0 }, Case { 224, 0 },
                                      Case { 200, 1 }, Case { 201, 2 }, Case { 202, 3 } })
    {
        RandomScene scene (seed);

        if (patch == 1 || patch == 2)
        {
            scene.rack = resetWindPatches();

            if (patch == 2)
                feedbackCable (scene.rack);
        }

        if (patch == 3)
            scene.rack.patches[0] = crowdedLoop();

        SCOPED_TRACE (seed);
        long allocations = 0;
        std::vector<float> planned, plain;
        const auto withPlan = renderScene (scene, allocations, false, &planned);
        const auto everySample = renderScene (scene, allocations, true, &plain);
        ASSERT_EQ (withPlan.size(), everySample.size());
        ASSERT_EQ (planned.size(), plain.size());

        const auto firstDifference = [] (const std::vector<float>& a, const std::vector<float>& b) {
            // Bit for bit, so that a NaN a module keeps in its memory compares too.
            const auto same = [] (float x, float y) { return std::bit_cast<uint32_t> (x) == std::bit_cast<uint32_t> (y); };
            return (size_t) (std::mismatch (a.begin(), a.end(), b.begin(), same).first - a.begin());
        };

        EXPECT_EQ (firstDifference (withPlan, everySample), withPlan.size());
        EXPECT_EQ (firstDifference (planned, plain), planned.size());
        EXPECT_GT (std::count_if (withPlan.begin(), withPlan.end(), [] (float x) { return x != 0.0f; }), 1000);
    }
}

/** Every knob of OSC SAMPLE (each loop mode), OSC TABLE and VOWEL that becomes an index or a
    position, each in a module of its own with that one knob set to `bad`, all cabled to OUT. */
Patch poisonedPatch (float bad, bool feedVowels)
{
    Patch patch;
    const auto out = newModule (patch, ModuleType::out, 0.0f, 0.0f, ModuleRole::none);
    patch.modules.push_back (out);

    const auto add = [&] (RackModule module, int knob) {
        module.values[(size_t) knob] = bad;
        patch.modules.push_back (module);
        patch.cables.push_back ({ module.id, 0, out.id, 0, 0.25f, false, -1 });
        return module.id;
    };

    enum
    {
        mode = 0,
        wave = 1,
        pitch = 2,
        fine = 3,
        shape = 4,
        detune = 5,
        mod = 6,
        level = 7
    };

    for (int loop = 0; loop < 4; ++loop) // SAMPLE: LOOP, ONE SHOT, REVERSE, PENDULUM
        for (int knob : { pitch, fine, shape, detune, mod, level })
        {
            auto osc = newModule (patch, ModuleType::osc, 0.0f, 0.0f, ModuleRole::none);
            osc.values[mode] = 2.0f;
            osc.values[wave] = (float) loop;
            add (osc, knob);
        }

    for (int knob : { shape, mod }) // TABLE: SCAN and WARP
    {
        auto osc = newModule (patch, ModuleType::osc, 0.0f, 0.0f, ModuleRole::none);
        osc.values[mode] = 1.0f;
        add (osc, knob);
    }

    const auto source = patch.modules[1].id;
    for (int knob : { 0, 1, 2 }) // VOWEL: VOWEL, RES, MIX
    {
        const auto vowel = add (newModule (patch, ModuleType::vowel, 0.0f, 0.0f, ModuleRole::none), knob);
        if (feedVowels)
            patch.cables.push_back ({ source, 0, vowel, 0, 1.0f, false, -1 });
    }

    return patch;
}

TEST (RandomRack, NonFiniteKnobsNeitherCrashNorReachTheSound)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();

    // The modules whose knobs become indices, one wind per kind of bad value.
    {
        RandomScene scene (7);
        scene.rack.patches[0] = poisonedPatch (nan, false);
        scene.rack.patches[1] = poisonedPatch (inf, true);
        scene.rack.patches[2] = poisonedPatch (-inf, true);
        scene.rack.patches[3] = poisonedPatch (nan, true);
        long allocations = -1;
        renderScene (scene, allocations); // checks each sub-block: finite, bounded
    }

    // Random racks with a tenth of their knobs not numbers.
    for (unsigned seed = 20; seed < 24; ++seed)
    {
        SCOPED_TRACE (seed);
        RandomScene scene (seed);
        std::mt19937 rng (seed);
        for (auto& patch : scene.rack.patches)
            for (auto& module : patch.modules)
                for (auto& value : module.values)
                    if (between (rng, 0, 9) == 0)
                        value = std::array<float, 3> { nan, inf, -inf }[(size_t) between (rng, 0, 2)];

        long allocations = -1;
        renderScene (scene, allocations);
    }
}

TEST (RandomRack, SameRackAndNotesSoundTheSame)
{
    const RandomScene scene (42);
    long allocations = 0;
    const auto first = renderScene (scene, allocations);
    const auto second = renderScene (scene, allocations);
    EXPECT_TRUE (first == second);
}

} // namespace
} // namespace vyra::tessarin
