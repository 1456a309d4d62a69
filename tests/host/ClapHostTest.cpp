// Loads the built CLAP bundle as a CLAP host does and checks what the host sees and hears:
// the entry and factory, the instance's extensions, the parameters with their texts, notes
// and automation at their sample offsets, the instrument's own changes coming back as events,
// and that a host's bad calls end in a "no" rather than a crash.
#include "ClapTestHost.h"

#include "common/AllocationCounter.h"
#include "VyraVersion.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <limits>
#include <set>
#include <string>
#include <thread>

using namespace cliptest;

namespace
{
const clap_plugin_factory& factory()
{
    auto& library = Library::get();
    EXPECT_NE (library.handle, nullptr) << dlerror();
    EXPECT_NE (library.factory, nullptr);
    return *library.factory;
}

/** Sample-for-sample equality of two renders, with the first difference reported. */
::testing::AssertionResult sameAudio (const Audio& a, const Audio& b, size_t from = 0, size_t to = ~size_t (0))
{
    to = std::min ({ to, a.left.size(), b.left.size() });
    for (size_t i = from; i < to; ++i)
        if (a.left[i] != b.left[i] || a.right[i] != b.right[i])
            return ::testing::AssertionFailure() << "first difference at sample " << i;
    return ::testing::AssertionSuccess();
}

Audio difference (const Audio& a, const Audio& b)
{
    Audio d;
    for (size_t i = 0; i < std::min (a.left.size(), b.left.size()); ++i)
    {
        d.left.push_back (a.left[i] - b.left[i]);
        d.right.push_back (a.right[i] - b.right[i]);
    }
    return d;
}
} // namespace

TEST (ClapHost, EntryAndFactoryDescribeOneInstrument)
{
    const auto& library = Library::get();
    ASSERT_NE (library.entry, nullptr) << VYRA_CLAP_BUNDLE;
    EXPECT_TRUE (clapVersionIsCompatible (library.entry->clap_version));
    EXPECT_EQ (library.entry->clap_version.minor, 2u);

    EXPECT_EQ (library.entry->get_factory ("clap.preset-discovery-factory"), nullptr);
    EXPECT_EQ (library.entry->get_factory (nullptr), nullptr);

    const auto& f = factory();
    ASSERT_EQ (f.get_plugin_count (&f), 1u);
    EXPECT_EQ (f.get_plugin_descriptor (&f, 1), nullptr);
    const auto* d = f.get_plugin_descriptor (&f, 0);
    ASSERT_NE (d, nullptr);

    EXPECT_TRUE (clapVersionIsCompatible (d->clap_version));
    EXPECT_STREQ (d->id, "com.ombrell.vyracorvessa");
    EXPECT_STREQ (d->name, "VYRA CORVESSA");
    EXPECT_STREQ (d->vendor, "Ombrell");
    EXPECT_STREQ (d->url, "");
    EXPECT_STREQ (d->manual_url, "");
    EXPECT_STREQ (d->support_url, "");
    EXPECT_STREQ (d->version, vyra::productVersion);
    ASSERT_NE (d->description, nullptr);
    EXPECT_GT (std::strlen (d->description), 10u);

    std::vector<std::string> features;
    for (auto* const* feature = d->features; feature != nullptr && *feature != nullptr; ++feature)
        features.emplace_back (*feature);
    EXPECT_EQ (features, (std::vector<std::string> { "instrument", "synthesizer", "stereo" }));
}

TEST (ClapHost, CreatesOnlyItsOwnIdForACompatibleHost)
{
    const auto& f = factory();
    TestHost host;

    EXPECT_EQ (f.create_plugin (&f, &host.host, "com.ombrell.vyratessarin"), nullptr);
    EXPECT_EQ (f.create_plugin (&f, &host.host, ""), nullptr);
    EXPECT_EQ (f.create_plugin (&f, &host.host, nullptr), nullptr);
    EXPECT_EQ (f.create_plugin (&f, nullptr, pluginId), nullptr);

    TestHost draftHost;
    draftHost.host.clap_version = { 0, 26, 0 };
    EXPECT_EQ (f.create_plugin (&f, &draftHost.host, pluginId), nullptr);

    // Created and destroyed without ever being initialised: a host may change its mind.
    const auto* plugin = f.create_plugin (&f, &host.host, pluginId);
    ASSERT_NE (plugin, nullptr);
    EXPECT_STREQ (plugin->desc->id, pluginId);
    plugin->destroy (plugin);
}

