/*
 * Drives a CLAP plug-in through its C interface: the host side is filled in as tables of
 * captureless lambdas, each of which finds its object again through `host_data` or `ctx`. An
 * Instance takes the factory from Library and the host record from a TestHost that must outlive
 * it, and a test checks `ready` before using its extensions. `activate` comes before `process` or
 * `play`, which turn an EventList into Audio and collect replies in OutputEvents. `save` and
 * `load` run the state extension over OutStream and InStream. What the plug-in asks of the host
 * piles up in TestHost's counters and maps, and `pump` reads those maps to call back into the
 * plug-in.
 */
#pragma once
// A small CLAP host of our own for the tests: it loads the built bundle with dlopen, walks the
// entry and the factory, and creates instances under a host record whose extensions a test
// chooses (with or without timer and fd support for the message loop). It offers event lists,
// streams that misbehave on request, and a main-thread pump for the host-driven loop.
// Everything runs on the test's thread, which plays the host's main and audio threads.

#include "targets/clap/ClapAbi.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace cliptest
{
using namespace vyra::clap;

constexpr const char* pluginId = "com.ombrell.vyracorvessa";
constexpr int numParams = 619;
constexpr clap_id cutoffId = 314;

//==============================================================================
/** The bundle, loaded once for the whole test program and never unloaded (as hosts do). */
struct Library
{
    void* handle = nullptr;
    const clap_plugin_entry* entry = nullptr;
    const clap_plugin_factory* factory = nullptr;

    static Library& get()
    {
        // Built on the first call only. A failed step leaves `factory` null and is not tried
        // again, so each later Instance stays not ready.
        static Library library;
        return library;
    }

private:
    Library()
    {
        // RTLD_NOW resolves the bundle's undefined functions here, so a missing one fails the load
        // and not some later call. RTLD_LOCAL keeps its symbols out of the lookup for libraries
        // loaded afterwards.
        handle = dlopen (VYRA_CLAP_BUNDLE, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            return;
        entry = static_cast<const clap_plugin_entry*> (dlsym (handle, "clap_entry"));
        // The entry has to be initialised before it is asked for a factory. When `init` refuses,
        // `entry` stays set but `factory` is null, and the latter is what Instance tests.
        if (entry == nullptr || ! entry->init (VYRA_CLAP_BUNDLE))
            return;
        factory = static_cast<const clap_plugin_factory*> (entry->get_factory (clapPluginFactoryId));
    }
};

//==============================================================================
/** The host record and what the plug-in asked of it. */
struct TestHost
{
    // Fills every table before a plug-in can see the record. `host_data` holds this object's
    // address, so the object has to stay where it is; the atomic member already rules out copying
    // and moving it.
    explicit TestHost (bool offerEventLoop = false) : offerLoop (offerEventLoop)
    {
        host.clap_version = clapVersion;
        host.host_data = this;
        host.name = "vyra clap test host";
        host.vendor = "tests";
        host.url = "";
        host.version = "1";
        host.get_extension = [] (const clap_host* h, const char* id) -> const void* {
            auto& self = *static_cast<TestHost*> (h->host_data);
            if (sameId (id, clapExtParams))
                return &self.params;
            if (sameId (id, clapExtState))
                return &self.state;
            if (sameId (id, clapExtGui))
                return &self.gui;
            if (sameId (id, clapExtTail))
                return &self.tail;
            // Without the loop the plug-in gets null for both loop extensions, as from a host that
            // lacks them, and so has no way to register a timer or an fd here.
            if (self.offerLoop && sameId (id, clapExtTimerSupport))
                return &self.timers;
            if (self.offerLoop && sameId (id, clapExtPosixFdSupport))
                return &self.fds;
            return nullptr;
        };
        host.request_restart = [] (const clap_host* h) { ++of (h).restartRequests; };
        host.request_process = [] (const clap_host*) {};
        host.request_callback = [] (const clap_host* h) { of (h).callbackRequested = true; };

        params.rescan = [] (const clap_host* h, std::uint32_t flags) { of (h).rescans.push_back (flags); };
        params.clear = [] (const clap_host*, clap_id, std::uint32_t) {};
        params.request_flush = [] (const clap_host* h) { ++of (h).flushRequests; };
        state.mark_dirty = [] (const clap_host* h) { ++of (h).dirtyMarks; };
        gui.resize_hints_changed = [] (const clap_host*) {};
        gui.request_resize = [] (const clap_host* h, std::uint32_t, std::uint32_t) { ++of (h).resizeRequests; return true; };
        gui.request_show = [] (const clap_host*) { return true; };
        gui.request_hide = [] (const clap_host*) { return true; };
        gui.closed = [] (const clap_host*, bool) {};
        tail.changed = [] (const clap_host* h) { ++of (h).tailChanges; };

        timers.register_timer = [] (const clap_host* h, std::uint32_t period, clap_id* id) {
            auto& self = of (h);
            *id = self.nextTimerId++;
            // Ids count up from 1 and are not handed out again after a timer is unregistered, so a
            // stale id cannot name a newer timer.
            self.timerPeriods[*id] = period;
            return true;
        };
        timers.unregister_timer = [] (const clap_host* h, clap_id id) { return of (h).timerPeriods.erase (id) == 1; };
        fds.register_fd = [] (const clap_host* h, int fd, std::uint32_t flags) {
            // `emplace` leaves an existing entry alone, so registering the same fd twice returns
            // false and keeps the first flags.
            return of (h).watchedFds.emplace (fd, flags).second;
        };
        fds.modify_fd = [] (const clap_host* h, int fd, std::uint32_t flags) {
            auto& watched = of (h).watchedFds;
            // The count is checked first because `operator[]` would insert an unknown fd. The
            // comma expression stores the new flags and then yields true.
            return watched.count (fd) == 1 && (watched[fd] = flags, true);
        };
        fds.unregister_fd = [] (const clap_host* h, int fd) { return of (h).watchedFds.erase (fd) == 1; };
    }

    static TestHost& of (const clap_host* h) { return *static_cast<TestHost*> (h->host_data); }

    /** The host's main loop for a while: ready fds, due timers and main-thread callbacks. */
    void pump (const clap_plugin* plugin, std::chrono::milliseconds duration)
    {
        const auto until = std::chrono::steady_clock::now() + duration;
        // Both tables are looked up once per call and used only for timers and fds that the
        // plug-in has registered, so with nothing registered a null here is not touched.
        const auto* timerExt = static_cast<const clap_plugin_timer_support*> (plugin->get_extension (plugin, clapExtTimerSupport));
        const auto* fdExt = static_cast<const clap_plugin_posix_fd_support*> (plugin->get_extension (plugin, clapExtPosixFdSupport));

        // The test sits at the end, so even a duration of zero gives one full pass.
        do
        {
            // The poll list is rebuilt on each pass and is separate from `watchedFds`, so `on_fd`
            // may register or unregister fds without disturbing the loop over the results.
            std::vector<pollfd> polled;
            for (const auto& [fd, flags] : watchedFds)
                polled.push_back ({ fd, POLLIN, 0 });
            // Waits at most 5 ms for an fd. With none watched this is a plain 5 ms sleep, which
            // keeps the loop from spinning.
            poll (polled.data(), polled.size(), 5);
            for (const auto& p : polled)
                if ((p.revents & POLLIN) != 0)
                    fdExt->on_fd (plugin, p.fd, clapPosixFdRead);

            // A copy, because `on_timer` may register or unregister timers, and erasing from the
            // map being walked would invalidate the iterator.
            const auto periods = timerPeriods;
            for (const auto& [id, period] : periods)
                timerExt->on_timer (plugin, id);

            // The flag is cleared before the call, so a callback requested from inside
            // `on_main_thread` survives and is served on the next pass.
            if (std::exchange (callbackRequested, false))
                plugin->on_main_thread (plugin);
        } while (std::chrono::steady_clock::now() < until);
    }

    clap_host host {};
    clap_host_params params {};
    clap_host_state state {};
    clap_host_gui gui {};
    clap_host_tail tail {};
    clap_host_timer_support timers {};
    clap_host_posix_fd_support fds {};
    bool offerLoop;

    std::vector<std::uint32_t> rescans;
    int flushRequests = 0, dirtyMarks = 0, restartRequests = 0, resizeRequests = 0;
    std::atomic<int> tailChanges { 0 }; // told on the audio thread
    bool callbackRequested = false;
    std::map<clap_id, std::uint32_t> timerPeriods;
    clap_id nextTimerId = 1;
    std::map<int, std::uint32_t> watchedFds;
};

//==============================================================================
/** Events a host hands the plug-in, kept as raw records in time order of adding. */
struct EventList
{
    template <typename Event>
    Event& add (const Event& event)
    {
        // Rounds the size up to whole 8-byte words: 40 bytes take 5 words, 41 take 6. The returned
        // reference lets a test alter the stored record; it stays valid while more events are
        // added, since growing `storage` moves the inner vectors but not their heap blocks, and
        // ends with `clear`.
        storage.emplace_back ((sizeof (Event) + 7) / 8);
        std::memcpy (storage.back().data(), &event, sizeof (Event));
        return *reinterpret_cast<Event*> (storage.back().data());
    }

    /** Adds raw bytes as an event, for records a misbehaving host might send. */
    void addRaw (const void* bytes, std::size_t size)
    {
        // `size` is only the number of bytes stored. It is not compared with the size field inside
        // the record, so the two may disagree on purpose.
        storage.emplace_back ((size + 7) / 8);
        std::memcpy (storage.back().data(), bytes, size);
    }

    const clap_input_events* input()
    {
        // `ctx` is set on each call and not at construction, so a list that was copied or returned
        // by value, as `chord` does, points at itself again. The pointer returned is good only
        // while this object stays in place.
        list.ctx = this;
        list.size = [] (const clap_input_events* l) { return (std::uint32_t) static_cast<EventList*> (l->ctx)->storage.size(); };
        list.get = [] (const clap_input_events* l, std::uint32_t index) -> const clap_event_header* {
            auto& events = static_cast<EventList*> (l->ctx)->storage;
            return index < events.size() ? reinterpret_cast<const clap_event_header*> (events[index].data()) : nullptr;
        };
        return &list;
    }

    bool empty() const { return storage.empty(); }
    void clear() { storage.clear(); }

    std::vector<std::vector<std::uint64_t>> storage; // 8-byte aligned records
    clap_input_events list {};
};

/** What the plug-in sends back. */
struct OutputEvents
{
    const clap_output_events* output()
    {
        list.ctx = this;
        list.try_push = [] (const clap_output_events* l, const clap_event_header* e) {
            auto& self = *static_cast<OutputEvents*> (l->ctx);
            // Refusing happens before anything is stored, so the plug-in sees what a full host
            // queue would show it and `events` stays unchanged.
            if (self.refuse)
                return false;
            // The record belongs to the plug-in and is only good during the call, so it is copied.
            // Taking `e->size` bytes keeps the fields that follow the header, which a copy of the
            // header type alone would cut off.
            std::vector<std::uint64_t> copy ((e->size + 7) / 8);
            std::memcpy (copy.data(), e, e->size);
            self.events.push_back (std::move (copy));
            return true;
        };
        return &list;
    }

    // There is no range check: compare `i` with `events.size()` first. For the full event, cast by
    // the header's type.
    const clap_event_header& at (size_t i) const { return *reinterpret_cast<const clap_event_header*> (events[i].data()); }

    std::vector<std::vector<std::uint64_t>> events;
    bool refuse = false;
    clap_output_events list {};
};

inline clap_event_header header (std::uint16_t type, std::uint32_t time, std::uint32_t size)
{
    // The record's field order differs from the parameters: size comes first, then time, space,
    // type and flags. `size` must cover the whole event, which is why the helpers below pass
    // `sizeof (e)`.
    return { size, time, clapCoreEventSpaceId, type, 0 };
}

inline clap_event_note note (std::uint16_t type, std::uint32_t time, int key, double velocity = 0.8, int channel = 0)
{
    clap_event_note e {};
    e.header = header (type, time, sizeof (e));
    // In CLAP a note id of -1 means unspecified, so the plug-in has to match a note-off by port,
    // channel and key.
    e.note_id = -1;
    e.port_index = 0;
    e.channel = (std::int16_t) channel;
    e.key = (std::int16_t) key;
    e.velocity = velocity;
    return e;
}

inline clap_event_midi midiEvent (std::uint32_t time, std::uint8_t a, std::uint8_t b, std::uint8_t c)
{
    clap_event_midi e {};
    e.header = header (clapEventMidi, time, sizeof (e));
    e.port_index = 0;
    e.data[0] = a;
    e.data[1] = b;
    e.data[2] = c;
    return e;
}

inline clap_event_param_value paramEvent (clap_id id, double value, std::uint32_t time = 0)
{
    clap_event_param_value e {};
    e.header = header (clapEventParamValue, time, sizeof (e));
    e.param_id = id;
    e.note_id = -1;
    // With note id, port, channel and key all at -1 the value addresses the parameter as a whole
    // and not a single voice.
    e.port_index = e.channel = e.key = -1;
    e.value = value;
    return e;
}

//==============================================================================
/** Byte streams for the state extension. `chunk` limits each call; `failAt` makes the call
    that would pass that many bytes fail; `endAt` ends a read stream early. */
struct OutStream
{
    const clap_ostream* stream()
    {
        s.ctx = this;
        s.write = [] (const clap_ostream* o, const void* buffer, std::uint64_t size) -> std::int64_t {
            auto& self = *static_cast<OutStream*> (o->ctx);
            // The test uses the size asked for, before `chunk` trims it. With `failAt` 100 and 90
            // bytes held, a write of 10 passes and one of 20 fails, even if `chunk` is 4.
            if (self.bytes.size() + size > self.failAt)
                return -1;
            // May accept less than was offered, and the count returned says how much. The writer
            // has to come back with the rest or the saved state is cut short.
            const auto n = std::min<std::uint64_t> (size, self.chunk);
            const auto* b = static_cast<const std::uint8_t*> (buffer);
            self.bytes.insert (self.bytes.end(), b, b + n);
            return (std::int64_t) n;
        };
        return &s;
    }

    std::vector<std::uint8_t> bytes;
    std::uint64_t chunk = ~std::uint64_t (0), failAt = ~std::uint64_t (0);
    clap_ostream s {};
};

struct InStream
{
    explicit InStream (std::vector<std::uint8_t> data) : bytes (std::move (data)) {}

    const clap_istream* stream()
    {
        s.ctx = this;
        s.read = [] (const clap_istream* i, void* buffer, std::uint64_t size) -> std::int64_t {
            auto& self = *static_cast<InStream*> (i->ctx);
            // Looks at where the read starts, not where it would end. With `failAt` 10 and `chunk`
            // 8, the reads starting at 0 and 8 succeed and the one starting at 16 fails; `failAt`
            // 0 fails the first read.
            if (self.position >= self.failAt)
                return -1;
            const auto end = std::min<std::uint64_t> (self.bytes.size(), self.endAt);
            // The smallest of the request, the chunk and what is left. Ten bytes with `chunk` 4
            // come as 4, 4, 2 and then 0, which marks the end of the stream. The inner `min` keeps
            // the unsigned subtraction from wrapping if `endAt` is set below the current position.
            const auto n = std::min ({ size, self.chunk, end - std::min (end, self.position) });
            if (n > 0) // an empty state's vector has no storage: memcpy takes no null, even for 0 bytes
                std::memcpy (buffer, self.bytes.data() + self.position, n);
            self.position += n;
            return (std::int64_t) n;
        };
        return &s;
    }

    std::vector<std::uint8_t> bytes;
    std::uint64_t position = 0;
    std::uint64_t chunk = ~std::uint64_t (0), failAt = ~std::uint64_t (0), endAt = ~std::uint64_t (0);
    clap_istream s {};
};

//==============================================================================
/** Stereo audio the plug-in rendered. */
struct Audio
{
    std::vector<float> left, right;

    // Takes frames from `from` up to but not including `to`, over both channels together, hence
    // the divisor of twice the frame count. A left channel held at 0.5 with a silent right one
    // gives sqrt (0.25 / 2), about 0.354. An empty range gives 0. `right` must be as long as
    // `left`.
    double rms (size_t from = 0, size_t to = ~size_t (0)) const
    {
        to = std::min (to, left.size());
        double sum = 0.0;
        for (size_t i = from; i < to; ++i)
            sum += (double) left[i] * left[i] + (double) right[i] * right[i];
        return to > from ? std::sqrt (sum / (double) (2 * (to - from))) : 0.0;
    }

    bool finite() const
    {
        for (size_t i = 0; i < left.size(); ++i)
            if (! std::isfinite (left[i]) || ! std::isfinite (right[i]))
                return false;
        return true;
    }

    void append (const Audio& other)
    {
        left.insert (left.end(), other.left.begin(), other.left.end());
        right.insert (right.end(), other.right.begin(), other.right.end());
    }
};

//==============================================================================
/** One created and initialised instance with its extensions. */
struct Instance
{
    explicit Instance (TestHost& hostIn, const char* id = pluginId) : host (hostIn)
    {
        auto& library = Library::get();
        if (library.factory == nullptr)
            return;
        plugin = library.factory->create_plugin (library.factory, &host.host, id);
        // When `init` fails, `plugin` stays set so that the destructor still destroys it, while
        // `ready` stays false.
        if (plugin == nullptr || ! plugin->init (plugin))
            return;

        params = extension<clap_plugin_params> (clapExtParams);
        state = extension<clap_plugin_state> (clapExtState);
        gui = extension<clap_plugin_gui> (clapExtGui);
        // The editor is optional: `gui` may be null on a ready instance, so tests of it check the
        // pointer themselves.
        ready = params != nullptr && state != nullptr;
    }

    ~Instance()
    {
        if (plugin == nullptr)
            return;
        // CLAP wants processing stopped before deactivation and deactivation before destruction.
        if (active)
        {
            plugin->stop_processing (plugin);
            plugin->deactivate (plugin);
        }
        plugin->destroy (plugin);
    }

    template <typename Ext>
    const Ext* extension (const char* id) const
    {
        return static_cast<const Ext*> (plugin->get_extension (plugin, id));
    }

    bool activate (double rate = 48000.0, std::uint32_t maxFrames = 512)
    {
        // `start_processing` is reached only if `activate` succeeded. The frame range given is 1
        // to `maxFrames`, so later blocks must keep within it.
        active = plugin->activate (plugin, rate, 1, maxFrames) && plugin->start_processing (plugin);
        return active;
    }

    /** One block of `frames` samples with `events`; the returned status lands in `status`. */
    Audio process (std::uint32_t frames, EventList* events = nullptr, OutputEvents* out = nullptr,
                   const clap_event_transport* transport = nullptr)
    {
        Audio audio;
        audio.left.assign (frames, 0.0f);
        audio.right.assign (frames, 0.0f);
        float* channels[2] { audio.left.data(), audio.right.data() };

        clap_audio_buffer output {};
        output.data32 = channels;
        output.channel_count = 2;
        // Starts with every channel marked constant, so the mask is right for a moving signal only
        // if the plug-in writes it.
        output.constant_mask = ~std::uint64_t (0);

        EventList none;
        OutputEvents ignored;
        clap_process data {};
        data.steady_time = steadyTime;
        data.frames_count = frames;
        data.transport = transport;
        data.audio_outputs = &output;
        data.audio_outputs_count = 1;
        data.in_events = (events != nullptr ? events : &none)->input();
        data.out_events = (out != nullptr ? out : &ignored)->output();

        status = plugin->process (plugin, &data);
        // Advances whatever the status was. Blocks of 512 frames start at 0, 512, 1024 and so on.
        steadyTime += frames;
        return audio;
    }

    /** Several blocks in a row; `first` goes with the first one only. */
    Audio play (int blocks, std::uint32_t frames = 512, EventList* first = nullptr)
    {
        Audio all;
        // Event times count from the start of the first block. Afterwards `status` is that of the
        // last block alone, so an earlier error does not show there.
        for (int b = 0; b < blocks; ++b)
            all.append (process (frames, b == 0 ? first : nullptr));
        return all;
    }

    double value (clap_id id) const
    {
        // Starts as NaN, which equals nothing, so if the plug-in writes no value a test comparing
        // for equality fails instead of passing on a leftover number.
        double v = std::nan ("");
        params->get_value (plugin, id, &v);
        return v;
    }

    std::string text (clap_id id, double value) const
    {
        char buffer[256] {};
        return params->value_to_text (plugin, id, value, buffer, sizeof (buffer)) ? buffer : "<none>";
    }

    /** Sets parameters the way a host does between blocks: a flush with value events. */
    void setValues (EventList& events)
    {
        // Takes whatever the plug-in sends back during the flush and drops it; a test that wants
        // those events has to call `flush` itself.
        OutputEvents out;
        params->flush (plugin, events.input(), out.output());
    }

    std::vector<std::uint8_t> save() const
    {
        OutStream out;
        // A failed save marks the test as failed but does not stop it, and the bytes written so
        // far are still returned.
        EXPECT_TRUE (state->save (plugin, out.stream()));
        return out.bytes;
    }

    bool load (std::vector<std::uint8_t> bytes) const
    {
        InStream in (std::move (bytes));
        return state->load (plugin, in.stream());
    }

    TestHost& host;
    const clap_plugin* plugin = nullptr;
    const clap_plugin_params* params = nullptr;
    const clap_plugin_state* state = nullptr;
    const clap_plugin_gui* gui = nullptr;
    bool ready = false;
    bool active = false;
    // Begins as an error, so a test that reads it before any block has run does not mistake it for
    // success.
    clap_process_status status = clapProcessError;
    std::int64_t steadyTime = 0;
};

/** A chord of five notes at the start of a block. */
inline EventList chord (std::uint32_t time = 0)
{
    EventList events;
    // All five share one time and a velocity of 110 / 127, about 0.866 on CLAP's scale of 0 to 1.
    for (int key : { 48, 55, 60, 64, 67 })
        events.add (note (clapEventNoteOn, time, key, 110.0 / 127.0));
    return events;
}

} // namespace cliptest
