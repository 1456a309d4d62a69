/*
 * Loads a VST3 bundle's Linux shared object and drives its plug-in through the raw SDK interfaces.
 * Construction goes from module entry to factory, component, controller and audio processor; a
 * failed step sets an error and returns early, and the destructor undoes whatever was reached.
 * Audio, program and state calls then go straight to those held pointers without null checks, so
 * callers need a host that is ready. The editor's view registers its file descriptors and timers
 * with the frame, which calls them back only when the loop is turned.
 */
#include "Vst3RawHost.h"

#include <public.sdk/source/common/memorystream.h>

#include <poll.h>

namespace vst3raw
{

using namespace Steinberg;

namespace
{
// The objects a host hands the plug-in live as long as the host: counting references is all
// their lifetime needs.
#define VST3RAW_REFCOUNT                                 \
 uint32 PLUGIN_API addRef() override { return ++refs; }  \
 uint32 PLUGIN_API release() override { return --refs; } \
 std::atomic<uint32> refs { 1 };

// On a match this adds one reference, which the asker must release. On a mismatch it leaves obj
// untouched, so callers can chain several attempts and write the null themselves at the end.
template <typename Interface, typename Object>
tresult answer (Object* object, const TUID asked, void** obj)
{
    if (FUnknownPrivate::iidEqual (asked, Interface::iid))
    {
        object->addRef();
        *obj = static_cast<Interface*> (object);
        return kResultOk;
    }
    return kNoInterface;
}

class HostApplication final : public Vst::IHostApplication
{
public:
    tresult PLUGIN_API getName (Vst::String128 name) override
    {
        const char* ours = "vyra raw host";
        // The terminator is copied before the break, so the loop stops at index 13 of this
        // 13-character name and never reads past the literal.
        for (int i = 0; i < 128; ++i)
            if ((name[i] = (Vst::TChar) ours[i]) == 0)
                break;
        return kResultOk;
    }

    // Components and controllers are connected directly, so no message ever crosses.
    tresult PLUGIN_API createInstance (TUID, TUID, void** obj) override
    {
        *obj = nullptr;
        return kResultFalse;
    }

    tresult PLUGIN_API queryInterface (const TUID asked, void** obj) override
    {
        if (answer<Vst::IHostApplication> (this, asked, obj) == kResultOk || answer<FUnknown> (this, asked, obj) == kResultOk)
            return kResultOk;
        *obj = nullptr;
        return kNoInterface;
    }
    VST3RAW_REFCOUNT
};

class ComponentHandler final : public Vst::IComponentHandler
{
public:
    // Edits and restart requests are acknowledged and dropped; nothing the plug-in reports here
    // reaches the processor.
    tresult PLUGIN_API beginEdit (Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API performEdit (Vst::ParamID, Vst::ParamValue) override { return kResultOk; }
    tresult PLUGIN_API endEdit (Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API restartComponent (int32) override { return kResultOk; }

    tresult PLUGIN_API queryInterface (const TUID asked, void** obj) override
    {
        if (answer<Vst::IComponentHandler> (this, asked, obj) == kResultOk || answer<FUnknown> (this, asked, obj) == kResultOk)
            return kResultOk;
        *obj = nullptr;
        return kNoInterface;
    }
    VST3RAW_REFCOUNT
};

// Holds its own copy of the events for one process call. It lives on the caller's stack, so a
// plug-in may use the pointer only until process returns.
class EventList final : public Vst::IEventList
{
public:
    explicit EventList (std::vector<Vst::Event> e) : events (std::move (e)) {}

    int32 PLUGIN_API getEventCount() override { return (int32) events.size(); }
    tresult PLUGIN_API getEvent (int32 index, Vst::Event& e) override
    {
        // The index is signed, so negatives are refused before the cast to size_t would turn them
        // into huge values.
        if (index < 0 || index >= (int32) events.size())
            return kInvalidArgument;
        e = events[(size_t) index];
        return kResultOk;
    }
    tresult PLUGIN_API addEvent (Vst::Event& e) override
    {
        events.push_back (e);
        return kResultOk;
    }

    tresult PLUGIN_API queryInterface (const TUID asked, void** obj) override
    {
        if (answer<Vst::IEventList> (this, asked, obj) == kResultOk || answer<FUnknown> (this, asked, obj) == kResultOk)
            return kResultOk;
        *obj = nullptr;
        return kNoInterface;
    }
    VST3RAW_REFCOUNT

private:
    std::vector<Vst::Event> events;
};

// Shared by every Host in the process. Their counts start at 1, and release never deletes, so
// static storage is fine.
HostApplication hostApplication;
ComponentHandler componentHandler;

// The returned pointer carries a reference the caller owns and must release. Null covers both a
// null object and an interface the object does not offer.
template <typename Interface>
Interface* query (FUnknown* object)
{
    void* found = nullptr;
    if (object == nullptr || object->queryInterface (Interface::iid, &found) != kResultOk)
        return nullptr;
    return static_cast<Interface*> (found);
}

// Takes the pointer by reference so the member itself becomes null, which makes a second call
// harmless and lets the destructor run after a partial construction.
template <typename Interface>
void releaseAndClear (Interface*& object)
{
    if (object != nullptr)
        object->release();
    object = nullptr;
}
} // namespace

//==============================================================================
// The window frame the view lives in, and the host's run loop it registers with.
class Host::Frame final : public IPlugFrame,
                          public Linux::IRunLoop
{
public:
    tresult PLUGIN_API resizeView (IPlugView* v, ViewRect* rect) override
    {
        // No window is resized here: the requested size is granted by passing it straight back to
        // the view, whose answer is returned.
        return v != nullptr && rect != nullptr ? v->onSize (rect) : kInvalidArgument;
    }

    tresult PLUGIN_API registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
    {
        const std::lock_guard<std::mutex> hold (lock);
        handlers.push_back ({ handler, fd });
        return kResultOk;
    }

    tresult PLUGIN_API unregisterEventHandler (Linux::IEventHandler* handler) override
    {
        const std::lock_guard<std::mutex> hold (lock);
        // Drops each entry of this handler, since one handler may be registered for several
        // descriptors.
        handlers.erase (std::remove_if (handlers.begin(), handlers.end(), [handler] (const auto& h) { return h.first == handler; }), handlers.end());
        return kResultOk;
    }

    // The interval is ignored: a registered timer fires once per turn, however much time has
    // passed, so the test decides the pace.
    tresult PLUGIN_API registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval) override
    {
        const std::lock_guard<std::mutex> hold (lock);
        timers.push_back (handler);
        return kResultOk;
    }

