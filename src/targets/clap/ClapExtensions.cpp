// The records of C calls a host makes into an instance: each entry finds the instance behind
// the record it is given (a null or foreign record gets the call's "no" answer) and passes
// the call on. Which thread calls what is said in ClapPlugin.h.
#include "targets/clap/ClapPlugin.h"

namespace vyra::clap
{

namespace
{
// The stereo output, named as the processor names its bus, and the one note input.
constexpr clap_id outputPortId = 0;
// This can share the value 0 with the audio port because CLAP numbers note ports and audio ports
// separately.
constexpr clap_id notePortId = 0;
constexpr const char* notePortName = "MIDI Input";

// Runs fn on the instance behind p, or returns the fallback without calling fn when there is none.
// Result is deduced from the fallback alone, so the fallback needs the type the C entry returns:
// 0u for a count, a cast null for getExtension. Entries that return nothing pass 0 and let their
// lambda return 0, since a void lambda has no value to hand back here.
template <typename Result, typename Fn>
Result with (const clap_plugin* p, Result otherwise, Fn&& fn)
{
    if (auto* self = Plugin::from (p))
        return fn (*self);
    return otherwise;
}

// Takes the array by reference, so only a buffer of exactly clapNameSize compiles and the bounds
// below cannot drift from the real size.
void copyName (const char* text, char (&name)[clapNameSize])
{
    std::strncpy (name, text, clapNameSize - 1);
    // strncpy writes no terminator when the text fills all clapNameSize - 1 bytes it may copy, so
    // the last byte is set by hand.
    name[clapNameSize - 1] = '\0';
}
} // namespace

// clang-format off
const clap_plugin Plugin::pluginCalls {
    nullptr,
    nullptr,
    [] (const clap_plugin* p) { return with (p, false, [] (Plugin& s) { return s.init(); }); },
    [] (const clap_plugin* p) { delete Plugin::from (p); },
    [] (const clap_plugin* p, double rate, std::uint32_t minFrames, std::uint32_t maxFrames)
    { return with (p, false, [&] (Plugin& s) { return s.activate (rate, minFrames, maxFrames); }); },
    [] (const clap_plugin* p) { with (p, 0, [] (Plugin& s) { s.deactivate(); return 0; }); },
    [] (const clap_plugin* p) { return with (p, false, [] (Plugin& s) { return s.startProcessing(); }); },
    [] (const clap_plugin* p) { with (p, 0, [] (Plugin& s) { s.stopProcessing(); return 0; }); },
    [] (const clap_plugin* p) { with (p, 0, [] (Plugin& s) { s.reset(); return 0; }); },
    [] (const clap_plugin* p, const clap_process* data)
    { return with (p, (clap_process_status) clapProcessError, [&] (Plugin& s) { return s.process (data); }); },
    [] (const clap_plugin* p, const char* id)
    { return with (p, (const void*) nullptr, [&] (Plugin& s) { return s.getExtension (id); }); },
    [] (const clap_plugin* p) { with (p, 0, [] (Plugin& s) { s.onMainThread(); return 0; }); },
};
// clang-format on

const void* Plugin::getExtension (const char* id) const
{
    // Pairs each extension id with its record of calls. The table is rebuilt on the stack for each
    // query, but the pointers in it lead to static members shared by all instances, so what the
    // host receives outlives both this call and the instance. A new extension needs a row here, or
    // the host cannot find it.
    const struct
    {
        const char* id;
        const void* extension;
    } extensions[] {
        { clapExtAudioPorts, &audioPortsExtension },
        { clapExtNotePorts, &notePortsExtension },
        { clapExtParams, &paramsExtension },
        { clapExtState, &stateExtension },
        { clapExtLatency, &latencyExtension },
        { clapExtTail, &tailExtension },
        { clapExtRender, &renderExtension },
        { clapExtGui, &guiExtension },
        { clapExtTimerSupport, &timerExtension },
        { clapExtPosixFdSupport, &fdExtension },
    };

    for (const auto& e : extensions)
        if (sameId (id, e.id))
            return e.extension;
    // Null is CLAP's answer for an extension the plug-in does not offer, so ids the table lacks
    // need no special handling.
    return nullptr;
}

// clang-format off
const clap_plugin_audio_ports Plugin::audioPortsExtension {
    [] (const clap_plugin* p, bool isInput) -> std::uint32_t { return Plugin::from (p) != nullptr && ! isInput ? 1 : 0; },
    [] (const clap_plugin* p, std::uint32_t index, bool isInput, clap_audio_port_info* info)
    {
        // The port count above needs only an instance, but the details need the processor for the
        // bus name, so this fails until init has created one.
        return with (p, false, [&] (Plugin& s)
        {
            if (isInput || index != 0 || info == nullptr || s.processor == nullptr)
                return false;
            *info = {};
            info->id = outputPortId;
            // False selects the output side, so this is the first output bus. Without such a bus
            // the port still gets a name, the literal below.
            const auto* bus = s.processor->getBus (false, 0);
            copyName (bus != nullptr ? bus->getName().toRawUTF8() : "Output", info->name);
            info->flags = clapAudioPortIsMain;
            // The count has to agree with the stereo port type below, and matches the two channels
            // that activate gives the scratch buffer.
            info->channel_count = 2;
            info->port_type = clapPortStereo;
            // No input port is paired with this output, so the host is not offered in-place
            // processing.
            info->in_place_pair = clapInvalidId;
            return true;
        });
    },
};

// The mirror image of the audio ports: one port on the input side and none on the output side.
// Nothing here depends on the processor, so both calls already answer before init.
const clap_plugin_note_ports Plugin::notePortsExtension {
    [] (const clap_plugin* p, bool isInput) -> std::uint32_t { return Plugin::from (p) != nullptr && isInput ? 1 : 0; },
    [] (const clap_plugin* p, std::uint32_t index, bool isInput, clap_note_port_info* info)
    {
        if (Plugin::from (p) == nullptr || ! isInput || index != 0 || info == nullptr)
            return false;
        *info = {};
        info->id = notePortId;
        // The host may send either dialect. CLAP's own notes are preferred; unlike plain MIDI
        // notes they can carry a note id.
        info->supported_dialects = clapNoteDialectClap | clapNoteDialectMidi;
        info->preferred_dialect = clapNoteDialectClap;
        copyName (notePortName, info->name);
        return true;
    },
};

// The record is filled by position, so the lambdas must stay in the order of the struct's fields:
// count, info, value, value to text, text to value, flush. Without an instance the count is 0 and
// the queries fail, which leaves the host nothing to ask about.
const clap_plugin_params Plugin::paramsExtension {
    [] (const clap_plugin* p) { return with (p, 0u, [] (Plugin& s) { return s.paramCount(); }); },
    [] (const clap_plugin* p, std::uint32_t index, clap_param_info* info)
    { return with (p, false, [&] (Plugin& s) { return s.paramInfo (index, info); }); },
    [] (const clap_plugin* p, clap_id id, double* value)
    { return with (p, false, [&] (Plugin& s) { return s.paramValue (id, value); }); },
    [] (const clap_plugin* p, clap_id id, double value, char* buffer, std::uint32_t capacity)
    { return with (p, false, [&] (Plugin& s) { return s.paramValueToText (id, value, buffer, capacity); }); },
    [] (const clap_plugin* p, clap_id id, const char* text, double* value)
    { return with (p, false, [&] (Plugin& s) { return s.paramTextToValue (id, text, value); }); },
    [] (const clap_plugin* p, const clap_input_events* in, const clap_output_events* out)
    { with (p, 0, [&] (Plugin& s) { s.flush (in, out); return 0; }); },
};

// False means failure to the host in both directions, so a call without an instance is never
// mistaken for a completed save or load.
const clap_plugin_state Plugin::stateExtension {
    [] (const clap_plugin* p, const clap_ostream* stream) { return with (p, false, [&] (Plugin& s) { return s.saveState (stream); }); },
    [] (const clap_plugin* p, const clap_istream* stream) { return with (p, false, [&] (Plugin& s) { return s.loadState (stream); }); },
};

// Answers 0 both without an instance and, through latencySamples, before the processor exists. A
// negative latency is also raised to 0 there, before the cast to unsigned.
const clap_plugin_latency Plugin::latencyExtension {
    [] (const clap_plugin* p) { return with (p, 0u, [] (Plugin& s) { return s.latencySamples(); }); },
};

// Asking has a side effect: tailSamples remembers the answer, and audioProcessorChanged later
// compares the current tail with it to decide whether the host is owed a notice.
const clap_plugin_tail Plugin::tailExtension {
    [] (const clap_plugin* p) { return with (p, 0u, [] (Plugin& s) { return s.tailSamples(); }); },
};

const clap_plugin_render Plugin::renderExtension {
    // Offline rendering is offered, but the audio path meets real time either way.
    [] (const clap_plugin*) { return false; },
    [] (const clap_plugin* p, std::int32_t mode) { return with (p, false, [&] (Plugin& s) { return s.setRenderMode (mode); }); },
};

// Also filled by position, and here the compiler cannot catch every mix-up: get-size and
// adjust-size share one signature, as do can-resize, show and hide. Swapping two of those would
// build and then call the wrong method.
const clap_plugin_gui Plugin::guiExtension {
    [] (const clap_plugin* p, const char* api, bool isFloating)
    { return with (p, false, [&] (Plugin& s) { return s.guiIsApiSupported (api, isFloating); }); },
    [] (const clap_plugin* p, const char** api, bool* isFloating)
    {
        // Both results are required, so nothing is written unless both pointers are there. The
        // pair given back, X11 and embedded, is the one combination guiIsApiSupported accepts.
        if (Plugin::from (p) == nullptr || api == nullptr || isFloating == nullptr)
            return false;
        *api = clapWindowApiX11;
        *isFloating = false;
        return true;
    },
    [] (const clap_plugin* p, const char* api, bool isFloating)
    { return with (p, false, [&] (Plugin& s) { return s.guiCreate (api, isFloating); }); },
    [] (const clap_plugin* p) { with (p, 0, [] (Plugin& s) { s.guiDestroy(); return 0; }); },
    // The window follows the display's scale by itself.
    [] (const clap_plugin*, double) { return false; },
    [] (const clap_plugin* p, std::uint32_t* width, std::uint32_t* height)
    { return with (p, false, [&] (Plugin& s) { return s.guiGetSize (width, height); }); },
    [] (const clap_plugin* p) { return with (p, false, [] (Plugin& s) { return s.guiCanResize(); }); },
    [] (const clap_plugin* p, clap_gui_resize_hints* hints)
    { return with (p, false, [&] (Plugin& s) { return s.guiGetResizeHints (hints); }); },
    [] (const clap_plugin* p, std::uint32_t* width, std::uint32_t* height)
    { return with (p, false, [&] (Plugin& s) { return s.guiAdjustSize (width, height); }); },
    [] (const clap_plugin* p, std::uint32_t width, std::uint32_t height)
    { return with (p, false, [&] (Plugin& s) { return s.guiSetSize (width, height); }); },
    [] (const clap_plugin* p, const clap_window* window)
    { return with (p, false, [&] (Plugin& s) { return s.guiSetParent (window); }); },
    // Only floating windows have a transient parent, and the editor never floats.
    [] (const clap_plugin*, const clap_window*) { return false; },
    [] (const clap_plugin*, const char*) {},
    [] (const clap_plugin* p) { return with (p, false, [] (Plugin& s) { return s.guiShow (true); }); },
    [] (const clap_plugin* p) { return with (p, false, [] (Plugin& s) { return s.guiShow (false); }); },
};

// Goes through Plugin::onTimer to the event loop object, which exists only once init has run; a
// timer call before that does nothing.
const clap_plugin_timer_support Plugin::timerExtension {
    [] (const clap_plugin* p, clap_id timerId) { with (p, 0, [&] (Plugin& s) { s.onTimer (timerId); return 0; }); },
};

// The third argument, the kind of readiness the host saw, is dropped; the event loop is told only
// which descriptor it was.
const clap_plugin_posix_fd_support Plugin::fdExtension {
    [] (const clap_plugin* p, int fd, std::uint32_t) { with (p, 0, [&] (Plugin& s) { s.onFd (fd); return 0; }); },
};
// clang-format on

} // namespace vyra::clap
