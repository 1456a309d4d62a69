#include "rack/ModuleKernels.h"

#include "rack/FamilyKernels.h"
#include "rackmodel/ModuleCatalogue.h"
#include "rack/RackVoiceRenderer.h"

namespace vyra::tessarin
{

void silentModule (ModuleContext& c, ModuleState& s) noexcept
{
    // Holds whatever its outputs hold (0 from a cleared state).
    for (int o = 0; o < numModuleOutputs; ++o)
        for (int i = 0; i < c.count; ++i)
            c.out (o)[i] = s.outputs[(size_t) o];
}

ModuleKernel moduleKernelFor (int type) noexcept
{
    switch (type)
    {
        case ModuleType::osc: return oscModule;
        case ModuleType::noise: return noiseModule;
        case ModuleType::sine: return sineModule;
        case ModuleType::keyboard: return keyboardModule;
        case ModuleType::controls: return controlsModule;
        case ModuleType::constant: return constantModule;
        case ModuleType::env: return envModule;
        case ModuleType::filter: return filterModule;
        case ModuleType::vca: return vcaModule;
        case ModuleType::out: return outModule;
        default: break;
    }

    if (auto* kernel = familyModuleKernel (type))
        return kernel;

    return type >= 0 && type < ModuleType::count ? silentModule : nullptr;
}

} // namespace vyra::tessarin
