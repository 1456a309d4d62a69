// The winds engine on the audio thread never allocates: the engine is played hard, with a
// program switch halfway, while this thread's allocations are counted.

#include "rack/RackProgram.h"
#include "rackmodel/StartingPatch.h"
#include "rack/WindsEngine.h"
#include "rackmodel/ModuleCatalogue.h"

#include "common/AllocationCounter.h"

#include <gtest/gtest.h>

#include <random>

namespace vyra::tessarin
{
namespace
{

/** A rack that reaches every path of the renderer: both ways of running, every OSC mode, the
    sample, morphs, dashed cables and delay slots. */
Rack busyRack (SampleCache& cache)
{
    auto rack = resetWindPatches();

    // SUR: TABLE with WARP and DETUNE.
    rack.patches[1].findModuleWithRole (ModuleRole::osc)->values = { 1.0f, 3.0f, 0.0f, 0.0f, 0.4f, 0.5f, 0.3f, 0.8f };

    // ORIENTE: SAMPLE, a file's sound, pendulum.
    auto sample = std::make_shared<SampleData>();
    sample->samples.assign (20000, 0.0f);

    for (size_t i = 0; i < sample->samples.size(); ++i)
        sample->samples[i] = (float) ((i % 100) - 50) / 50.0f;

    cache["/sounds/busy.wav"] = sample;
    rack.patches[2].sample = "/sounds/busy.wav";
    rack.patches[2].findModuleWithRole (ModuleRole::osc)->values = { 2.0f, 3.0f, 0.0f, 0.0f, 0.2f, 0.0f, 0.5f, 0.8f };

    // PONIENTE: FM, with the VCA feeding the oscillator back (a cycle: one sample at a time),
    // two noises, a DELAY and a COMB.
    auto& p = rack.patches[3];
    p.findModuleWithRole (ModuleRole::osc)->values = { 3.0f, 4.0f, 0.0f, 0.0f, 0.9f, 0.5f, 0.5f, 0.8f };
    const auto vca = p.findModuleWithRole (ModuleRole::vca)->id;
    const auto osc = p.findModuleWithRole (ModuleRole::osc)->id;
    p.cables.push_back ({ vca, 0, osc, 1, 0.5f, false, -1 });
    auto noise = newModule (p, ModuleType::noise, 0, 0, ModuleRole::none);
    noise.values[1] = 0.5f;
    p.modules.push_back (noise);
    p.modules.push_back (newModule (p, ModuleType::delay, 0, 0, ModuleRole::none));
    p.modules.push_back (newModule (p, ModuleType::comb, 0, 0, ModuleRole::none));

    for (int g = 0; g < numMorphGroups; ++g)
        rack.morphLinks.push_back ({ g % 4, osc, 4, g, 0.5f });

    return rack;
}

TEST (WindsRealTime, RenderingNeverAllocates)
{
    auto engine = std::make_unique<WindsEngine>();
    auto rows = defaultWindRows();
    namespace wind = vyra::pidx::wind;

    for (int w = 0; w < 4; ++w)
    {
        auto* r = rows.data() + WindRows::perWind * w;
        r[wind::on] = 1.0f;
        r[wind::voices] = 8.0f;
        r[wind::unison] = (float) (1 + w);
        r[wind::uniDetune] = 0.5f;
        r[wind::glide] = 30.0f;
        r[wind::voiceMode] = (float) (w % 3);
        r[wind::lfoDest] = (float) (w + 1);
        r[wind::lfoAmount] = 0.5f;
        r[wind::noiseLevel] = 0.2f;
    }

    for (int g = 0; g < 8; ++g)
        rows[(size_t) (WindRows::morphSource1 + g)] = (float) g;

    engine->params = rows.data();
    engine->prepare (48000.0);

    SampleCache cache;
    const auto rack = busyRack (cache);
    engine->programs.publish (compileRackProgram (rack, cache));
    auto second = compileRackProgram (resetWindPatches(), cache);

    std::mt19937 random (11);
    juce::MidiBuffer midi;

    for (int i = 0; i < 600; ++i)
    {
        const int pos = (int) (random() % (48000 * 4));
        const int note = 30 + (int) (random() % 70);
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) (1 + random() % 127)), pos);
        midi.addEvent (juce::MidiMessage::noteOff (1, note), pos + 2000 + (int) (random() % 20000));
        midi.addEvent (juce::MidiMessage::pitchWheel (1, (int) (random() % 16384)), pos + 1);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, (int) (random() % 2) == 0 ? 1 : 11, (int) (random() % 128)), pos + 2);
        midi.addEvent (juce::MidiMessage::channelPressureChange (1, (int) (random() % 128)), pos + 3);
    }

    for (int pos : { 30000, 90000, 150000 })
    {
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, 127), pos);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, 0), pos + 20000);
    }

    midi.addEvent (juce::MidiMessage::allNotesOff (1), 100000);

    std::vector<float> left (512), right (512);
    const int total = 48000 * 4;

    std::size_t allocations = 0;

    for (int start = 0; start < total; start += 512)
    {
        // Halfway, a second program is published from outside the counted part, and taken over.
        if (start == total / 2)
            engine->programs.publish (std::move (second));

        alloccount::ScopedCount audioThread;

        for (int offset = 0; offset < 512; offset += 64)
            engine->renderSubBlock (midi, start + offset, 64, left.data() + offset, right.data() + offset);

        allocations += audioThread.count();
    }

    EXPECT_EQ (allocations, 0u);
    EXPECT_GT (engine->noteEvents.load(), 100u);
    EXPECT_NE (engine->liveProgram(), nullptr);
}

} // namespace
} // namespace vyra::tessarin