TEST (ClapHost, OffersItsExtensionsAndDeclinesOthers)
{
    TestHost host;
    Instance p (host);
    ASSERT_TRUE (p.ready);

    for (const auto* id : { clapExtAudioPorts, clapExtNotePorts, clapExtParams, clapExtState, clapExtLatency,
                            clapExtTail, clapExtRender, clapExtGui, clapExtTimerSupport, clapExtPosixFdSupport })
        EXPECT_NE (p.plugin->get_extension (p.plugin, id), nullptr) << id;
    for (const auto* id : { "clap.note-name", "clap.params.draft/0", "clap.param", "", (const char*) nullptr })
        EXPECT_EQ (p.plugin->get_extension (p.plugin, id), nullptr) << (id != nullptr ? id : "null");

    // One stereo output, no audio input.
    const auto* audio = p.extension<clap_plugin_audio_ports> (clapExtAudioPorts);
    EXPECT_EQ (audio->count (p.plugin, true), 0u);
    ASSERT_EQ (audio->count (p.plugin, false), 1u);
    clap_audio_port_info port {};
    ASSERT_TRUE (audio->get (p.plugin, 0, false, &port));
    EXPECT_STREQ (port.name, "Output");
    EXPECT_EQ (port.channel_count, 2u);
    EXPECT_STREQ (port.port_type, "stereo");
    EXPECT_EQ (port.flags & clapAudioPortIsMain, clapAudioPortIsMain);
    EXPECT_EQ (port.in_place_pair, clapInvalidId);
    EXPECT_FALSE (audio->get (p.plugin, 1, false, &port));
    EXPECT_FALSE (audio->get (p.plugin, 0, true, &port));
    EXPECT_FALSE (audio->get (p.plugin, 0, false, nullptr));

    // One note input speaking CLAP notes and MIDI, no note output.
    const auto* notes = p.extension<clap_plugin_note_ports> (clapExtNotePorts);
    EXPECT_EQ (notes->count (p.plugin, false), 0u);
    ASSERT_EQ (notes->count (p.plugin, true), 1u);
    clap_note_port_info notePort {};
    ASSERT_TRUE (notes->get (p.plugin, 0, true, &notePort));
    EXPECT_EQ (notePort.supported_dialects, clapNoteDialectClap | clapNoteDialectMidi);
    EXPECT_NE (notePort.supported_dialects & notePort.preferred_dialect, 0u);
    EXPECT_FALSE (notes->get (p.plugin, 0, false, &notePort));

    // No latency, a 6 second tail at the rate it runs at, both render modes.
    ASSERT_TRUE (p.activate (44100.0, 256));
    EXPECT_EQ (p.extension<clap_plugin_latency> (clapExtLatency)->get (p.plugin), 0u);
    EXPECT_EQ (p.extension<clap_plugin_tail> (clapExtTail)->get (p.plugin), 6u * 44100u);
    const auto* render = p.extension<clap_plugin_render> (clapExtRender);
    EXPECT_FALSE (render->has_hard_realtime_requirement (p.plugin));
    EXPECT_TRUE (render->set (p.plugin, clapRenderOffline));
    EXPECT_TRUE (render->set (p.plugin, clapRenderRealtime));
    EXPECT_FALSE (render->set (p.plugin, 7));

    // A record that is not an instance gets "no" from every call.
    EXPECT_EQ (p.params->count (nullptr), 0u);
    EXPECT_FALSE (audio->get (nullptr, 0, false, &port));
    EXPECT_FALSE (p.plugin->init (nullptr));
    EXPECT_EQ (p.plugin->process (nullptr, nullptr), clapProcessError);
    EXPECT_EQ (p.plugin->get_extension (nullptr, clapExtParams), nullptr);
}

TEST (ClapHost, Lists619ParametersWithTheirNamesAndTexts)
{
    TestHost host;
    Instance p (host);
    ASSERT_TRUE (p.ready);
    ASSERT_EQ (p.params->count (p.plugin), (std::uint32_t) numParams);

    std::set<clap_id> ids;
    std::map<clap_id, clap_param_info> infos;
    for (std::uint32_t i = 0; i < (std::uint32_t) numParams; ++i)
    {
        clap_param_info info {};
        ASSERT_TRUE (p.params->get_info (p.plugin, i, &info)) << i;
        EXPECT_TRUE (ids.insert (info.id).second) << "id " << info.id << " appears twice";
        EXPECT_NE (info.flags & clapParamIsAutomatable, 0u) << i;
        EXPECT_LT (info.min_value, info.max_value) << i;
        EXPECT_GE (info.default_value, info.min_value) << i;
        EXPECT_LE (info.default_value, info.max_value) << i;
        EXPECT_GT (std::strlen (info.name), 0u) << i;
        EXPECT_DOUBLE_EQ (p.value (info.id), info.default_value) << i;
        const auto shown = p.text (info.id, info.default_value);
        EXPECT_TRUE (shown != "<none>" && ! shown.empty()) << i;
        infos[info.id] = info;
    }

    // The same parameters in the same order as the VST3, with the same names.
    const struct
    {
        clap_id id;
        const char* name;
        bool stepped;
    } chosen[] {
        { 0, "SEQ", true },
        { 314, "CUTOFF", false },
        { 347, "VOICES", true },
        { 352, "HOLD", true },
        { 388, "TEMPO", false },
        { 413, "NORTE ON", true },
        { 605, "MACRO 1", false },
        { 615, "WXYZ X", false },
        { 618, "WXYZ W", false },
    };
    for (const auto& c : chosen)
    {
        EXPECT_STREQ (infos[c.id].name, c.name) << c.id;
        EXPECT_EQ ((infos[c.id].flags & clapParamIsStepped) != 0, c.stepped) << c.id;
    }
    EXPECT_DOUBLE_EQ (infos[cutoffId].min_value, 20.0);
    EXPECT_DOUBLE_EQ (infos[cutoffId].max_value, 16000.0);
    EXPECT_DOUBLE_EQ (infos[cutoffId].default_value, 1400.0);

    // What a host prints under a knob is the instrument's own value text, for plain values.
    const struct
    {
        clap_id id;
        double value;
        const char* text;
    } texts[] {
        { 314, 700.0, "700 Hz" },
        { 376, 0.0, "0.0 dB" },
        { 388, 110.0, "110.0 BPM" },
        { 372, 0.2, "0.20 s" },
        { 347, infos[347].max_value, "UNISON" },
        { 380, 0.0, "2 SHORES" },
        { 161, infos[161].max_value, "TIE" },
    };
    for (const auto& t : texts)
    {
        EXPECT_EQ (p.text (t.id, t.value), t.text) << t.id;
        double back = 0.0;
        ASSERT_TRUE (p.params->text_to_value (p.plugin, t.id, t.text, &back)) << t.id;
        EXPECT_NEAR (back, t.value, 1.0e-3 * (infos[t.id].max_value - infos[t.id].min_value)) << t.id;
    }
}