    tresult PLUGIN_API unregisterTimer (Linux::ITimerHandler* handler) override
    {
        const std::lock_guard<std::mutex> hold (lock);
        timers.erase (std::remove (timers.begin(), timers.end(), handler), timers.end());
        return kResultOk;
    }

    // Works in two phases: it collects the ready handlers and the timers under the lock, then
    // calls them with the lock released. A callback may register or unregister, which would
    // deadlock on this non-recursive mutex if it were still held. Timers added by a callback first
    // run on the next turn, because the lists used here are copies.
    void turn()
    {
        std::vector<std::pair<Linux::IEventHandler*, Linux::FileDescriptor>> ready;
        std::vector<Linux::ITimerHandler*> ticking;
        {
            const std::lock_guard<std::mutex> hold (lock);
            for (const auto& [handler, fd] : handlers)
            {
                pollfd p { fd, POLLIN, 0 };
                // A zero timeout keeps the turn from blocking. A positive result also covers
                // hang-up and error conditions, so those wake the handler too.
                if (::poll (&p, 1, 0) > 0)
                    ready.push_back ({ handler, fd });
            }
            ticking = timers;
        }
        for (const auto& [handler, fd] : ready)
            handler->onFDIsSet (fd);
        for (auto* timer : ticking)
            timer->onTimer();
    }

