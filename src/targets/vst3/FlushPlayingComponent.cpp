/*
 * Wraps one JUCE component and forwards nearly every VST3 call to it through two interface
 * pointers. The exception is process, which rewrites a call that has events but no samples and no
 * buses so that it carries one empty output bus. That bus needs a channel count, so
 * setBusArrangements, setupProcessing and setActive forward first and then refresh an atomic
 * count, which process loads. The object counts its own references and gives back both of JUCE's
 * when the last one goes.
 */
#include "targets/vst3/FlushPlayingComponent.h"

#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/vstspeaker.h>

#include <algorithm>

namespace vyra::vst3
{

using namespace Steinberg;

// Every slot of both pointer arrays gets the address of one dummy sample inside this object, so
// any channel count from 0 to 32 finds a non-null pointer. The addresses hold only while the
// object stays where it is; its atomic members already rule out copying.
FlushPlayingComponent::FlushPlayingComponent (Vst::IComponent* c, Vst::IAudioProcessor* a) : component (c), audio (a)
{
    floatChannels.fill (noFloat.data());
    doubleChannels.fill (noDouble.data());
}

// Each pointer came with a reference of its own, so each is released once, even though both lead
// to the same component.
FlushPlayingComponent::~FlushPlayingComponent()
{
    audio->release();
    component->release();
}

// The null check must come before getEventCount. A flush with only parameter changes returns
// false, as does a call with samples or any bus, and process then passes it on untouched.
bool FlushPlayingComponent::isFlushWithEvents (const Vst::ProcessData& data)
{
    return data.numSamples == 0 && data.numInputs == 0 && data.numOutputs == 0 && data.inputEvents != nullptr
           && data.inputEvents->getEventCount() > 0;
}

//==============================================================================
tresult PLUGIN_API FlushPlayingComponent::queryInterface (const TUID asked, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;

    // Both base interfaces derive from FUnknown, so a plain conversion would be ambiguous. The
    // IComponent side answers for FUnknown, which keeps that pointer the same on every query.
    if (FUnknownPrivate::iidEqual (asked, FUnknown::iid) || FUnknownPrivate::iidEqual (asked, IPluginBase::iid)
        || FUnknownPrivate::iidEqual (asked, Vst::IComponent::iid))
    {
        addRef();
        *obj = static_cast<Vst::IComponent*> (this);
        return kResultOk;
    }
    if (FUnknownPrivate::iidEqual (asked, Vst::IAudioProcessor::iid))
    {
        addRef();
        *obj = static_cast<Vst::IAudioProcessor*> (this);
        return kResultOk;
    }
    // Connection point, unit info, context requirements, and JUCE's own private interfaces.
    return component->queryInterface (asked, obj);
}

uint32 PLUGIN_API FlushPlayingComponent::addRef()
{
    return ++references;
}

uint32 PLUGIN_API FlushPlayingComponent::release()
{
    // The new count is kept in a local because no member may be read once the object has deleted
    // itself.
    const auto left = --references;
    if (left == 0)
        delete this;
    return left;
}

//==============================================================================
tresult PLUGIN_API FlushPlayingComponent::initialize (FUnknown* context) { return component->initialize (context); }
tresult PLUGIN_API FlushPlayingComponent::terminate() { return component->terminate(); }
tresult PLUGIN_API FlushPlayingComponent::getControllerClassId (TUID classId) { return component->getControllerClassId (classId); }
tresult PLUGIN_API FlushPlayingComponent::setIoMode (Vst::IoMode mode) { return component->setIoMode (mode); }

int32 PLUGIN_API FlushPlayingComponent::getBusCount (Vst::MediaType type, Vst::BusDirection dir)
{
    return component->getBusCount (type, dir);
}

tresult PLUGIN_API FlushPlayingComponent::getBusInfo (Vst::MediaType type, Vst::BusDirection dir, int32 index, Vst::BusInfo& bus)
{
    return component->getBusInfo (type, dir, index, bus);
}

tresult PLUGIN_API FlushPlayingComponent::getRoutingInfo (Vst::RoutingInfo& in, Vst::RoutingInfo& out)
{
    return component->getRoutingInfo (in, out);
}

tresult PLUGIN_API FlushPlayingComponent::activateBus (Vst::MediaType type, Vst::BusDirection dir, int32 index, TBool state)
{
    return component->activateBus (type, dir, index, state);
}

tresult PLUGIN_API FlushPlayingComponent::setActive (TBool state)
{
    // JUCE's component acts first, so the count read next reflects the layout after the call, and
    // the host still gets JUCE's result.
    const auto result = component->setActive (state);
    readOutputChannels();
    return result;
}

tresult PLUGIN_API FlushPlayingComponent::setState (IBStream* state) { return component->setState (state); }
tresult PLUGIN_API FlushPlayingComponent::getState (IBStream* state) { return component->getState (state); }

//==============================================================================
tresult PLUGIN_API FlushPlayingComponent::setBusArrangements (Vst::SpeakerArrangement* inputs, int32 numIns,
                                                              Vst::SpeakerArrangement* outputs, int32 numOuts)
{
    const auto result = audio->setBusArrangements (inputs, numIns, outputs, numOuts);
    readOutputChannels();
    return result;
}

tresult PLUGIN_API FlushPlayingComponent::getBusArrangement (Vst::BusDirection dir, int32 index, Vst::SpeakerArrangement& arrangement)
{
    return audio->getBusArrangement (dir, index, arrangement);
}

tresult PLUGIN_API FlushPlayingComponent::canProcessSampleSize (int32 symbolicSampleSize)
{
    return audio->canProcessSampleSize (symbolicSampleSize);
}

uint32 PLUGIN_API FlushPlayingComponent::getLatencySamples() { return audio->getLatencySamples(); }
tresult PLUGIN_API FlushPlayingComponent::setProcessing (TBool state) { return audio->setProcessing (state); }
uint32 PLUGIN_API FlushPlayingComponent::getTailSamples() { return audio->getTailSamples(); }

tresult PLUGIN_API FlushPlayingComponent::setupProcessing (Vst::ProcessSetup& setup)
{
    const auto result = audio->setupProcessing (setup);
    readOutputChannels();
    return result;
}

// If the arrangement can't be read, the last count stays, which is 2 at the start. Otherwise it is
// clamped to the size of the pointer arrays: 6 speakers give 6, and 40 would give 32.
void FlushPlayingComponent::readOutputChannels()
{
    Vst::SpeakerArrangement arrangement = 0;
    if (audio->getBusArrangement (Vst::kOutput, 0, arrangement) == kResultOk)
        outputChannels = std::clamp (Vst::SpeakerArr::getChannelCount (arrangement), 0, maxChannels);
}

tresult PLUGIN_API FlushPlayingComponent::process (Vst::ProcessData& data)
{
    if (! isFlushWithEvents (data))
        return audio->process (data);

    // The same call with one output bus of no samples: the wrapper then plays it.
    Vst::AudioBusBuffers silent {};
    // Loaded from the atomic because the layout calls may store a new count from another thread.
    silent.numChannels = outputChannels.load();
    if (data.symbolicSampleSize == Vst::kSample64)
        silent.channelBuffers64 = doubleChannels.data();
    else
        silent.channelBuffers32 = floatChannels.data();

    // The copy is shallow: event and parameter pointers still lead to the host's own objects, and
    // the host's struct keeps its zero outputs. The bus lives on this stack frame, so it is valid
    // only until the call below returns.
    auto played = data;
    played.numOutputs = 1;
    played.outputs = &silent;
    return audio->process (played);
}

} // namespace vyra::vst3