TEST (ClapHost, ParameterCallsWithBadArgumentsAnswerNo)
{
    TestHost host;
    Instance p (host);
    ASSERT_TRUE (p.ready);
    const auto* plugin = p.plugin;
    const auto* params = p.params;

    clap_param_info info {};
    double value = 0.0;
    char text[64] {};
    for (const clap_id bad : { (clap_id) numParams, (clap_id) 100000, clapInvalidId })
    {
        EXPECT_FALSE (params->get_info (plugin, bad, &info)) << bad;
        EXPECT_FALSE (params->get_value (plugin, bad, &value)) << bad;
        EXPECT_FALSE (params->value_to_text (plugin, bad, 0.0, text, sizeof (text))) << bad;
        EXPECT_FALSE (params->text_to_value (plugin, bad, "1", &value)) << bad;
    }
    EXPECT_FALSE (params->get_info (plugin, 0, nullptr));
    EXPECT_FALSE (params->get_value (plugin, 0, nullptr));
    EXPECT_FALSE (params->value_to_text (plugin, cutoffId, 700.0, nullptr, 64));
    EXPECT_FALSE (params->value_to_text (plugin, cutoffId, 700.0, text, 0));
    EXPECT_FALSE (params->value_to_text (plugin, cutoffId, std::nan (""), text, sizeof (text)));
    EXPECT_FALSE (params->text_to_value (plugin, cutoffId, nullptr, &value));
    EXPECT_FALSE (params->text_to_value (plugin, cutoffId, "700", nullptr));

    // A short buffer gets the start of the text, always ended.
    char shortText[4] { 'x', 'x', 'x', 'x' };
    ASSERT_TRUE (params->value_to_text (plugin, cutoffId, 700.0, shortText, sizeof (shortText)));
    EXPECT_STREQ (shortText, "700");

    // Values outside the range show as the nearest end.
    EXPECT_EQ (p.text (cutoffId, 1.0e9), p.text (cutoffId, 16000.0));
}

TEST (ClapHost, AChordIsHeardAndCutoffAutomationLandsOnItsSample)
{
    TestHost host;
    Instance automated (host), plain (host);
    ASSERT_TRUE (automated.ready && plain.ready);
    ASSERT_TRUE (automated.activate() && plain.activate());

    auto notes = chord();
    const auto opening = automated.play (20, 512, &notes);
    ASSERT_TRUE (sameAudio (opening, plain.play (20, 512, &notes))); // two instances play alike
    EXPECT_TRUE (opening.finite());
    EXPECT_GT (opening.rms (512 * 10), 0.001);
    EXPECT_EQ (automated.status, clapProcessContinue);

    // CUTOFF all the way down from sample 300 of one block.
    EventList automation;
    automation.add (paramEvent (cutoffId, 20.0, 300));
    const auto block = automated.process (512, &automation);
    const auto reference = plain.process (512);
    EXPECT_TRUE (sameAudio (block, reference, 0, 300)) << "the change was heard before its sample";
    EXPECT_GT (difference (block, reference).rms (300, 512), 1.0e-4) << "the change was not heard from its sample on";
    EXPECT_DOUBLE_EQ (automated.value (cutoffId), 20.0);

    const auto closed = automated.play (10);
    const auto open = plain.play (10);
    EXPECT_LT (closed.rms(), 0.5 * open.rms());
}