    tresult PLUGIN_API queryInterface (const TUID asked, void** obj) override
    {
        if (answer<IPlugFrame> (this, asked, obj) == kResultOk || answer<Linux::IRunLoop> (this, asked, obj) == kResultOk)
            return kResultOk;
        // FUnknown is reached through both bases, so a direct cast would be ambiguous. Going
        // through IPlugFrame each time also gives one stable identity pointer.
        if (FUnknownPrivate::iidEqual (asked, FUnknown::iid))
        {
            addRef();
            *obj = static_cast<IPlugFrame*> (this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    VST3RAW_REFCOUNT

private:
    // Guards both lists below, as the plug-in may register from a different thread than the one
    // turning the loop.
    std::mutex lock;
    std::vector<std::pair<Linux::IEventHandler*, Linux::FileDescriptor>> handlers;
    std::vector<Linux::ITimerHandler*> timers;
};

//==============================================================================
Host::Host (const juce::File& bundle) : frame (std::make_unique<Frame>()), left (512), right (512)
{
    // For a bundle named Synth.vst3 this gives Synth.vst3/Contents/x86_64-linux/Synth.so.
    const auto so = bundle.getChildFile ("Contents/x86_64-linux").getChildFile (bundle.getFileNameWithoutExtension() + ".so");
    if (! library.open (so.getFullPathName()))
    {
        error = "cannot open " + so.getFullPathName();
        return;
    }

    using EntryFn = bool (*) (void*);
    using FactoryFn = IPluginFactory* (*) ();
    auto entry = (EntryFn) library.getFunction ("ModuleEntry");
    auto getFactory = (FactoryFn) library.getFunction ("GetPluginFactory");
    // The order of the tests matters: the module's entry must succeed before the factory is asked
    // for, and short-circuiting guarantees it.
    if (entry == nullptr || getFactory == nullptr || ! entry (library.getNativeHandle()) || (factory = getFactory()) == nullptr)
    {
        error = "no module entry or factory";
        return;
    }

    // The audio component is the factory's first class of its category, as a scanner finds it.
    TUID componentId {};
    bool found = false;
    for (int32 i = 0; i < factory->countClasses() && ! found; ++i)
    {
        PClassInfo info;
        if (factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
        {
            std::memcpy (componentId, info.cid, sizeof (TUID));
            found = true;
        }
    }
    void* made = nullptr;
    if (! found || factory->createInstance (componentId, Vst::IComponent::iid, &made) != kResultOk)
    {
        error = "no audio component";
        return;
    }
    component = static_cast<Vst::IComponent*> (made);
    component->initialize (&hostApplication);

    TUID controllerId {};
    made = nullptr;
    if (component->getControllerClassId (controllerId) != kResultOk || factory->createInstance (controllerId, Vst::IEditController::iid, &made) != kResultOk)
    {
        error = "no edit controller";
        return;
    }
    auto* editController = static_cast<Vst::IEditController*> (made);
    editController->initialize (&hostApplication);
    editController->setComponentHandler (&componentHandler);

    componentPoint = query<Vst::IConnectionPoint> (component);
    controllerPoint = query<Vst::IConnectionPoint> (editController);
    // Both sides must offer a connection point; otherwise neither is connected, and the destructor
    // tests the same condition.
    if (componentPoint != nullptr && controllerPoint != nullptr)
    {
        componentPoint->connect (controllerPoint);
        controllerPoint->connect (componentPoint);
    }

    // If several parameters carry the program-change flag, the last one wins. A step count of 127
    // means 128 programs; with no such parameter the count stays 0.
    for (int32 i = 0; i < editController->getParameterCount(); ++i)
    {
        Vst::ParameterInfo info {};
        if (editController->getParameterInfo (i, info) == kResultOk && (info.flags & Vst::ParameterInfo::kIsProgramChange) != 0)
        {
            programParam = info.id;
            programCount = info.stepCount + 1;
        }
    }

    auto* audio = query<Vst::IAudioProcessor> (component);
    if (audio == nullptr)
    {
        editController->release();
        error = "no audio processor";
        return;
    }

    // Setup and bus activation come before setActive, and setActive before setProcessing, as VST3
    // requires. The 512 here must match the size of the left and right buffers.
    Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, 512, 48000.0 };
    audio->setupProcessing (setup);
    component->activateBus (Vst::kAudio, Vst::kOutput, 0, true);
    component->activateBus (Vst::kEvent, Vst::kInput, 0, true);
    component->setActive (true);
    audio->setProcessing (true);

    // Stored only after the whole sequence, so ready() stays false when a step above returned
    // early.
    controller = editController;
    processor = audio;
}

Host::~Host()
{
    // The view goes first, while its controller and the frame it registered with still exist.
    releaseView();
    if (processor != nullptr)
    {
        // Reverses the constructor: processing stops before the component is deactivated.
        processor->setProcessing (false);
        component->setActive (false);
    }
    if (componentPoint != nullptr && controllerPoint != nullptr)
    {
        componentPoint->disconnect (controllerPoint);
        controllerPoint->disconnect (componentPoint);
    }
    releaseAndClear (componentPoint);
    releaseAndClear (controllerPoint);
    releaseAndClear (processor);
    if (controller != nullptr)
        controller->terminate();
    releaseAndClear (controller);
    if (component != nullptr)
        component->terminate();
    releaseAndClear (component);
    releaseAndClear (factory);
    // Runs after the releases above, because those still execute code in the module. The library
    // member closes it later, when the members are destroyed.
    if (auto exitFn = (bool (*)()) library.getFunction ("ModuleExit"))
        exitFn();
}

//==============================================================================
float Host::playBlock (int samples, const std::vector<Vst::Event>& events)
{
    // Requests are clamped to 0 to 512, so 600 plays 512 samples and a negative count plays none.
    samples = juce::jlimit (0, (int) left.size(), samples);
    // Clearing the whole buffers keeps the previous block from counting towards the peak if the
    // plug-in writes nothing.
    std::fill (left.begin(), left.end(), 0.0f);
    std::fill (right.begin(), right.end(), 0.0f);
    float* channels[] { left.data(), right.data() };
    Vst::AudioBusBuffers output {};
    output.numChannels = 2;
    output.channelBuffers32 = channels;
    EventList list (events);

    Vst::ProcessData data {};
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = samples;
    data.numOutputs = 1;
    data.outputs = &output;
    data.inputEvents = &list;
    processor->process (data);

    float peak = 0.0f;
    // The peak is the largest absolute sample of either channel: -0.8 on the left and 0.5 on the
    // right give 0.8.
    for (int i = 0; i < samples; ++i)
        peak = std::max ({ peak, std::abs (left[(size_t) i]), std::abs (right[(size_t) i]) });
    return peak;
}

tresult Host::flush (const std::vector<Vst::Event>& events)
{
    // The sample and bus counts keep their defaults of zero, so the plug-in gets events but no
    // buffers to write to.
    EventList list (events);
    Vst::ProcessData data {};
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.inputEvents = &list;
    return processor->process (data);
}

Vst::Event Host::noteOn (int pitch, float velocity)
{
    // Zero initialisation leaves the bus index and sample offset at 0, so the note falls on the
    // block's first sample.
    Vst::Event e {};
    e.type = Vst::Event::kNoteOnEvent;
    e.noteOn.channel = 0;
    e.noteOn.pitch = (int16) pitch;
    e.noteOn.velocity = velocity;
    // A note ID of -1 means none is given, so noteOff is matched by channel and pitch.
    e.noteOn.noteId = -1;
    return e;
}

Vst::Event Host::noteOff (int pitch)
{
    Vst::Event e {};
    e.type = Vst::Event::kNoteOffEvent;
    e.noteOff.channel = 0;
    e.noteOff.pitch = (int16) pitch;
    e.noteOff.noteId = -1;
    return e;
}

//==============================================================================
bool Host::selectProgram (int index)
{
    // Fewer than two programs leaves nothing to choose, and one would make the divisor below zero.
    if (programCount < 2)
        return false;
    // Spreads the indices over 0 to 1: index 3 of 5 programs becomes 3 / 4 = 0.75.
    return controller->setParamNormalized (programParam, (double) index / (double) (programCount - 1)) == kResultOk;
}

juce::MemoryBlock Host::saveState()
{
    auto* stream = new MemoryStream();
    juce::MemoryBlock block;
    // The bytes are copied before the stream is released, which frees its memory. A failed
    // getState gives an empty block.
    if (component->getState (stream) == kResultOk)
        block.append (stream->getData(), (size_t) stream->getSize());
    stream->release();
    return block;
}

bool Host::restoreState (const juce::MemoryBlock& state)
{
    // The stream wraps the caller's bytes without copying them, so the block must outlive it; the
    // const_cast is there only because the constructor takes a non-const pointer.
    auto* stream = new MemoryStream (const_cast<void*> (state.getData()), (TSize) state.getSize());
    const bool ok = component->setState (stream) == kResultOk;
    // The controller reads the same bytes (what it answers is its own business).
    int64 start = 0;
    // The component's read moved the stream's position, so without this rewind the controller
    // would start where the component stopped.
    stream->seek (0, IBStream::kIBSeekSet, &start);
    controller->setComponentState (stream);
    stream->release();
    return ok;
}

//==============================================================================
bool Host::attachView (unsigned long parentWindow)
{
    // A view kept after removeView is attached again rather than created anew.
    if (view == nullptr)
        view = controller->createView (Vst::ViewType::kEditor);
    if (view == nullptr || view->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID) != kResultTrue)
        return false;
    // The frame must be set before attached(), since the plug-in finds the run loop by querying
    // the frame.
    view->setFrame (frame.get());
    viewAttached = view->attached ((void*) parentWindow, kPlatformTypeX11EmbedWindowID) == kResultOk;
    return viewAttached;
}

void Host::removeView()
{
    // The flag ensures removed() is sent once per successful attach, so repeated calls do nothing.
    if (view != nullptr && viewAttached)
        view->removed();
    viewAttached = false;
}

void Host::releaseView()
{
    removeView();
    if (view != nullptr)
    {
        // The view is told to forget the frame before the host gives up its reference, in case the
        // plug-in holds others.
        view->setFrame (nullptr);
        view->release();
    }
    view = nullptr;
}

void Host::turnLoop()
{
    frame->turn();
}

} // namespace vst3raw
