// Our CLAP declarations against the published interface: a host built from the official
// headers lays the records out this way (x86-64, natural alignment), names the extensions
// with exactly these texts and sizes name buffers this way. A host and the plug-in share
// nothing else, so a wrong offset here is a crash or garbage in a real host.
#include "ClapTestHost.h"

#include <cstddef>

using namespace vyra::clap;

// The records' layout is checked where it is compiled: a wrong size or offset stops the build
// with the record and field named.
#define VYRA_SIZE(type, bytes) static_assert (sizeof (type) == (bytes), #type " is not " #bytes " bytes long")
#define VYRA_AT(type, field, bytes) \
 static_assert (offsetof (type, field) == (bytes), #type "." #field " does not start at byte " #bytes)

// Natural alignment puts padding after this 12-byte record wherever a pointer follows. In
// clap_plugin_entry the version fills bytes 0 to 11, 12 to 15 are padding, and init starts at 16.
VYRA_SIZE (clap_version, 12);
VYRA_SIZE (clap_plugin_entry, 40);
VYRA_AT (clap_plugin_entry, init, 16);
VYRA_AT (clap_plugin_entry, get_factory, 32);
VYRA_SIZE (clap_plugin_factory, 24);
VYRA_AT (clap_plugin_factory, create_plugin, 16);
VYRA_SIZE (clap_plugin_descriptor, 88);
VYRA_AT (clap_plugin_descriptor, id, 16);
VYRA_AT (clap_plugin_descriptor, version, 64);
VYRA_AT (clap_plugin_descriptor, description, 72);
VYRA_AT (clap_plugin_descriptor, features, 80);
VYRA_SIZE (clap_host, 88);
VYRA_AT (clap_host, host_data, 16);
VYRA_AT (clap_host, get_extension, 56);
VYRA_AT (clap_host, request_callback, 80);
VYRA_SIZE (clap_plugin, 96);
VYRA_AT (clap_plugin, init, 16);
VYRA_AT (clap_plugin, activate, 32);
VYRA_AT (clap_plugin, process, 72);
VYRA_AT (clap_plugin, on_main_thread, 88);

// The events below begin with this header, so their own fields start at byte 16. Growing it would
// shift all of them.
VYRA_SIZE (clap_event_header, 16);
VYRA_AT (clap_event_header, space_id, 8);
VYRA_AT (clap_event_header, type, 10);
VYRA_AT (clap_event_header, flags, 12);
// Three 16-bit fields at 20, 22 and 24 end at byte 26, and the double that follows is aligned up
// to 32.
VYRA_SIZE (clap_event_note, 40);
VYRA_AT (clap_event_note, port_index, 20);
VYRA_AT (clap_event_note, channel, 22);
VYRA_AT (clap_event_note, key, 24);
VYRA_AT (clap_event_note, velocity, 32);
// The key sits at 28 here but at 24 in clap_event_note, so the two records cannot be read through
// one another.
VYRA_SIZE (clap_event_note_expression, 40);
VYRA_AT (clap_event_note_expression, key, 28);
VYRA_AT (clap_event_note_expression, value, 32);
VYRA_SIZE (clap_event_param_value, 56);
VYRA_AT (clap_event_param_value, cookie, 24);
VYRA_AT (clap_event_param_value, note_id, 32);
VYRA_AT (clap_event_param_value, key, 40);
VYRA_AT (clap_event_param_value, value, 48);
// The amount takes the same place, byte 48, that the value has in clap_event_param_value.
VYRA_SIZE (clap_event_param_mod, 56);
VYRA_AT (clap_event_param_mod, amount, 48);
VYRA_SIZE (clap_event_param_gesture, 20);
VYRA_SIZE (clap_event_transport, 104);
VYRA_AT (clap_event_transport, song_pos_beats, 24);
VYRA_AT (clap_event_transport, tempo, 40);
VYRA_AT (clap_event_transport, loop_start_beats, 56);
VYRA_AT (clap_event_transport, bar_start, 88);
VYRA_AT (clap_event_transport, bar_number, 96);
VYRA_AT (clap_event_transport, tsig_num, 100);
VYRA_AT (clap_event_transport, tsig_denom, 102);
// The data starts right after a 16-bit port, at 18. Its three bytes end at 21, and the header's
// 4-byte alignment rounds the size up to 24.
VYRA_SIZE (clap_event_midi, 24);
VYRA_AT (clap_event_midi, data, 18);
VYRA_SIZE (clap_event_midi_sysex, 40);
VYRA_AT (clap_event_midi_sysex, buffer, 24);
// The data is made of 32-bit words here, so it starts at 20 instead of 18: 20 + 4 * 4 = 36.
VYRA_SIZE (clap_event_midi2, 36);
VYRA_AT (clap_event_midi2, data, 20);
VYRA_SIZE (clap_input_events, 24);
VYRA_SIZE (clap_output_events, 16);

VYRA_SIZE (clap_audio_buffer, 32);
VYRA_AT (clap_audio_buffer, channel_count, 16);
VYRA_AT (clap_audio_buffer, constant_mask, 24);
// The 32-bit frame count at 8 is followed by padding, because the transport pointer needs an
// 8-byte boundary. The two buffer counts share one 8-byte slot, which puts the output count at 44.
VYRA_SIZE (clap_process, 64);
VYRA_AT (clap_process, frames_count, 8);
VYRA_AT (clap_process, transport, 16);
VYRA_AT (clap_process, audio_outputs, 32);
VYRA_AT (clap_process, audio_outputs_count, 44);
VYRA_AT (clap_process, out_events, 56);

// The name buffer is held inside the record, so its length sets the later offsets: a 4-byte id
// plus 256 characters puts flags at 260.
VYRA_SIZE (clap_audio_port_info, 288);
VYRA_AT (clap_audio_port_info, flags, 260);
VYRA_AT (clap_audio_port_info, port_type, 272);
VYRA_AT (clap_audio_port_info, in_place_pair, 280);
VYRA_SIZE (clap_note_port_info, 268);
VYRA_AT (clap_note_port_info, name, 12);
// Both text buffers show in the offsets: 16 + 256 = 272 for module, and 272 + 1024 = 1296 for
// min_value.
VYRA_SIZE (clap_param_info, 1320);
VYRA_AT (clap_param_info, cookie, 8);
VYRA_AT (clap_param_info, name, 16);
VYRA_AT (clap_param_info, module, 272);
VYRA_AT (clap_param_info, min_value, 1296);
VYRA_AT (clap_param_info, default_value, 1312);
VYRA_SIZE (clap_window, 16);
VYRA_AT (clap_window, x11, 8);
// The flags at the front are single bytes, padded to 4 before the first 32-bit field.
VYRA_SIZE (clap_gui_resize_hints, 12);
VYRA_AT (clap_gui_resize_hints, aspect_ratio_width, 4);

// The extension records from here on are tables of 8-byte pointers, so adding or dropping an entry
// changes the size: clap_plugin_gui has 120 / 8 = 15 of them, with hide in the last slot at 112.
VYRA_SIZE (clap_plugin_audio_ports, 16);
VYRA_SIZE (clap_plugin_note_ports, 16);
VYRA_SIZE (clap_plugin_params, 48);
VYRA_SIZE (clap_host_params, 24);
VYRA_SIZE (clap_istream, 16);
VYRA_SIZE (clap_ostream, 16);
VYRA_SIZE (clap_plugin_state, 16);
VYRA_SIZE (clap_plugin_latency, 8);
VYRA_SIZE (clap_plugin_tail, 8);
VYRA_SIZE (clap_plugin_render, 16);
VYRA_SIZE (clap_plugin_gui, 120);
VYRA_AT (clap_plugin_gui, set_parent, 80);
VYRA_AT (clap_plugin_gui, hide, 112);
VYRA_SIZE (clap_host_gui, 40);
VYRA_SIZE (clap_plugin_timer_support, 8);
VYRA_SIZE (clap_host_timer_support, 16);
VYRA_SIZE (clap_plugin_posix_fd_support, 8);
VYRA_SIZE (clap_host_posix_fd_support, 24);
VYRA_SIZE (clap_host_thread_check, 16);

#undef VYRA_SIZE
#undef VYRA_AT

// Covers what the layout checks cannot see: the texts and the constant values that both sides must
// agree on.
TEST (ClapAbi, NamesAndSizesAreTheInterfacesOwn)
{
    const struct
    {
        const char* ours;
        const char* text;
    } names[] {
        { clapPluginFactoryId, "clap.plugin-factory" },
        { clapExtAudioPorts, "clap.audio-ports" },
        { clapExtNotePorts, "clap.note-ports" },
        { clapExtParams, "clap.params" },
        { clapExtState, "clap.state" },
        { clapExtLatency, "clap.latency" },
        { clapExtTail, "clap.tail" },
        { clapExtRender, "clap.render" },
        { clapExtGui, "clap.gui" },
        { clapExtTimerSupport, "clap.timer-support" },
        { clapExtPosixFdSupport, "clap.posix-fd-support" },
        { clapExtThreadCheck, "clap.thread-check" },
        { clapWindowApiX11, "x11" },
        { clapPortStereo, "stereo" },
    };
    // Compares characters, not pointers, because a host passes its own copy of the text.
    for (const auto& n : names)
        EXPECT_STREQ (n.ours, n.text);

    EXPECT_EQ (clapNameSize, 256u);
    EXPECT_EQ (clapPathSize, 1024u);
    EXPECT_EQ (clapInvalidId, 0xffffffffu);
    // Beat positions are fixed-point with 31 fractional bits, so 1.5 beats is 3221225472. That no
    // longer fits a signed 32-bit integer, and the shift itself needs the 64-bit operand.
    EXPECT_EQ (clapBeattimeFactor, std::int64_t (1) << 31);
    EXPECT_EQ (clapEventMidi2, 12);
    EXPECT_EQ (clapParamIsEnum, 1u << 16);

    // Any 1.x speaks the interface; a 0.x (the drafts before 1.0) does not.
    EXPECT_TRUE (clapVersionIsCompatible ({ 1, 0, 0 }));
    // A later minor or revision number must not cause a refusal.
    EXPECT_TRUE (clapVersionIsCompatible ({ 1, 2, 7 }));
    // A high minor number does not make up for a major of 0.
    EXPECT_FALSE (clapVersionIsCompatible ({ 0, 26, 0 }));
}