TEST (ClapHost, NoteEventsPlayAsTheirMidiDoes)
{
    // Each case: what a CLAP host sends to start and to stop, and the MIDI a VST3 host would
    // hand the processor for the same thing (sent here in the MIDI dialect, which passes MIDI
    // through as the VST3 does; ClapFormatsTest holds that path to the VST3 itself). The two
    // renders must be the same to the sample.
    struct Case
    {
        const char* name;
        std::vector<std::function<void (EventList&)>> clapStart, clapStop, midiStart, midiStop;
    };

    // clang-format off
    const auto on = [] (int key, double velocity, std::uint32_t time = 100)
    { return [=] (EventList& e) { e.add (note (clapEventNoteOn, time, key, velocity)); }; };
    const auto event = [] (std::uint16_t type, int key, int channel, double velocity = 0.0, std::uint32_t time = 300)
    { return [=] (EventList& e) { e.add (note (type, time, key, velocity, channel)); }; };
    const auto midi = [] (std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint32_t time)
    { return [=] (EventList& e) { e.add (midiEvent (time, a, b, c)); }; };
    // A host may address a note by its id alone, with every other field a wildcard.
    const auto onWithId = [] (int key, double velocity, std::int32_t id, std::uint32_t time = 100)
    {
        return [=] (EventList& e)
        {
            auto n = note (clapEventNoteOn, time, key, velocity);
            n.note_id = id;
            e.add (n);
        };
    };
    const auto endId = [] (std::uint16_t type, std::int32_t id, int channel = -1, std::uint32_t time = 300)
    {
        return [=] (EventList& e)
        {
            auto n = note (type, time, -1, 0.0, channel);
            n.port_index = -1;
            n.note_id = id;
            e.add (n);
        };
    };
    const auto onEveryChannel = [&] (std::uint8_t status, std::uint8_t b)
    {
        // clang-format on
        std::vector<std::function<void (EventList&)>> all;
        for (int ch = 0; ch < 16; ++ch)
            all.push_back (midi ((std::uint8_t) (status | ch), b, 0, 300));
        return all;
    };

    const Case cases[] {
        // clang-format off
        { "note on and off", { on (60, 0.8) }, { event (clapEventNoteOff, 60, 0, 0.5) },
          { midi (0x90, 60, 102, 100) }, { midi (0x80, 60, 64, 300) } },
        { "off for every key", { on (60, 0.8), on (67, 0.3) }, { event (clapEventNoteOff, -1, 0) },
          { midi (0x90, 60, 102, 100), midi (0x90, 67, 38, 100) }, { midi (0xb0, 123, 0, 300) } },
        { "choke of everything", { on (60, 0.8), on (64, 1.0) }, { event (clapEventNoteChoke, -1, -1) },
          { midi (0x90, 60, 102, 100), midi (0x90, 64, 127, 100) }, onEveryChannel (0xb0, 120) },
        { "choke of one key", { on (60, 0.8) }, { event (clapEventNoteChoke, 60, 0) },
          { midi (0x90, 60, 102, 100) }, { midi (0x80, 60, 0, 300) } },
        { "a note on at velocity 0 still plays", { on (60, 0.0) }, { event (clapEventNoteOff, 60, -1) },
          { midi (0x90, 60, 1, 100) }, onEveryChannel (0x80, 60) },
        { "a note-off stamped before its note-on ends it", { on (64, 0.8), on (60, 0.8, 300), event (clapEventNoteOff, 60, 0, 0.5, 100) }, {},
          { midi (0x90, 64, 102, 100), midi (0x90, 60, 102, 300), midi (0x80, 60, 64, 300) }, {} },
        { "off by note id ends that note only", { onWithId (60, 0.8, 1), onWithId (67, 0.3, 2) }, { endId (clapEventNoteOff, 1) },
          { midi (0x90, 60, 102, 100), midi (0x90, 67, 38, 100) }, { midi (0x80, 60, 0, 300) } },
        { "choke by note id on its channel", { onWithId (60, 0.8, 1), onWithId (67, 0.3, 2) }, { endId (clapEventNoteChoke, 2, 0) },
          { midi (0x90, 60, 102, 100), midi (0x90, 67, 38, 100) }, { midi (0x80, 67, 0, 300) } },
        { "off by an id no note holds", { onWithId (60, 0.8, 1), onWithId (67, 0.3, 2) }, { endId (clapEventNoteOff, 9), endId (clapEventNoteOff, 2, 5) },
          { midi (0x90, 60, 102, 100), midi (0x90, 67, 38, 100) }, {} },
        { "an id used again names the newer note", { onWithId (60, 0.8, 7), endId (clapEventNoteOff, 7, -1, 200), onWithId (64, 0.8, 7, 250) }, { endId (clapEventNoteOff, 7) },
          { midi (0x90, 60, 102, 100), midi (0x80, 60, 0, 200), midi (0x90, 64, 102, 250) }, { midi (0x80, 64, 0, 300) } },
        // clang-format on
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TestHost host;
        Instance viaClap (host), viaMidi (host);
        ASSERT_TRUE (viaClap.activate() && viaMidi.activate());

        const auto render = [] (Instance& p, const auto& start, const auto& stop) {
            EventList first, second;
            for (const auto& add : start)
                add (first);
            for (const auto& add : stop)
                add (second);
            Audio all = p.process (512, &first);
            all.append (p.play (5));
            all.append (p.process (512, &second));
            all.append (p.play (10));
            return all;
        };

        const auto clapAudio = render (viaClap, c.clapStart, c.clapStop);
        const auto midiAudio = render (viaMidi, c.midiStart, c.midiStop);
        EXPECT_LT (clapAudio.rms (0, 100), 1.0e-6) << "a note sounded before its sample";
        EXPECT_GT (clapAudio.rms (100, 512 * 6), 1.0e-4) << "nothing was heard";
        EXPECT_TRUE (sameAudio (clapAudio, midiAudio));
    }
}

TEST (ClapHost, ABurstOfNoteOffsAtOneSampleReleasesEveryNote)
{
    // 32 notes, then at one sample a note-off to every channel for each: 512 MIDI messages, more
    // than one stretch's MIDI buffer holds. Every note must still end (none left hanging),
    // whether the burst comes at the start of a block or inside it.
    for (const std::uint32_t time : { 0u, 300u })
    {
        SCOPED_TRACE ("burst at sample " + std::to_string (time));
        TestHost host;
        Instance instance (host);
        ASSERT_TRUE (instance.activate());

        EventList on, off;
        for (int key = 40; key < 72; ++key)
        {
            on.add (note (clapEventNoteOn, 0, key, 0.8));
            off.add (note (clapEventNoteOff, time, key, 0.5, -1));
        }
        const auto held = instance.play (20, 512, &on);
        EXPECT_GT (held.rms (512 * 10), 1.0e-3) << "the notes did not sound";
        const auto after = instance.play (400, 512, &off);
        EXPECT_LT (after.rms (512 * 300), 1.0e-6) << "a note hangs after its note-off";

        // The same on every channel with one note id shared by all 512 notes, ended by that id
        // alone: one event, as many note-offs.
        on.clear();
        off.clear();
        for (int ch = 0; ch < 16; ++ch)
            for (int key = 40; key < 72; ++key)
                on.add (note (clapEventNoteOn, 0, key, 0.8, ch)).note_id = 3;
        off.add (note (clapEventNoteOff, time, -1, 0.5, -1)).note_id = 3;
        EXPECT_GT (instance.play (20, 512, &on).rms (512 * 10), 1.0e-3) << "the notes did not sound";
        EXPECT_LT (instance.play (400, 512, &off).rms (512 * 300), 1.0e-6) << "a note hangs after its id's note-off";
    }
}

