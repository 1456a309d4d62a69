#pragma once
// One CLAP plug-in instance: the thin layer between a CLAP host and the instrument's
// processor. It creates the processor through the same factory function the other formats use
// and answers the host's calls: lifecycle, audio and note ports, parameters, state, latency,
// tail, render mode, the editor window and JUCE's message loop.
//
// Threads, as CLAP assigns them: init, destroy, activate, deactivate, state, gui, the
// parameter queries and on_main_thread on the host's main thread; start/stop_processing,
// reset and process on its audio thread; flush on the audio thread while active, else on the
// main thread. Main-thread calls that reach the processor hold JUCE's message-manager lock,
// since JUCE's message thread may be another thread (ClapEventLoop.h). The audio-thread calls
// never lock or allocate.

#include "targets/clap/ClapAbi.h"
#include "targets/clap/ClapTransport.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace vyra::clap
{

class HostEventLoop;
class EditorWindow;

class Plugin final : private juce::AudioProcessorListener
{
public:
    explicit Plugin (const clap_host* host);
    ~Plugin() override;

    /** The record the host holds. */
    const clap_plugin* clapPlugin() const noexcept { return &plugin; }

    /** The instance behind a record the host passes back, or nullptr for a record that is
        not one of ours. */
    static Plugin* from (const clap_plugin* plugin) noexcept;

    /** The one plug-in this library offers. */
    static const clap_plugin_descriptor& descriptor() noexcept;

    // The host's calls (ClapPlugin.cpp).
    bool init();
    bool activate (double sampleRate, std::uint32_t minFrames, std::uint32_t maxFrames);
    void deactivate();
    bool startProcessing();
    void stopProcessing();
    void reset();
    const void* getExtension (const char* id) const;
    void onMainThread();

    // Audio (ClapProcess.cpp).
    clap_process_status process (const clap_process* data);

    // Parameters (ClapParams.cpp).
    std::uint32_t paramCount() const noexcept;
    bool paramInfo (std::uint32_t index, clap_param_info* info) const;
    bool paramValue (clap_id id, double* value) const;
    bool paramValueToText (clap_id id, double value, char* buffer, std::uint32_t capacity) const;
    bool paramTextToValue (clap_id id, const char* text, double* value) const;
    void flush (const clap_input_events* in, const clap_output_events* out);

    // State (ClapState.cpp).
    bool saveState (const clap_ostream* stream);
    bool loadState (const clap_istream* stream);

    // Editor (ClapGui.cpp).
    bool guiIsApiSupported (const char* api, bool isFloating) const;
    bool guiCreate (const char* api, bool isFloating);
    void guiDestroy();
    bool guiGetSize (std::uint32_t* width, std::uint32_t* height);
    bool guiCanResize();
    bool guiGetResizeHints (clap_gui_resize_hints* hints);
    bool guiAdjustSize (std::uint32_t* width, std::uint32_t* height);
    bool guiSetSize (std::uint32_t width, std::uint32_t height);
    bool guiSetParent (const clap_window* window);
    bool guiShow (bool visible);

    // Message loop.
    void onTimer (clap_id timerId);
    void onFd (int fd);

    // The records of calls the host makes (ClapExtensions.cpp).
    static const clap_plugin pluginCalls;
    static const clap_plugin_audio_ports audioPortsExtension;
    static const clap_plugin_note_ports notePortsExtension;
    static const clap_plugin_params paramsExtension;
    static const clap_plugin_state stateExtension;
    static const clap_plugin_latency latencyExtension;
    static const clap_plugin_tail tailExtension;
    static const clap_plugin_render renderExtension;
    static const clap_plugin_gui guiExtension;
    static const clap_plugin_timer_support timerExtension;
    static const clap_plugin_posix_fd_support fdExtension;

    // Small answers the extension records give.
    std::uint32_t latencySamples() const;
    std::uint32_t tailSamples() const;
    bool setRenderMode (std::int32_t mode);

private:
    /** A host parameter as the host sees it: the processor's parameter and its plain range. */
    struct Param
    {
        juce::AudioProcessorParameter* parameter = nullptr;
        juce::RangedAudioParameter* ranged = nullptr; // null for a bare 0..1 parameter
        double minimum = 0.0, maximum = 1.0, defaultValue = 0.0;
        std::uint32_t flags = 0;

        double toPlain (float normalised) const;
        float toNormalised (double plain) const;
    };

    /** What the host should hear about a parameter the instrument moved by itself. */
    enum PendingBits : std::uint8_t
    {
        pendingBegin = 1,
        pendingValue = 2,
        pendingEnd = 4,
    };

    /** Main-thread notices a host is owed, collected from any thread. */
    enum MainThreadTask : std::uint32_t
    {
        taskRescanInfo = 1,
        taskMarkDirty = 2,
    };

    // Parameters (ClapParams.cpp).
    void buildParams();
    const Param* paramFor (clap_id id) const noexcept;
    void applyParamEvent (const clap_event_header& header);
    void sendPendingParams (const clap_output_events* out);
    void noteParameterChange (int index, std::uint8_t bits);

    // Audio (ClapProcess.cpp).
    void render (const clap_process& data, std::uint32_t start, std::uint32_t length);
    /** Adds one note or MIDI event's messages to the stretch; false when the buffer could not
        take them all. An event that becomes several messages goes whole or not at all, unless
        `inPart`: then what fits goes, and the next call for it goes on from there. */
    bool addNoteEvent (const clap_event_header& header, int offset, bool inPart);
    bool addMidiBytes (const std::uint8_t* bytes, int size, int offset);
    /** A note-off or choke that names a note by its id alone: only the notes that id started
        end. Same all-or-part rule as addNoteEvent. */
    bool endNotesById (const clap_event_note& note, std::uint8_t velocity, int offset, bool inPart);

    /** Marks the calling thread in `mark` while alive (restoring what it held before). The
        marks are per instance, not thread-locals: a plug-in's thread-locals are created on a
        thread's first use, and that would allocate on the host's audio thread. */
    struct ThreadMark
    {
        explicit ThreadMark (std::atomic<std::thread::id>& m) noexcept : mark (m), previous (m.exchange (std::this_thread::get_id())) {}
        ~ThreadMark() { mark.store (previous); }
        ThreadMark (const ThreadMark&) = delete;
        ThreadMark& operator= (const ThreadMark&) = delete;

        std::atomic<std::thread::id>& mark;
        const std::thread::id previous;
    };

    static bool isCallingThread (const std::atomic<std::thread::id>& mark) noexcept
    {
        return mark.load() == std::this_thread::get_id();
    }

    /** True while the calling thread applies values that came from the host. */
    bool isApplyingHostValues() const noexcept
    {
        return isCallingThread (hostValuesAudioThread) || isCallingThread (hostValuesMainThread);
    }

    /** The tail at the rate the instrument runs at, in samples. */
    std::uint32_t currentTailSamples() const;

    // Host notices.
    /** Audio thread: tells the host the tail moved, when the processor said so since the last
        block. */
    void tellTailChange();
    void requestParamFlush();
    void postMainThreadTask (MainThreadTask task);

    // AudioProcessorListener: changes the instrument makes by itself (editor, MIDI learn,
    // presets) go to the host as parameter events.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override;
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override;

    clap_plugin plugin {};
    const clap_host* const host;
    const clap_host_params* hostParams = nullptr;
    const clap_host_state* hostState = nullptr;
    const clap_host_gui* hostGui = nullptr;
    const clap_host_tail* hostTail = nullptr;

    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juceLibrary;
    std::unique_ptr<HostEventLoop> eventLoop;
    std::unique_ptr<juce::AudioProcessor> processor;
    std::vector<Param> params;

    // The longest stretch handed to the processor in one call. A host may promise blocks of
    // any size; longer ones are rendered in pieces, so no buffer is sized from its number.
    static constexpr int largestBlock = 8192;

    // Room for the MIDI of one stretch. The processor's own MIDI buffers hold this much
    // without growing, so a stretch never carries more: a full buffer ends the stretch.
    static constexpr int midiCapacityBytes = 4096;

    // Audio state: written on the main thread while inactive, read on the audio thread.
    std::atomic<bool> active { false };
    std::atomic<bool> processing { false };
    std::atomic<bool> resetRequested { false };
    double sampleRate = 48000.0;
    int maxBlock = 512;
    juce::AudioBuffer<float> scratch; // output of a block the host gives no usable buffer for
    juce::MidiBuffer midi;            // the MIDI of one stretch between parameter events
    int midiBytes = 0;
    int midiEnd = 0;             // one past the latest sample of the stretch with MIDI in `midi`
    int messagesOfEventSent = 0; // of an event split across stretches, the messages already sent

    // The note id each held key was started with (-1: none), per channel, so a host can end a
    // note by its id alone. Audio thread; cleared on activation, when the voices are gone.
    static constexpr int noteChannels = 16, noteKeys = 128;
    std::array<std::int32_t, noteChannels * noteKeys> heldNoteIds {};

    TransportPlayHead playHead;

    // The threads applying values that came from the host, which the instrument does not
    // report back: one mark for the audio thread (its events in process or an active flush),
    // one for the main thread (a state it loads, a flush while inactive). A host may load a
    // state while it plays, so each mark is only ever written by its own thread. And the
    // thread inside process or flush, which sends what is pending at the end of the call
    // instead of asking the host for a flush.
    std::atomic<std::thread::id> hostValuesAudioThread {};
    std::atomic<std::thread::id> hostValuesMainThread {};
    std::atomic<std::thread::id> audioCallThread {};

    // Changes the instrument made that the host has not heard yet.
    std::unique_ptr<std::atomic<std::uint8_t>[]> pendingParams;
    std::atomic<bool> anyPendingParams { false };
    std::atomic<std::uint32_t> mainThreadTasks { 0 };

    // The tail the host last asked for, and whether it has moved since (told at the next block).
    mutable std::atomic<std::uint32_t> tailAskedFor { 0 };
    std::atomic<bool> tailMoved { false };

    std::unique_ptr<EditorWindow> editor;

    JUCE_DECLARE_NON_COPYABLE (Plugin)
};

} // namespace vyra::clap
