#pragma once
// A VST3 host of our own at the level of the interfaces, for what a host built on JUCE's hosting
// never does: calls from threads of the host's choosing while the editor's view is attached (the
// plug-in's message thread is then the host's UI thread, turned only by this host's run loop), a
// view kept after removed(), and process calls of no samples with no buses (a flush). It loads
// the bundle's shared object, makes the component and the controller, connects them directly and
// drives them as a DAW does. The run loop is turned only when a test calls turnLoop().

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <juce_core/juce_core.h>

#include <atomic>
#include <map>
#include <mutex>
#include <vector>

namespace vst3raw
{

/** The host's side of a VST3 instrument, from the bundle's shared object to its editor's view. */
class Host
{
public:
    /** Loads `bundle` (the .vst3 folder), makes and connects the component and the controller,
        and readies audio at 48 kHz in blocks of up to 512 samples. */
    explicit Host (const juce::File& bundle);
    ~Host();

    /** Everything above worked. */
    bool ready() const noexcept { return processor != nullptr && controller != nullptr; }
    juce::String error;

    //==============================================================================
    // Audio (the caller's thread plays the audio thread).

    /** One block of `samples` stereo samples carrying `events`; the output's peak. */
    float playBlock (int samples, const std::vector<Steinberg::Vst::Event>& events = {});
    /** A process call of no samples with no inputs and no outputs, carrying `events`: a flush. */
    Steinberg::tresult flush (const std::vector<Steinberg::Vst::Event>& events);

    static Steinberg::Vst::Event noteOn (int pitch, float velocity = 0.85f);
    static Steinberg::Vst::Event noteOff (int pitch);

    //==============================================================================
    // Programs and state, as the host's calls.

    /** Selects program `index` through the controller's program parameter, as a host does. */
    bool selectProgram (int index);
    /** The component's state, as a host saves it. */
    juce::MemoryBlock saveState();
    /** Restores a state into the component and then the controller, as a host does; true when
        the component took it. */
    bool restoreState (const juce::MemoryBlock& state);

    //==============================================================================
    // The editor's view in an X11 window of the host's.

    /** Makes the view and attaches it to `parentWindow`; the plug-in's message thread is then
        the calling thread. */
    bool attachView (unsigned long parentWindow);
    /** Tells the view it was removed, keeping it (as some hosts do). */
    void removeView();
    /** Releases the view. */
    void releaseView();

    /** Runs what the plug-in registered with the host's run loop: its ready file descriptors
        and its timers, once. */
    void turnLoop();

    class Frame;

private:
    juce::DynamicLibrary library;
    Steinberg::IPluginFactory* factory = nullptr;
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    Steinberg::Vst::IConnectionPoint* componentPoint = nullptr;
    Steinberg::Vst::IConnectionPoint* controllerPoint = nullptr;
    Steinberg::IPlugView* view = nullptr;
    bool viewAttached = false;
    Steinberg::Vst::ParamID programParam = 0;
    int programCount = 0;
    std::unique_ptr<Frame> frame;
    std::vector<float> left, right;
};

} // namespace vst3raw
