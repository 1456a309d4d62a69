// What the CLAP layer costs: loads the built .clap as a host does, plays THE TALVEN's
// 32-voice, everything-on scenario at 48 kHz in 512-sample blocks, plain and with CUTOFF
// automated every N samples (each event starts a new stretch of processBlock), and prints
// the real-time factors.
//
//   bench_clap [seconds] [repeats]   (default 10 seconds of audio, best of 3 runs)
#include "BenchSupport.h"
#include "targets/clap/ClapAbi.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace vyra::clap;

namespace
{
constexpr double rate = 48000.0;
constexpr std::uint32_t block = 512;
// Parameter ids on this layer are taken to be the plugin's parameter indices: run() casts the
// indices from everythingOn() to clap_id in the same way.
constexpr clap_id cutoff = 314;

/** A host's event list over a fixed array of parameter and note events. */
struct Events
{
    // Each list filled in this program holds one kind of event in ascending time. CLAP wants
    // events ordered by time, and input() doesn't sort them.
    std::vector<clap_event_param_value> params;
    std::vector<clap_event_note> notes;
    clap_input_events list {};

    const clap_input_events* input()
    {
        // The list points back at this object, so it is valid only while the object stays alive
        // and in place. Size and events are read from the vectors at each call, so values edited
        // between blocks reach the plugin without a new input().
        list.ctx = this;
        list.size = [] (const clap_input_events* l) {
            const auto& e = *static_cast<Events*> (l->ctx);
            return (std::uint32_t) (e.notes.size() + e.params.size());
        };
        list.get = [] (const clap_input_events* l, std::uint32_t i) -> const clap_event_header* {
            const auto& e = *static_cast<Events*> (l->ctx);
            // Notes come first, then parameters: with 32 notes, index 32 is params[0]. The index
            // must be below size(), as nothing checks it here.
            return i < e.notes.size() ? &e.notes[i].header : &e.params[i - e.notes.size()].header;
        };
        return &list;
    }
};

clap_event_param_value paramEvent (clap_id id, double value, std::uint32_t time)
{
    clap_event_param_value e {};
    e.header = { sizeof (e), time, clapCoreEventSpaceId, clapEventParamValue, 0 };
    e.param_id = id;
    // In CLAP, -1 is the wildcard for note, port, channel and key, so the value addresses the
    // whole parameter, not one voice.
    e.note_id = -1;
    e.port_index = e.channel = e.key = -1;
    e.value = value;
    return e;
}

struct Loaded
{
    const clap_plugin_factory* factory = nullptr;
    clap_host host {};

    Loaded()
    {
        // If the library, its entry symbol or init fails, factory stays null, which main() tests
        // before any run.
        auto* handle = dlopen (VYRA_CLAP_BUNDLE, RTLD_NOW | RTLD_LOCAL);
        const auto* entry = handle != nullptr ? static_cast<const clap_plugin_entry*> (dlsym (handle, "clap_entry")) : nullptr;
        if (entry == nullptr || ! entry->init (VYRA_CLAP_BUNDLE))
            return;
        factory = static_cast<const clap_plugin_factory*> (entry->get_factory (clapPluginFactoryId));

        host.clap_version = clapVersion;
        host.name = host.vendor = host.url = host.version = "bench";
        // This host offers no extensions and ignores the plugin's requests. Plugins get a pointer
        // to it, so it has to outlive each of them.
        host.get_extension = [] (const clap_host*, const char*) -> const void* { return nullptr; };
        host.request_restart = host.request_process = host.request_callback = [] (const clap_host*) {};
    }
};

/** Real-time factor of `seconds` of audio with CUTOFF moved every `every` samples (0: never). */
double run (Loaded& loaded, std::uint32_t every, double seconds)
{
    // A new instance per run keeps voices and effect tails of one run out of the next.
    const auto* plugin = loaded.factory->create_plugin (loaded.factory, &loaded.host, "com.ombrell.vyracorvessa");
    plugin->init (plugin);
    const auto* params = static_cast<const clap_plugin_params*> (plugin->get_extension (plugin, clapExtParams));

    Events setup;
    for (const auto& [index, value] : vyra::bench::everythingOn())
        setup.params.push_back (paramEvent ((clap_id) index, value, 0));
    // The settings go in through flush while the plugin is still inactive, so they precede the
    // first block.
    params->flush (plugin, setup.input(), nullptr);

    plugin->activate (plugin, rate, 1, block);
    plugin->start_processing (plugin);

    std::vector<float> left (block), right (block);
    float* channels[2] { left.data(), right.data() };
    clap_audio_buffer output {};
    output.data32 = channels;
    output.channel_count = 2;

    Events chord, automation;
    for (int n = 0; n < 32; ++n)
    {
        clap_event_note e {};
        e.header = { sizeof (e), 0, clapCoreEventSpaceId, clapEventNoteOn, 0 };
        e.note_id = -1;
        // Keys run from 36 to 98 in whole tones, 32 different notes within the MIDI range.
        e.key = (std::int16_t) (36 + 2 * n);
        e.velocity = 0.8;
        chord.notes.push_back (e);
    }
    if (every > 0)
        for (std::uint32_t t = 0; t < block; t += every)
            automation.params.push_back (paramEvent (cutoff, 300.0, t));

    clap_process data {};
    data.frames_count = block;
    data.audio_outputs = &output;
    data.audio_outputs_count = 1;
    data.in_events = chord.input();
    // The chord starts in a block of its own before the clock does, so the note-ons aren't timed.
    // No note-off follows.
    plugin->process (plugin, &data);

    data.in_events = automation.input();
    // Only whole blocks are played: 10 s is 937.5 blocks, cut to 937. The result is worked out
    // from the blocks played, not from the seconds asked for.
    const int blocks = (int) (seconds * rate / block);
    const double start = vyra::bench::threadSeconds();
    for (int b = 0; b < blocks; ++b)
    {
        // A sawtooth from 300 up to 2268.75 in 64 steps of 31.25. With events 64 samples apart,
        // all in a block carry the same value, which moves one step per block; at 16 apart,
        // neighbours differ by 500, wrapping at the top. Writing these values is part of the timed
        // work.
        for (auto& e : automation.params)
            e.value = 300.0 + 2000.0 * (double) ((b + (int) e.header.time) % 64) / 64.0;
        plugin->process (plugin, &data);
    }
    const double used = vyra::bench::threadSeconds() - start;

    // Teardown mirrors the setup, as CLAP requires: stop processing, deactivate, then destroy.
    plugin->stop_processing (plugin);
    plugin->deactivate (plugin);
    plugin->destroy (plugin);
    return (blocks * (double) block / rate) / used;
}
} // namespace

int main (int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof (argv[1]) : 10.0;
    const int repeats = argc > 2 ? std::max (1, std::atoi (argv[2])) : 3;

    Loaded loaded;
    if (loaded.factory == nullptr)
    {
        std::printf ("could not load %s\n", VYRA_CLAP_BUNDLE);
        return 1;
    }

    std::printf ("THE TALVEN, 32 voices, everything on, through the CLAP layer at 48k/512\n");
    for (const std::uint32_t every : { 0u, 512u, 64u, 16u, 1u })
    {
        double best = 0.0;
        // The highest factor is kept, being the run least disturbed by other work on the machine.
        for (int r = 0; r < repeats; ++r)
            best = std::max (best, run (loaded, every, seconds));
        if (every == 0)
            std::printf ("  no automation                   %7.1fx\n", best);
        else
            std::printf ("  CUTOFF every %3u samples         %7.1fx\n", every, best);
    }
    return 0;
}
