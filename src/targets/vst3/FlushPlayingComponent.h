#pragma once
// The VST3 audio component a host sees: JUCE's, behind a thin front that plays a host's flush.
//
// A host may call process with no samples and neither inputs nor outputs (VST3's flush) and put
// notes in it. JUCE 7's wrapper takes every such call for a parameter flush: it converts the
// notes, never hands them to the processor, and drops them at the next call, so a note-on there
// never sounded and a note-off there left its chord sounding for good. This front hands such a
// call on with one output bus of no samples, which the wrapper plays like any other call: the
// processor keeps the notes for the next block's first sample. Everything else goes straight
// through to JUCE's component, and any interface but these two is JUCE's own object.
//
// Threads: as the interfaces say (process on the audio thread, the rest on the host's).

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <array>
#include <atomic>

namespace vyra::vst3
{

class FlushPlayingComponent final : public Steinberg::Vst::IComponent,
                                    public Steinberg::Vst::IAudioProcessor
{
public:
    /** Takes over one reference to each of JUCE's interfaces of one component. */
    FlushPlayingComponent (Steinberg::Vst::IComponent* component, Steinberg::Vst::IAudioProcessor* audio);

    /** Whether `data` is a flush carrying notes: no samples, no buses, events. */
    static bool isFlushWithEvents (const Steinberg::Vst::ProcessData& data);

    // FUnknown
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID asked, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    // IPluginBase and IComponent
    Steinberg::tresult PLUGIN_API initialize (Steinberg::FUnknown* context) override;
    Steinberg::tresult PLUGIN_API terminate() override;
    Steinberg::tresult PLUGIN_API getControllerClassId (Steinberg::TUID classId) override;
    Steinberg::tresult PLUGIN_API setIoMode (Steinberg::Vst::IoMode mode) override;
    Steinberg::int32 PLUGIN_API getBusCount (Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir) override;
    Steinberg::tresult PLUGIN_API getBusInfo (Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir,
                                              Steinberg::int32 index, Steinberg::Vst::BusInfo& bus) override;
    Steinberg::tresult PLUGIN_API getRoutingInfo (Steinberg::Vst::RoutingInfo& in, Steinberg::Vst::RoutingInfo& out) override;
    Steinberg::tresult PLUGIN_API activateBus (Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir,
                                               Steinberg::int32 index, Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API setActive (Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API setState (Steinberg::IBStream* state) override;
    Steinberg::tresult PLUGIN_API getState (Steinberg::IBStream* state) override;

    // IAudioProcessor
    Steinberg::tresult PLUGIN_API setBusArrangements (Steinberg::Vst::SpeakerArrangement* inputs, Steinberg::int32 numIns,
                                                      Steinberg::Vst::SpeakerArrangement* outputs, Steinberg::int32 numOuts) override;
    Steinberg::tresult PLUGIN_API getBusArrangement (Steinberg::Vst::BusDirection dir, Steinberg::int32 index,
                                                     Steinberg::Vst::SpeakerArrangement& arrangement) override;
    Steinberg::tresult PLUGIN_API canProcessSampleSize (Steinberg::int32 symbolicSampleSize) override;
    Steinberg::uint32 PLUGIN_API getLatencySamples() override;
    Steinberg::tresult PLUGIN_API setupProcessing (Steinberg::Vst::ProcessSetup& setup) override;
    Steinberg::tresult PLUGIN_API setProcessing (Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API process (Steinberg::Vst::ProcessData& data) override;
    Steinberg::uint32 PLUGIN_API getTailSamples() override;

private:
    ~FlushPlayingComponent();

    /** Reads the output bus's channel count again (host's thread; never on the audio thread). */
    void readOutputChannels();

    Steinberg::Vst::IComponent* const component;
    Steinberg::Vst::IAudioProcessor* const audio;
    std::atomic<Steinberg::uint32> references { 1 };
    std::atomic<Steinberg::int32> outputChannels { 2 };

    // The channels of a bus of no samples: never read or written, but never null.
    static constexpr int maxChannels = 32;
    std::array<float, 1> noFloat {};
    std::array<double, 1> noDouble {};
    std::array<float*, maxChannels> floatChannels {};
    std::array<double*, maxChannels> doubleChannels {};
};

} // namespace vyra::vst3
