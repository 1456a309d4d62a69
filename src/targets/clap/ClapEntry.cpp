// What a CLAP host reads first: `clap_entry`, the library's one exported symbol, and through it
// the plug-in factory with its single instrument. The identity matches the VST3's (name,
// vendor, version) under a reverse-DNS id of its own; a request for any other id creates
// nothing. The entry's calls come from the host's main thread.
#include "targets/clap/ClapPlugin.h"

#include <mutex>

namespace vyra::clap
{

namespace
{
constexpr const char* features[] { "instrument", "synthesizer", "stereo", nullptr };

const clap_plugin_descriptor pluginDescriptor {
    clapVersion,
    VYRA_CLAP_ID,
    JucePlugin_Name,
    JucePlugin_Manufacturer,
    "",
    "",
    "",
    VYRA_CLAP_VERSION,
    JucePlugin_Desc,
    features,
};

// init and deinit pair up; a host that calls init again only adds a count.
std::mutex entryLock;
int entryCount = 0;

bool entryInit (const char*)
{
    const std::lock_guard<std::mutex> lock (entryLock);
    ++entryCount;
    return true;
}

void entryDeinit()
{
    const std::lock_guard<std::mutex> lock (entryLock);
    entryCount = juce::jmax (0, entryCount - 1);
}

const clap_plugin_factory factory {
    [] (const clap_plugin_factory*) -> std::uint32_t { return 1; },
    [] (const clap_plugin_factory*, std::uint32_t index) -> const clap_plugin_descriptor* {
        return index == 0 ? &pluginDescriptor : nullptr;
    },
    [] (const clap_plugin_factory*, const clap_host* host, const char* id) -> const clap_plugin* {
        if (host == nullptr || ! clapVersionIsCompatible (host->clap_version) || ! sameId (id, pluginDescriptor.id))
            return nullptr;
        return (new Plugin (host))->clapPlugin();
    },
};

const void* entryGetFactory (const char* id)
{
    return sameId (id, clapPluginFactoryId) ? &factory : nullptr;
}
} // namespace

const clap_plugin_descriptor& Plugin::descriptor() noexcept
{
    return pluginDescriptor;
}

} // namespace vyra::clap

extern "C" __attribute__ ((visibility ("default"))) const vyra::clap::clap_plugin_entry clap_entry {
    vyra::clap::clapVersion,
    vyra::clap::entryInit,
    vyra::clap::entryDeinit,
    vyra::clap::entryGetFactory,
};
