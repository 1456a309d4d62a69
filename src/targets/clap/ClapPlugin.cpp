// A CLAP instance's life: creating the processor, activation, the small extensions (latency,
// tail, render mode, message loop) and the notices the host is owed.
#include "targets/clap/ClapPlugin.h"

#include "targets/clap/ClapEditorWindow.h"
#include "targets/clap/ClapEventLoop.h"

#include <cmath>
#include <limits>

namespace vyra::clap
{

Plugin::Plugin (const clap_host* hostIn) : host (hostIn)
{
    plugin = pluginCalls;
    plugin.desc = &descriptor();
    plugin.plugin_data = this;
}

Plugin::~Plugin()
{
    if (processor == nullptr)
        return;

    const juce::MessageManagerLock lock;
    editor.reset();
    processor->removeListener (this);
    if (active.load())
        processor->releaseResources();
    processor.reset();
}

Plugin* Plugin::from (const clap_plugin* p) noexcept
{
    return p != nullptr ? static_cast<Plugin*> (p->plugin_data) : nullptr;
}

bool Plugin::init()
{
    if (processor != nullptr || host == nullptr)
        return processor != nullptr;

    if (host->get_extension != nullptr)
    {
        hostParams = static_cast<const clap_host_params*> (host->get_extension (host, clapExtParams));
        hostState = static_cast<const clap_host_state*> (host->get_extension (host, clapExtState));
        hostGui = static_cast<const clap_host_gui*> (host->get_extension (host, clapExtGui));
        hostTail = static_cast<const clap_host_tail*> (host->get_extension (host, clapExtTail));
    }

    juceLibrary = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    eventLoop = std::make_unique<HostEventLoop> (host);

    const juce::MessageManagerLock lock;

    // The processor comes from the one function every format calls (CreateProcessor.cpp). The
    // wrapper type stays undefined: the processor only asks whether it runs standalone.
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Undefined;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    processor.reset (createPluginFilter());
    if (processor == nullptr)
        return false;

    processor->setPlayHead (&playHead);
    buildParams();
    processor->addListener (this);
    return true;
}

bool Plugin::activate (double rate, std::uint32_t, std::uint32_t maxFrames)
{
    if (processor == nullptr || active.load() || ! std::isfinite (rate) || rate <= 0.0 || maxFrames == 0)
        return false;

    sampleRate = rate;
    maxBlock = (int) juce::jmin (maxFrames, (std::uint32_t) largestBlock);
    scratch.setSize (2, maxBlock);
    midi.ensureSize ((size_t) midiCapacityBytes);

    {
        const juce::MessageManagerLock lock;
        processor->setRateAndBufferSizeDetails (sampleRate, maxBlock);
        processor->prepareToPlay (sampleRate, maxBlock);
    }

    heldNoteIds.fill (-1);
    resetRequested = false;
    active = true;
    return true;
}

void Plugin::deactivate()
{
    if (processor == nullptr || ! active.exchange (false))
        return;

    processing = false;
    const juce::MessageManagerLock lock;
    processor->releaseResources();
}

bool Plugin::startProcessing()
{
    if (! active.load())
        return false;
    processing = true;
    return true;
}

void Plugin::stopProcessing()
{
    processing = false;
}

void Plugin::reset()
{
    // The voices end at the start of the next block (all sound off on every channel).
    if (active.load())
        resetRequested = true;
}

std::uint32_t Plugin::latencySamples() const
{
    return processor != nullptr ? (std::uint32_t) juce::jmax (0, processor->getLatencySamples()) : 0;
}

std::uint32_t Plugin::currentTailSamples() const
{
    if (processor == nullptr)
        return 0;

    const double samples = processor->getTailLengthSeconds() * sampleRate;
    if (! std::isfinite (samples) || samples >= (double) std::numeric_limits<std::uint32_t>::max())
        return std::numeric_limits<std::uint32_t>::max();
    return samples > 0.0 ? (std::uint32_t) std::ceil (samples) : 0;
}

std::uint32_t Plugin::tailSamples() const
{
    const auto tail = currentTailSamples();
    tailAskedFor.store (tail);
    return tail;
}

void Plugin::tellTailChange()
{
    if (tailMoved.load (std::memory_order_relaxed) && tailMoved.exchange (false) && hostTail != nullptr
        && hostTail->changed != nullptr)
        hostTail->changed (host);
}

bool Plugin::setRenderMode (std::int32_t mode)
{
    if (processor == nullptr || (mode != clapRenderRealtime && mode != clapRenderOffline))
        return false;
    processor->setNonRealtime (mode == clapRenderOffline);
    return true;
}

void Plugin::onTimer (clap_id timerId)
{
    if (eventLoop != nullptr)
        eventLoop->onTimer (timerId);
}

void Plugin::onFd (int fd)
{
    if (eventLoop != nullptr)
        eventLoop->onFd (fd);
}

//==============================================================================
// Notices for the host

void Plugin::requestParamFlush()
{
    // Inside process or flush the pending changes go out at the end of the call anyway.
    if (! isCallingThread (audioCallThread) && hostParams != nullptr && hostParams->request_flush != nullptr)
        hostParams->request_flush (host);
}

void Plugin::postMainThreadTask (MainThreadTask task)
{
    // Any thread may ask for the callback, the audio thread included.
    mainThreadTasks.fetch_or (task);
    if (host->request_callback != nullptr)
        host->request_callback (host);
}

void Plugin::onMainThread()
{
    const auto tasks = mainThreadTasks.exchange (0);

    if ((tasks & taskRescanInfo) != 0 && hostParams != nullptr && hostParams->rescan != nullptr)
        hostParams->rescan (host, clapParamRescanText | clapParamRescanInfo);

    if ((tasks & taskMarkDirty) != 0 && hostState != nullptr && hostState->mark_dirty != nullptr)
        hostState->mark_dirty (host);
}

void Plugin::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float)
{
    noteParameterChange (index, pendingValue);
}

void Plugin::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
{
    noteParameterChange (index, pendingBegin);
}

void Plugin::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
{
    noteParameterChange (index, pendingEnd);
}

void Plugin::audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details)
{
    // The processor's notice of a new tail carries no flag (the framework has none for it): a
    // tail other than the one the host last asked for is told at the next block, as CLAP wants
    // it told from the audio thread. A tail moved by values the host set is news to it too.
    if (currentTailSamples() != tailAskedFor.load())
        tailMoved = true;

    if (isApplyingHostValues())
        return;

    if (details.parameterInfoChanged)
        postMainThreadTask (taskRescanInfo);
    if (details.nonParameterStateChanged)
        postMainThreadTask (taskMarkDirty);
    if (details.latencyChanged && host->request_restart != nullptr)
        host->request_restart (host);
}

} // namespace vyra::clap
