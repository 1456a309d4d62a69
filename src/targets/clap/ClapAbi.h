/*
 * Fixes the memory layout and call signatures that host and plug-in share, so member order,
 * integer widths and enum values cannot be changed on one side alone. A host goes from the entry
 * to a factory, from the factory to a plug-in record, and then calls through that record's
 * function pointers. Optional features are looked up by text id through get_extension, in both
 * directions. Events travel through lists handed to process or flush, and their common header
 * tells the reader which record follows.
 */
#pragma once
// Our own declarations of the part of the CLAP 1.2 C ABI this instrument speaks: the entry,
// the plug-in factory, the plug-in and host records, process data and events, and the
// extensions audio-ports, note-ports, params, state, latency, tail, render, gui, timer-support,
// posix-fd-support and thread-check. Written from the published specification; the record
// layouts (x86-64 System V, natural alignment) are checked in tests/host/ClapAbiTest.cpp.
//
// Plain C records and constants: no code, no threads. The plug-in (src/targets/clap) and our
// CLAP host test both include this file.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vyra::clap
{
extern "C" {

//==============================================================================
// Versions, ids, string sizes

struct clap_version
{
    std::uint32_t major;
    std::uint32_t minor;
    std::uint32_t revision;
};
using clap_version_t = clap_version; // the records below name a member after the type

// The revision of the interface we implement. (The constants here are const, so each
// translation unit has its own copy and none takes part in the C linkage.)
constexpr clap_version clapVersion { 1, 2, 7 };

using clap_id = std::uint32_t;
// Stands for "no id": the event loop stores it as its timer id when register_timer fails, and then
// skips the unregister call.
constexpr clap_id clapInvalidId = 0xffffffffu;

// The sizes are those of whole char arrays, terminating zero included, so a name has room for 255
// bytes of text.
constexpr std::size_t clapNameSize = 256;  // names: parameters, ports
constexpr std::size_t clapPathSize = 1024; // paths, parameter modules

//==============================================================================
// Events

struct clap_event_header
{
    // Records differ in length, so a copy must take this many bytes from the header's address. A
    // clap_event_note has 40: the header fills 16, the note's address ends at byte 26, and padding
    // puts the double at 32.
    std::uint32_t size; // bytes of the whole event, header included
    std::uint32_t time; // sample offset inside the block
    std::uint16_t space_id;
    std::uint16_t type;
    std::uint32_t flags;
};

// An event's type means something only within its space: the type numbers below apply when
// space_id holds this value, and another space may use the same numbers for other records.
constexpr std::uint16_t clapCoreEventSpaceId = 0;

enum : std::uint32_t
{
    clapEventIsLive = 1u << 0,
    clapEventDontRecord = 1u << 1,
};

// Consecutive numbers, to be compared for equality and not tested as bits. The 16-bit base matches
// the width of the header's type field.
enum : std::uint16_t
{
    clapEventNoteOn = 0,
    clapEventNoteOff = 1,
    clapEventNoteChoke = 2,
    clapEventNoteEnd = 3,
    clapEventNoteExpression = 4,
    clapEventParamValue = 5,
    clapEventParamMod = 6,
    clapEventParamGestureBegin = 7,
    clapEventParamGestureEnd = 8,
    clapEventTransport = 9,
    clapEventMidi = 10,
    clapEventMidiSysex = 11,
    clapEventMidi2 = 12,
};

// Note on, off, choke and end. A key, channel, port or note id of -1 matches every one.
struct clap_event_note
{
    // The header has to stay the first member: lists hand out header pointers, and a reader casts
    // one to the full record after checking space_id and type.
    clap_event_header header;
    std::int32_t note_id;
    std::int16_t port_index;
    std::int16_t channel; // 0..15
    std::int16_t key;     // 0..127
    double velocity;      // 0..1
};

struct clap_event_note_expression
{
    clap_event_header header;
    std::int32_t expression_id;
    std::int32_t note_id;
    std::int16_t port_index;
    std::int16_t channel;
    std::int16_t key;
    double value;
};

struct clap_event_param_value
{
    clap_event_header header;
    clap_id param_id;
    // Hands back the pointer the plug-in gave in clap_param_info, sparing it a search by id. It
    // may be null, so param_id must be enough on its own.
    void* cookie;
    std::int32_t note_id;
    std::int16_t port_index;
    std::int16_t channel;
    std::int16_t key;
    double value; // the plain value, inside the parameter's min .. max
};

struct clap_event_param_mod
{
    clap_event_header header;
    clap_id param_id;
    void* cookie;
    std::int32_t note_id;
    std::int16_t port_index;
    std::int16_t channel;
    std::int16_t key;
    // An offset on top of the parameter's value, which itself stays as it is: a value of 0.5 with
    // an amount of 0.2 acts as 0.7, and an amount of 0 ends the modulation.
    double amount;
};

// Begin and end share this record, so header.type is what tells them apart.
struct clap_event_param_gesture
{
    clap_event_header header;
    clap_id param_id;
};

// Song positions are fixed point: 2^31 units per beat or per second.
using clap_beattime = std::int64_t;
using clap_sectime = std::int64_t;
// 1.5 beats is stored as 3221225472, which is why positions need 64 bits. The cast comes before
// the shift because 2^31 does not fit a 32-bit int.
constexpr std::int64_t clapBeattimeFactor = std::int64_t (1) << 31;
constexpr std::int64_t clapSectimeFactor = std::int64_t (1) << 31;

// The four "Has" bits say which fields of the transport record are filled in; check the bit before
// reading the field.
enum : std::uint32_t
{
    clapTransportHasTempo = 1u << 0,
    clapTransportHasBeatsTimeline = 1u << 1,
    clapTransportHasSecondsTimeline = 1u << 2,
    clapTransportHasTimeSignature = 1u << 3,
    clapTransportIsPlaying = 1u << 4,
    clapTransportIsRecording = 1u << 5,
    clapTransportIsLoopActive = 1u << 6,
    clapTransportIsWithinPreRoll = 1u << 7,
};

struct clap_event_transport
{
    clap_event_header header;
    std::uint32_t flags;
    clap_beattime song_pos_beats;
    clap_sectime song_pos_seconds;
    double tempo;     // beats per minute
    // With 0.001 here, the tempo 512 samples later is 0.512 beats per minute higher.
    double tempo_inc; // per sample, until the next transport event
    clap_beattime loop_start_beats;
    clap_beattime loop_end_beats;
    clap_sectime loop_start_seconds;
    clap_sectime loop_end_seconds;
    // In beats like the song position, so the difference is the place in the bar: position 9 with
    // a bar start of 8 is one beat in.
    clap_beattime bar_start;
    std::int32_t bar_number;
    std::uint16_t tsig_num;
    std::uint16_t tsig_denom;
};

struct clap_event_midi
{
    clap_event_header header;
    std::uint16_t port_index;
    // Fixed at three bytes; a shorter message such as a program change leaves the last one unused.
    std::uint8_t data[3];
};

struct clap_event_midi_sysex
{
    clap_event_header header;
    std::uint16_t port_index;
    // The message lies outside the record, so copying header.size bytes copies this pointer and
    // not the data. Whoever needs the message after the call must copy the buffer too.
    const std::uint8_t* buffer;
    std::uint32_t size;
};

struct clap_event_midi2
{
    clap_event_header header;
    std::uint16_t port_index;
    std::uint32_t data[4];
};

// Events come in order of time and are read by index from 0 to size - 1. The list owns them, so a
// pointer from get is not to be kept after the call.
struct clap_input_events
{
    void* ctx;
    std::uint32_t (*size) (const clap_input_events* list);
    const clap_event_header* (*get) (const clap_input_events* list, std::uint32_t index);
};

struct clap_output_events
{
    void* ctx;
    // Takes a copy, so the event may live on the caller's stack. False means the event was not
    // queued.
    bool (*try_push) (const clap_output_events* list, const clap_event_header* event);
};

//==============================================================================
// Audio and the process call

struct clap_audio_buffer
{
    // One array per channel: data32[1][0] is the first sample of the second channel. A buffer uses
    // either data32 or data64, according to its sample size.
    float** data32;
    double** data64;
    std::uint32_t channel_count;
    std::uint32_t latency;
    // Bit n says that channel n holds one value throughout the block, so 3 marks both channels of
    // a stereo buffer. It is a hint: the samples must still be written.
    std::uint64_t constant_mask;
};

using clap_process_status = std::int32_t;

// Zero is the error here, so a status must not be tested as if zero meant success.
enum : clap_process_status
{
    clapProcessError = 0,
    clapProcessContinue = 1,
    clapProcessContinueIfNotQuiet = 2,
    clapProcessTail = 3,
    clapProcessSleep = 4,
};

struct clap_process
{
    std::int64_t steady_time;
    std::uint32_t frames_count;
    // Null when the host has no transport to report, so test it before reading the flags.
    const clap_event_transport* transport;
    const clap_audio_buffer* audio_inputs;
    clap_audio_buffer* audio_outputs;
    std::uint32_t audio_inputs_count;
    std::uint32_t audio_outputs_count;
    const clap_input_events* in_events;
    const clap_output_events* out_events;
};

//==============================================================================
// Host, plug-in, factory, entry

struct clap_host
{
    // Declared through the alias because C++ does not let a name used as a type inside a class
    // turn into a member of that class.
    clap_version_t clap_version;
    void* host_data;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    // Null when the host lacks the extension. The untyped result is cast to the record that
    // belongs to the id, so a mismatched pair would call through the wrong pointers.
    const void* (*get_extension) (const clap_host* host, const char* extension_id);
    void (*request_restart) (const clap_host* host);
    void (*request_process) (const clap_host* host);
    // Asks for a later on_main_thread call, which lets other threads pass work to the main thread.
    void (*request_callback) (const clap_host* host);
};

struct clap_plugin_descriptor
{
    clap_version_t clap_version;
    const char* id;
    const char* name;
    const char* vendor;
    const char* url;
    const char* manual_url;
    const char* support_url;
    const char* version;
    const char* description;
    const char* const* features; // ends with a null pointer
};

struct clap_plugin
{
    const clap_plugin_descriptor* desc;
    // The plug-in's own pointer: callbacks receive only the clap_plugin record and can find their
    // object through this.
    void* plugin_data;
    // Calls nest: init, activate, start_processing, then process as often as needed, and back
    // through stop_processing, deactivate and destroy.
    bool (*init) (const clap_plugin* plugin);
    void (*destroy) (const clap_plugin* plugin);
    // Blocks stay within these two frame counts until deactivate, so buffers sized here for
    // max_frames_count are large enough and process need not allocate.
    bool (*activate) (const clap_plugin* plugin, double sample_rate, std::uint32_t min_frames_count,
                      std::uint32_t max_frames_count);
    void (*deactivate) (const clap_plugin* plugin);
    bool (*start_processing) (const clap_plugin* plugin);
    void (*stop_processing) (const clap_plugin* plugin);
    void (*reset) (const clap_plugin* plugin);
    clap_process_status (*process) (const clap_plugin* plugin, const clap_process* process);
    const void* (*get_extension) (const clap_plugin* plugin, const char* id);
    void (*on_main_thread) (const clap_plugin* plugin);
};

constexpr const char* clapPluginFactoryId = "clap.plugin-factory";

struct clap_plugin_factory
{
    std::uint32_t (*get_plugin_count) (const clap_plugin_factory* factory);
    const clap_plugin_descriptor* (*get_plugin_descriptor) (const clap_plugin_factory* factory, std::uint32_t index);
    // Null when the id is unknown or the host's version does not fit. Otherwise the host holds the
    // plug-in until it calls destroy on it.
    const clap_plugin* (*create_plugin) (const clap_plugin_factory* factory, const clap_host* host, const char* plugin_id);
};

struct clap_plugin_entry
{
    clap_version_t clap_version;
    bool (*init) (const char* plugin_path);
    void (*deinit)();
    const void* (*get_factory) (const char* factory_id);
};

//==============================================================================
// Extension: audio-ports

constexpr const char* clapExtAudioPorts = "clap.audio-ports";
constexpr const char* clapPortMono = "mono";
constexpr const char* clapPortStereo = "stereo";

enum : std::uint32_t
{
    clapAudioPortIsMain = 1u << 0,
    clapAudioPortSupports64Bits = 1u << 1,
    clapAudioPortPrefers64Bits = 1u << 2,
    clapAudioPortRequiresCommonSampleSize = 1u << 3,
};

struct clap_audio_port_info
{
    clap_id id;
    char name[clapNameSize];
    std::uint32_t flags;
    std::uint32_t channel_count;
    const char* port_type;
    // The id of the port in the other direction that may share its buffer with this one, or
    // clapInvalidId when there is none.
    clap_id in_place_pair;
};

struct clap_plugin_audio_ports
{
    std::uint32_t (*count) (const clap_plugin* plugin, bool is_input);
    // The caller owns info and the plug-in fills it in; an index past count gives false.
    bool (*get) (const clap_plugin* plugin, std::uint32_t index, bool is_input, clap_audio_port_info* info);
};

//==============================================================================
// Extension: note-ports

constexpr const char* clapExtNotePorts = "clap.note-ports";

enum : std::uint32_t
{
    clapNoteDialectClap = 1u << 0,
    clapNoteDialectMidi = 1u << 1,
    clapNoteDialectMidiMpe = 1u << 2,
    clapNoteDialectMidi2 = 1u << 3,
};

struct clap_note_port_info
{
    clap_id id;
    // Several dialects may be joined here, while preferred_dialect names one of them: CLAP and
    // MIDI supported gives 3, with CLAP preferred 1.
    std::uint32_t supported_dialects;
    std::uint32_t preferred_dialect;
    char name[clapNameSize];
};

struct clap_plugin_note_ports
{
    std::uint32_t (*count) (const clap_plugin* plugin, bool is_input);
    bool (*get) (const clap_plugin* plugin, std::uint32_t index, bool is_input, clap_note_port_info* info);
};

//==============================================================================
// Extension: params

constexpr const char* clapExtParams = "clap.params";

// Bits to be joined: a parameter that is both automatable and modulatable has 32 + 1024 = 1056.
// The "Per" bits extend those two to single notes, keys, channels or ports.
enum : std::uint32_t
{
    clapParamIsStepped = 1u << 0,
    clapParamIsPeriodic = 1u << 1,
    clapParamIsHidden = 1u << 2,
    clapParamIsReadonly = 1u << 3,
    clapParamIsBypass = 1u << 4,
    clapParamIsAutomatable = 1u << 5,
    clapParamIsAutomatablePerNoteId = 1u << 6,
    clapParamIsAutomatablePerKey = 1u << 7,
    clapParamIsAutomatablePerChannel = 1u << 8,
    clapParamIsAutomatablePerPort = 1u << 9,
    clapParamIsModulatable = 1u << 10,
    clapParamIsModulatablePerNoteId = 1u << 11,
    clapParamIsModulatablePerKey = 1u << 12,
    clapParamIsModulatablePerChannel = 1u << 13,
    clapParamIsModulatablePerPort = 1u << 14,
    clapParamRequiresProcess = 1u << 15,
    clapParamIsEnum = 1u << 16,
};

struct clap_param_info
{
    // Saved automation refers to this id, so it must stay the same between releases, while
    // param_index is only a place in the current listing.
    clap_id id;
    std::uint32_t flags;
    void* cookie;
    char name[clapNameSize];
    char module[clapPathSize];
    double min_value;
    double max_value;
    double default_value;
};

struct clap_plugin_params
{
    std::uint32_t (*count) (const clap_plugin* plugin);
    bool (*get_info) (const clap_plugin* plugin, std::uint32_t param_index, clap_param_info* info);
    bool (*get_value) (const clap_plugin* plugin, clap_id param_id, double* out_value);
    // The capacity includes the terminating zero: with 8, at most 7 bytes of text fit and the rest
    // must be cut.
    bool (*value_to_text) (const clap_plugin* plugin, clap_id param_id, double value, char* out_buffer,
                           std::uint32_t out_buffer_capacity);
    bool (*text_to_value) (const clap_plugin* plugin, clap_id param_id, const char* text, double* out_value);
    // Carries parameter events while process is not running, and must not overlap with a process
    // call.
    void (*flush) (const clap_plugin* plugin, const clap_input_events* in, const clap_output_events* out);
};

enum : std::uint32_t
{
    clapParamRescanValues = 1u << 0,
    clapParamRescanText = 1u << 1,
    clapParamRescanInfo = 1u << 2,
    clapParamRescanAll = 1u << 3,
};

struct clap_host_params
{
    void (*rescan) (const clap_host* host, std::uint32_t flags);
    void (*clear) (const clap_host* host, clap_id param_id, std::uint32_t flags);
    void (*request_flush) (const clap_host* host);
};

//==============================================================================
// Extension: state

constexpr const char* clapExtState = "clap.state";

// A read may bring fewer bytes than asked before the end is reached, so a loader keeps reading
// until it gets 0 or -1.
struct clap_istream
{
    void* ctx;
    // Bytes read; 0 at the end of the stream, -1 on an error.
    std::int64_t (*read) (const clap_istream* stream, void* buffer, std::uint64_t size);
};

// A writer has to loop as well: if 600 of 1000 bytes are taken, the next call starts at byte 600
// with 400 left.
struct clap_ostream
{
    void* ctx;
    // Bytes written (possibly fewer than asked); -1 on an error.
    std::int64_t (*write) (const clap_ostream* stream, const void* buffer, std::uint64_t size);
};

struct clap_plugin_state
{
    bool (*save) (const clap_plugin* plugin, const clap_ostream* stream);
    bool (*load) (const clap_plugin* plugin, const clap_istream* stream);
};

struct clap_host_state
{
    void (*mark_dirty) (const clap_host* host);
};

//==============================================================================
// Extensions: latency, tail, render

constexpr const char* clapExtLatency = "clap.latency";

struct clap_plugin_latency
{
    std::uint32_t (*get) (const clap_plugin* plugin);
};

struct clap_host_latency
{
    void (*changed) (const clap_host* host);
};

constexpr const char* clapExtTail = "clap.tail";

struct clap_plugin_tail
{
    std::uint32_t (*get) (const clap_plugin* plugin); // in samples; UINT32_MAX is endless
};

struct clap_host_tail
{
    void (*changed) (const clap_host* host); // audio thread
};

constexpr const char* clapExtRender = "clap.render";

enum : std::int32_t
{
    clapRenderRealtime = 0,
    clapRenderOffline = 1,
};

struct clap_plugin_render
{
    bool (*has_hard_realtime_requirement) (const clap_plugin* plugin);
    bool (*set) (const clap_plugin* plugin, std::int32_t mode);
};

//==============================================================================
// Extension: gui

constexpr const char* clapExtGui = "clap.gui";
constexpr const char* clapWindowApiX11 = "x11";
constexpr const char* clapWindowApiWin32 = "win32";
constexpr const char* clapWindowApiCocoa = "cocoa";
constexpr const char* clapWindowApiWayland = "wayland";

struct clap_window
{
    const char* api;
    // The members share the same eight bytes, so read the one that api names. The x11 member is a
    // window number, the others are pointers.
    union
    {
        void* cocoa;
        unsigned long x11;
        void* win32;
        void* ptr;
    };
};

struct clap_gui_resize_hints
{
    bool can_resize_horizontally;
    bool can_resize_vertically;
    bool preserve_aspect_ratio;
    // Meaningful only with preserve_aspect_ratio set; 16 and 9 together describe a 16:9 window.
    std::uint32_t aspect_ratio_width;
    std::uint32_t aspect_ratio_height;
};

struct clap_plugin_gui
{
    bool (*is_api_supported) (const clap_plugin* plugin, const char* api, bool is_floating);
    bool (*get_preferred_api) (const clap_plugin* plugin, const char** api, bool* is_floating);
    // Comes before the calls that size, embed or show the window, and is paired with the destroy
    // below, which ends the window and not the plug-in.
    bool (*create) (const clap_plugin* plugin, const char* api, bool is_floating);
    void (*destroy) (const clap_plugin* plugin);
    bool (*set_scale) (const clap_plugin* plugin, double scale);
    bool (*get_size) (const clap_plugin* plugin, std::uint32_t* width, std::uint32_t* height);
    bool (*can_resize) (const clap_plugin* plugin);
    bool (*get_resize_hints) (const clap_plugin* plugin, clap_gui_resize_hints* hints);
    // Both pointers carry values in and out: the host puts in the size it would like, and the
    // plug-in replaces it with one it can use, ready for set_size.
    bool (*adjust_size) (const clap_plugin* plugin, std::uint32_t* width, std::uint32_t* height);
    bool (*set_size) (const clap_plugin* plugin, std::uint32_t width, std::uint32_t height);
    bool (*set_parent) (const clap_plugin* plugin, const clap_window* window);
    bool (*set_transient) (const clap_plugin* plugin, const clap_window* window);
    void (*suggest_title) (const clap_plugin* plugin, const char* title);
    bool (*show) (const clap_plugin* plugin);
    bool (*hide) (const clap_plugin* plugin);
};

struct clap_host_gui
{
    void (*resize_hints_changed) (const clap_host* host);
    bool (*request_resize) (const clap_host* host, std::uint32_t width, std::uint32_t height);
    bool (*request_show) (const clap_host* host);
    bool (*request_hide) (const clap_host* host);
    // With was_destroyed true the window is already gone, and the host still calls the gui's
    // destroy to finish.
    void (*closed) (const clap_host* host, bool was_destroyed);
};

//==============================================================================
// Extensions: timer-support, posix-fd-support, thread-check

constexpr const char* clapExtTimerSupport = "clap.timer-support";

struct clap_plugin_timer_support
{
    // One callback serves all the plug-in's timers, so timer_id has to be compared with the id
    // that register_timer gave.
    void (*on_timer) (const clap_plugin* plugin, clap_id timer_id);
};

struct clap_host_timer_support
{
    // The host chooses the id and writes it through timer_id; use it only when the call returns
    // true.
    bool (*register_timer) (const clap_host* host, std::uint32_t period_ms, clap_id* timer_id);
    bool (*unregister_timer) (const clap_host* host, clap_id timer_id);
};

constexpr const char* clapExtPosixFdSupport = "clap.posix-fd-support";

enum : std::uint32_t
{
    clapPosixFdRead = 1u << 0,
    clapPosixFdWrite = 1u << 1,
    clapPosixFdError = 1u << 2,
};

struct clap_plugin_posix_fd_support
{
    void (*on_fd) (const clap_plugin* plugin, int fd, std::uint32_t flags);
};

// The descriptor number itself is the key, with no separate id, so modify_fd and unregister_fd
// need the same number that was registered.
struct clap_host_posix_fd_support
{
    bool (*register_fd) (const clap_host* host, int fd, std::uint32_t flags);
    bool (*modify_fd) (const clap_host* host, int fd, std::uint32_t flags);
    bool (*unregister_fd) (const clap_host* host, int fd);
};

constexpr const char* clapExtThreadCheck = "clap.thread-check";

struct clap_host_thread_check
{
    // Both questions are about the thread that makes the call.
    bool (*is_main_thread) (const clap_host* host);
    bool (*is_audio_thread) (const clap_host* host);
};

} // extern "C"

/** A host or plug-in built against any 1.x revision speaks our interface. */
constexpr bool clapVersionIsCompatible (clap_version v) noexcept { return v.major >= 1; }

/** True when a host's or plug-in's id text `a` names `b` (a null text names nothing). */
inline bool sameId (const char* a, const char* b) noexcept
{
    // Host and plug-in are separate binaries, so equal ids can sit at different addresses and the
    // text must be compared. The null tests come first because strcmp needs two real strings.
    return a != nullptr && b != nullptr && std::strcmp (a, b) == 0;
}

} // namespace vyra::clap