TEST (ClapHost, ANoteOffInACallOfNoSamplesEndsItsNote)
{
    // Hosts call process with no samples to hand over events. A note-off there ends its note
    // with the next block that has samples, in each form a host may send it.
    const struct
    {
        const char* name;
        std::function<void (EventList&)> addOff;
    } cases[] {
        { "note-off", [] (EventList& e) { e.add (note (clapEventNoteOff, 0, 60, 0.5)); } },
        { "note-off stamped past the call", [] (EventList& e) { e.add (note (clapEventNoteOff, 300, 60, 0.5)); } },
        { "note-off by id", [] (EventList& e) { e.add (note (clapEventNoteOff, 0, -1, 0.5, -1)).note_id = 7; } },
        { "MIDI note-off", [] (EventList& e) { e.add (midiEvent (0, 0x80, 60, 64)); } },
        { "choke", [] (EventList& e) { e.add (note (clapEventNoteChoke, 0, 60, 0.0)); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TestHost host;
        Instance instance (host);
        ASSERT_TRUE (instance.activate());

        EventList on, off;
        on.add (note (clapEventNoteOn, 0, 60, 0.8)).note_id = 7;
        c.addOff (off);
        EXPECT_GT (instance.play (20, 512, &on).rms (512 * 10), 1.0e-3) << "the note did not sound";

        instance.process (0, &off);
        EXPECT_EQ (instance.status, clapProcessContinue);
        EXPECT_LT (instance.play (400, 512).rms (512 * 300), 1.0e-6) << "the note hangs after its note-off";
    }
}

TEST (ClapHost, ANoteAtTheSampleOfAParameterOrTransportChangeIsNeverLost)
{
    // A host may list a note before or after a parameter or transport event of the same sample.
    // Either way the note starts, and its note-off ends it.
    clap_event_transport transport {};
    transport.header = header (clapEventTransport, 300, sizeof (transport));
    transport.flags = clapTransportHasTempo | clapTransportIsPlaying;
    transport.tempo = 90.0;

    const struct
    {
        const char* name;
        std::function<void (EventList&)> add;
    } changes[] {
        { "parameter", [] (EventList& e) { e.add (paramEvent (cutoffId, 900.0, 300)); } },
        { "transport", [&] (EventList& e) { e.add (transport); } },
    };

    for (const auto& change : changes)
    {
        std::vector<Audio> renders;
        for (const bool onFirst : { true, false })
            for (const bool offFirst : { true, false })
            {
                SCOPED_TRACE (std::string (change.name) + (onFirst ? ", note-on first" : ", note-on after")
                              + (offFirst ? ", note-off first" : ", note-off after"));
                TestHost host;
                Instance p (host);
                ASSERT_TRUE (p.activate());

                const auto list = [&] (std::uint16_t type, bool noteFirst) {
                    EventList e;
                    if (! noteFirst)
                        change.add (e);
                    e.add (note (type, 300, 60));
                    if (noteFirst)
                        change.add (e);
                    return e;
                };
                auto on = list (clapEventNoteOn, onFirst);
                auto off = list (clapEventNoteOff, offFirst);

                auto audio = p.process (512, &on);
                audio.append (p.play (20));
                EXPECT_GT (audio.rms (512 * 10), 1.0e-3) << "the note was lost";
                audio.append (p.process (512, &off));
                audio.append (p.play (400));
                EXPECT_LT (audio.rms (512 * 320), 1.0e-6) << "the note hangs";
                renders.push_back (audio);
            }
        for (const auto& audio : renders)
            EXPECT_TRUE (sameAudio (audio, renders.front())) << change.name;
    }
}

// SPACE with a long DECAY rings far longer than the 6 s hosts are told by default: the host is
// told the tail moved (from the audio thread, at the next block) and then reads the longer one.
TEST (ClapHost, ALongerTailIsToldToTheHost)
{
    TestHost host;
    Instance p (host);
    ASSERT_TRUE (p.ready);
    ASSERT_TRUE (p.activate (48000.0, 512));
    const auto* tail = p.extension<clap_plugin_tail> (clapExtTail);
    ASSERT_EQ (tail->get (p.plugin), 6u * 48000u);

    constexpr clap_id spaceOnId = 369, spaceDecayId = 372;
    EventList events;
    events.add (paramEvent (spaceOnId, 1.0));
    events.add (paramEvent (spaceDecayId, 20.0));
    p.process (512, &events);

    // The processor's timer notices it on JUCE's message thread; the next block tells the host.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds (5);
    while (host.tailChanges.load() == 0 && std::chrono::steady_clock::now() < until)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
        p.process (512);
    }
    ASSERT_GE (host.tailChanges.load(), 1);
    const auto longer = tail->get (p.plugin);
    EXPECT_GT (longer, 30u * 48000u) << "20 s of DECAY fall 90 dB in 30 s";
    EXPECT_LE (longer, 120u * 48000u);

    // Blocks with nothing new tell nothing more.
    std::this_thread::sleep_for (std::chrono::milliseconds (100));
    p.play (1);
    const int told = host.tailChanges.load();
    std::this_thread::sleep_for (std::chrono::milliseconds (200));
    p.play (4);
    EXPECT_EQ (host.tailChanges.load(), told);
}

TEST (ClapHost, FlushSetsParametersWhileNotProcessing)
{
    TestHost host;
    Instance p (host);
    ASSERT_TRUE (p.ready);

    EventList events;
    events.add (paramEvent (cutoffId, 500.0));
    OutputEvents out;
    p.params->flush (p.plugin, events.input(), out.output());
    EXPECT_NEAR (p.value (cutoffId), 500.0, 1.0e-3);
    EXPECT_TRUE (out.events.empty()) << "a host's own value came back to it";

    // Active but not processing: flush runs on the audio thread's behalf.
    ASSERT_TRUE (p.plugin->activate (p.plugin, 48000.0, 1, 512));
    events.clear();
    events.add (paramEvent (cutoffId, 900.0));
    p.params->flush (p.plugin, events.input(), out.output());
    EXPECT_NEAR (p.value (cutoffId), 900.0, 1.0e-3);
    EXPECT_TRUE (out.events.empty());
    p.params->flush (p.plugin, nullptr, nullptr);
    p.plugin->deactivate (p.plugin);
}

TEST (ClapHost, ALearnedControllerReachesTheHostAsAParameterEvent)
{
    // A MIDI map that links controller 74 on channel 1 to CUTOFF, as MIDI learn leaves it.
    const auto mapFile = juce::File::getSpecialLocation (juce::File::userMusicDirectory)
                             .getChildFile ("Ombrell/VYRA CORVESSA/MIDI Map.xml");
    ASSERT_TRUE (mapFile.getParentDirectory().createDirectory());
    ASSERT_TRUE (mapFile.replaceWithText (R"(<MIDI_MAP><LINK channel="1" cc="74" param="cutoff"/></MIDI_MAP>)"));

    TestHost host;
    Instance p (host);
    ASSERT_TRUE (p.ready && p.activate());

    EventList events;
    events.add (midiEvent (10, 0xb0, 74, 0));
    events.add (paramEvent (388, 150.0, 20)); // the host's own TEMPO change stays with it
    OutputEvents out;
    p.process (512, &events, &out);

    std::vector<const clap_event_param_value*> values;
    for (size_t i = 0; i < out.events.size(); ++i)
        if (out.at (i).type == clapEventParamValue)
            values.push_back (reinterpret_cast<const clap_event_param_value*> (&out.at (i)));

    ASSERT_EQ (values.size(), 1u);
    EXPECT_EQ (values[0]->param_id, cutoffId);
    EXPECT_DOUBLE_EQ (values[0]->value, 20.0);
    EXPECT_DOUBLE_EQ (p.value (cutoffId), 20.0);
    EXPECT_EQ (values[0]->note_id, -1);
    EXPECT_EQ (values[0]->key, -1);

    // A host that refuses the event hears it with the next call instead.
    events.clear();
    events.add (midiEvent (0, 0xb0, 74, 127));
    out.refuse = true;
    p.process (512, &events, &out);
    out.refuse = false;
    out.events.clear();
    p.process (512, nullptr, &out);
    ASSERT_EQ (out.events.size(), 1u);
    EXPECT_DOUBLE_EQ (reinterpret_cast<const clap_event_param_value&> (out.at (0)).value, 16000.0);

    mapFile.deleteFile();
}

TEST (ClapHost, BadCallsFromAHostDoNotCrashIt)
{
    TestHost host;
    Instance p (host);
    ASSERT_TRUE (p.ready);
    const auto* plugin = p.plugin;

    // Out of order: processing before activation, activation with numbers that cannot be.
    EXPECT_FALSE (plugin->start_processing (plugin));
    EXPECT_EQ (plugin->process (plugin, nullptr), clapProcessError);
    p.process (512);
    EXPECT_EQ (p.status, clapProcessError);
    EXPECT_FALSE (plugin->activate (plugin, 0.0, 1, 512));
    EXPECT_FALSE (plugin->activate (plugin, std::nan (""), 1, 512));
    EXPECT_FALSE (plugin->activate (plugin, 48000.0, 1, 0));
    plugin->deactivate (plugin);
    EXPECT_TRUE (plugin->init (plugin)); // again: nothing new happens

    ASSERT_TRUE (p.activate());
    EXPECT_FALSE (plugin->activate (plugin, 48000.0, 1, 512));

    // Events no host should send, and some this instrument does not take.
    EventList bad;
    auto truncated = paramEvent (cutoffId, 20.0);
    truncated.header.size = 20;
    bad.addRaw (&truncated, 20);
    auto foreign = paramEvent (cutoffId, 20.0);
    foreign.header.space_id = 7;
    bad.add (foreign);
    bad.add (paramEvent ((clap_id) numParams, 1.0));
    bad.add (paramEvent (clapInvalidId, 1.0));
    bad.add (paramEvent (cutoffId, std::nan ("")));
    bad.add (paramEvent (cutoffId, std::numeric_limits<double>::infinity()));
    bad.add (note (clapEventNoteOn, 400, 200));
    bad.add (note (clapEventNoteOn, 10, 60, 0.5, 99));
    bad.add (note (clapEventNoteOn, 5, -1));
    bad.add (note (clapEventNoteOff, 100000, 60)); // past the end of the block
    bad.add (midiEvent (3, 0x45, 1, 2));           // no status byte
    bad.add (midiEvent (3, 0xf0, 1, 2));           // a stray system-exclusive start
    auto otherPort = midiEvent (3, 0x90, 60, 100);
    otherPort.port_index = 3;
    bad.add (otherPort);
    clap_event_midi_sysex sysex {};
    sysex.header = header (clapEventMidiSysex, 0, sizeof (sysex));
    bad.add (sysex);
    clap_event_midi2 midi2 {};
    midi2.header = header (clapEventMidi2, 0, sizeof (midi2));
    bad.add (midi2);
    clap_event_param_mod mod {};
    mod.header = header (clapEventParamMod, 0, sizeof (mod));
    mod.param_id = cutoffId;
    mod.amount = 1.0e9;
    bad.add (mod);
    clap_event_param_gesture gesture {};
    gesture.header = header (clapEventParamGestureBegin, 0, sizeof (gesture));
    gesture.param_id = clapInvalidId;
    bad.add (gesture);
    clap_event_header empty = header (clapEventNoteOn, 0, 0);
    bad.addRaw (&empty, sizeof (empty));

    const auto before = p.value (cutoffId);
    const auto audio = p.process (512, &bad);
    EXPECT_EQ (p.status, clapProcessContinue);
    EXPECT_TRUE (audio.finite());
    EXPECT_DOUBLE_EQ (p.value (cutoffId), before);

    // No event lists at all, no output buffers, a block of no samples.
    clap_process data {};
    data.frames_count = 256;
    EXPECT_EQ (plugin->process (plugin, &data), clapProcessContinue);
    EventList zero;
    zero.add (paramEvent (cutoffId, 333.0, 0));
    p.process (0, &zero);
    EXPECT_EQ (p.status, clapProcessContinue);
    EXPECT_NEAR (p.value (cutoffId), 333.0, 1.0e-3);

    // A mono output gets the mix; a buffer with a missing channel gets nothing written to it.
    auto notes = chord();
    p.process (512, &notes);
    std::vector<float> mono (512, 0.0f);
    float* monoChannels[1] { mono.data() };
    clap_audio_buffer monoOut {};
    monoOut.data32 = monoChannels;
    monoOut.channel_count = 1;
    data.audio_outputs = &monoOut;
    data.audio_outputs_count = 1;
    data.frames_count = 512;
    for (int block = 0; block < 4; ++block)
        EXPECT_EQ (plugin->process (plugin, &data), clapProcessContinue);
    EXPECT_GT (std::abs (*std::max_element (mono.begin(), mono.end(), [] (float a, float b) { return std::abs (a) < std::abs (b); })), 0.0f);
    float* holes[2] { mono.data(), nullptr };
    monoOut.data32 = holes;
    monoOut.channel_count = 2;
    EXPECT_EQ (plugin->process (plugin, &data), clapProcessContinue);

    // A reset in the middle of a chord, then more processing.
    plugin->reset (plugin);
    EXPECT_TRUE (p.play (4).finite());

    plugin->stop_processing (plugin);
    plugin->deactivate (plugin);
    plugin->deactivate (plugin);
    p.active = false;
    p.process (512);
    EXPECT_EQ (p.status, clapProcessError);
}

TEST (ClapHost, ABlockLongerThanPromisedPlaysAsShorterOnesDo)
{
    TestHost host;
    Instance oneLong (host), fourShort (host);
    ASSERT_TRUE (oneLong.activate (48000.0, 512) && fourShort.activate (48000.0, 512));

    auto notes = chord();
    const auto a = oneLong.process (2048, &notes);
    const auto b = fourShort.play (4, 512, &notes);
    EXPECT_GT (a.rms(), 1.0e-4);
    EXPECT_TRUE (sameAudio (a, b));
}

TEST (ClapHost, ProcessNeverAllocates)
{
    TestHost host;
    Instance p (host);
    ASSERT_TRUE (p.ready && p.activate (48000.0, 512));

    // The counter sees what the plug-in allocates (its calls reach the replaced allocator).
    {
        const alloccount::ScopedCount count;
        char text[64];
        p.params->value_to_text (p.plugin, cutoffId, 700.0, text, sizeof (text));
        ASSERT_GT (count.count(), 0u);
    }

    std::vector<float> left (512), right (512);
    float* channels[2] { left.data(), right.data() };
    clap_audio_buffer output {};
    output.data32 = channels;
    output.channel_count = 2;

    clap_event_transport transport {};
    transport.header = header (clapEventTransport, 0, sizeof (transport));
    transport.flags = clapTransportHasTempo | clapTransportHasBeatsTimeline | clapTransportIsPlaying
                      | clapTransportHasTimeSignature | clapTransportHasSecondsTimeline;
    transport.tempo = 128.0;
    transport.tsig_num = 4;
    transport.tsig_denom = 4;

    // Every kind of event in every block, in blocks of many sizes. The lists are built before
    // counting starts.
    const std::uint32_t sizes[] { 512, 1, 17, 64, 0, 100, 333, 512, 7 };
    std::vector<EventList> lists (64);
    for (size_t b = 0; b < lists.size(); ++b)
    {
        const auto frames = sizes[b % std::size (sizes)];
        auto& e = lists[b];
        e.add (note (b % 2 == 0 ? clapEventNoteOn : clapEventNoteOff, 0, 48 + (int) (b % 24), 0.7));
        e.add (paramEvent (cutoffId, 200.0 + 50.0 * (double) b, frames / 2));
        e.add (midiEvent (frames / 2, 0xe0, 0, (std::uint8_t) (b * 2 % 128)));
        e.add (midiEvent (frames - 1, 0xb0, 1, (std::uint8_t) (b % 128)));
        e.add (paramEvent (388, 100.0 + (double) b, frames - 1));
        auto t = transport;
        t.header.time = frames / 3;
        e.add (t);
        e.add (note (clapEventNoteChoke, frames - 1, -1, 0.0, -1));
        e.input();
    }

    OutputEvents out;
    out.refuse = true; // what the instrument reports does not count against it
    clap_process data {};
    data.transport = &transport;
    data.audio_outputs = &output;
    data.audio_outputs_count = 1;
    data.out_events = out.output();

    const alloccount::ScopedCount count;
    for (size_t b = 0; b < lists.size(); ++b)
    {
        data.frames_count = sizes[b % std::size (sizes)];
        data.in_events = &lists[b].list;
        ASSERT_EQ (p.plugin->process (p.plugin, &data), clapProcessContinue);
        transport.song_pos_beats += (clap_beattime) (data.frames_count * 128.0 / 60.0 / 48000.0 * (double) clapBeattimeFactor);
        if (b % 8 == 0)
            p.params->flush (p.plugin, &lists[b].list, data.out_events);
    }
    p.plugin->reset (p.plugin);
    data.frames_count = 512;
    p.plugin->process (p.plugin, &data);
    EXPECT_EQ (count.count(), 0u);
}

TEST (ClapHost, AutomatingAnyParameterNeverAllocates)
{
    // Whatever listens to a parameter hears a host's change on the audio thread: each of the
    // 619 goes to its top and bottom in a block of its own while a chord plays.
    TestHost host;
    Instance p (host);
    ASSERT_TRUE (p.ready && p.activate (48000.0, 512));
    auto notes = chord();
    p.play (4, 512, &notes);

    std::vector<EventList> lists ((size_t) numParams);
    for (std::uint32_t id = 0; id < (std::uint32_t) numParams; ++id)
    {
        clap_param_info info {};
        ASSERT_TRUE (p.params->get_info (p.plugin, id, &info));
        lists[id].add (paramEvent (id, info.max_value, 100));
        lists[id].add (paramEvent (id, info.min_value, 300));
        lists[id].input();
    }

    std::vector<float> left (512), right (512);
    float* channels[2] { left.data(), right.data() };
    clap_audio_buffer output {};
    output.data32 = channels;
    output.channel_count = 2;
    OutputEvents out;
    out.refuse = true;
    clap_process data {};
    data.frames_count = 512;
    data.audio_outputs = &output;
    data.audio_outputs_count = 1;
    data.out_events = out.output();

    for (std::uint32_t id = 0; id < (std::uint32_t) numParams; ++id)
    {
        const alloccount::ScopedCount count;
        data.in_events = &lists[id].list;
        ASSERT_EQ (p.plugin->process (p.plugin, &data), clapProcessContinue);
        data.in_events = nullptr;
        p.plugin->process (p.plugin, &data); // what the change set off, heard in the next block
        EXPECT_EQ (count.count(), 0u) << "parameter " << id;
    }
}

TEST (ClapHost, EachParameterHoldsWhatTheHostSetsAndMovesNoOther)
{
    constexpr clap_id firstPadAxis = 615;

    // The host drives the message loop and never lets it run here, so no timer of the
    // instrument's moves anything while the values are checked.
    TestHost host (true);
    Instance p (host);
    ASSERT_TRUE (p.ready);

    std::vector<clap_param_info> infos ((size_t) numParams);
    std::vector<double> defaults;
    for (std::uint32_t id = 0; id < (std::uint32_t) numParams; ++id)
    {
        ASSERT_TRUE (p.params->get_info (p.plugin, id, &infos[id]));
        defaults.push_back (p.value (id));
    }

    const auto set = [&p] (clap_id id, double value) {
        EventList events;
        events.add (paramEvent (id, value));
        p.setValues (events);
    };

    for (const auto& info : infos)
    {
        const double middle = 0.5 * (info.min_value + info.max_value);
        for (const double v : { info.max_value, info.min_value, (info.flags & clapParamIsStepped) != 0 ? std::round (middle) : middle })
        {
            set (info.id, v);
            EXPECT_NEAR (p.value (info.id), v, 1.0e-5 * (info.max_value - info.min_value)) << info.name;
        }

        // Text a host lets the user type, however wrong, gives a value inside the range or none.
        for (const char* text : { "", "garbage", "nan", "-inf", "1e999", "-1e999", "\xff\xfe" })
        {
            double typed = 0.0;
            if (p.params->text_to_value (p.plugin, info.id, text, &typed))
                EXPECT_TRUE (std::isfinite (typed) && typed >= info.min_value && typed <= info.max_value)
                    << info.name << " '" << text << "' gives " << typed;
        }

        // The pad's axes are there to move other parameters (on the pad's own timer): only
        // every other parameter must leave the rest alone.
        set (info.id, defaults[info.id]);
        if (info.id >= firstPadAxis)
            continue;
        for (const auto& other : infos)
            if (other.id != info.id)
                ASSERT_NEAR (p.value (other.id), defaults[other.id], 1.0e-5 * (other.max_value - other.min_value))
                    << info.name << " moved " << other.name;
    }
}

TEST (ClapHost, InstancesOnParallelAudioThreadsPlayAlike)
{
    // Hosts run instances on threads of a pool at once: nothing one instance plays may reach
    // another through state they share.
    const auto perform = [] (Instance& p, Audio& heard) {
        for (int b = 0; b < 200; ++b)
        {
            EventList events;
            if (b % 20 == 0)
                for (int key : { 48, 55, 60, 64, 67 })
                    events.add (note (clapEventNoteOn, (std::uint32_t) (b % 7) * 30, key + b % 5, 0.7));
            if (b % 20 == 10)
                events.add (note (clapEventNoteOff, 5, -1, 0.5, -1));
            events.add (paramEvent (cutoffId, 300.0 + 20.0 * (b % 50), 128));
            events.add (midiEvent (200, 0xe0, 0, (std::uint8_t) (b % 128)));
            heard.append (p.process (256, &events));
        }
    };

    TestHost host;
    std::vector<std::unique_ptr<Instance>> instances;
    for (int i = 0; i < 4; ++i)
    {
        instances.push_back (std::make_unique<Instance> (host));
        ASSERT_TRUE (instances.back()->activate (48000.0, 256));
    }

    Audio alone;
    perform (*instances[0], alone);
    ASSERT_GT (alone.rms(), 1.0e-3);

    std::vector<Audio> together (3);
    {
        std::vector<std::thread> threads;
        for (size_t i = 0; i < together.size(); ++i)
            threads.emplace_back ([&, i] { perform (*instances[i + 1], together[i]); });
        for (auto& t : threads)
            t.join();
    }
    for (const auto& heard : together)
        EXPECT_TRUE (sameAudio (heard, alone));
}

TEST (ClapHost, WithTheHostsLoopTheInstrumentsTimersRunOnlyWhenItsMainThreadTurnsIt)
{
    // The instrument's timers (its 33 ms timer, the pad's tick, the parameter state's flush)
    // touch what the host's main-thread calls touch (state, parameters), so with the host's
    // loop offered they must run on that thread, inside its loop, and never beside it on a
    // thread of the plug-in's own. A host that offers no loop leaves them on that thread of the
    // plug-in's, where the main-thread calls hold it meanwhile. The 33 ms timer is seen here
    // through the program change it carries out for the audio thread.
    const auto values = [] (const Instance& p) {
        std::vector<double> all;
        for (clap_id id = 0; id < (clap_id) numParams; ++id)
            all.push_back (p.value (id));
        return all;
    };

    for (const bool offerLoop : { true, false })
    {
        SCOPED_TRACE (offerLoop ? "the host drives the loop" : "the plug-in's own message thread");
        TestHost host (offerLoop);
        Instance p (host);
        ASSERT_TRUE (p.ready && p.activate());

        const auto before = values (p);
        EventList programChange;
        programChange.add (midiEvent (0, 0xc0, 20, 0));
        p.process (64, &programChange);

        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds (offerLoop ? 1 : 10);
        while (values (p) == before && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        EXPECT_EQ (values (p) == before, offerLoop) << "the program change ran without the host's loop turning";

        if (offerLoop)
        {
            host.pump (p.plugin, std::chrono::milliseconds (300));
            EXPECT_NE (values (p), before) << "the host's loop does not run the timers";
        }
    }
}
