#include "rack/RackProgram.h"

#include "rackmodel/ModuleCatalogue.h"
#include "rack/ModuleKernels.h"

#include <algorithm>

namespace vyra::tessarin
{

void compileLayer (const Patch& patch, const std::vector<MorphLink>& morphLinks, int wind, LayerProgram& layer)
{
    const int m = (int) std::min (patch.modules.size(), (size_t) maxModulesPerPatch);

    // The lowest index among the first m modules with this id, or -1.
    const auto indexOf = [&patch, m] (int32_t id) {
        for (int i = 0; i < m; ++i)
            if (patch.modules[(size_t) i].id == id)
                return i;

        return -1;
    };

    // Ordering edges: every cable between two different found modules, muted or not.
    std::array<std::vector<int>, maxModulesPerPatch> successors;
    std::array<int, maxModulesPerPatch> inDegree {};

    for (const auto& cable : patch.cables)
    {
        const int from = indexOf (cable.fromModule);
        const int to = indexOf (cable.toModule);

        if (from >= 0 && to >= 0 && from != to)
        {
            successors[(size_t) from].push_back (to);
            ++inDegree[(size_t) to];
        }
    }

    // Play order: the lowest free module, or the lowest unplaced one when a cycle leaves none free.
    std::array<int, maxModulesPerPatch> order {};
    std::array<int, maxModulesPerPatch> positionOf {};
    std::array<bool, maxModulesPerPatch> placed {};

    for (int k = 0; k < m; ++k)
    {
        int next = -1;

        for (int i = 0; i < m && next < 0; ++i)
            if (! placed[(size_t) i] && inDegree[(size_t) i] == 0)
                next = i;

        for (int i = 0; i < m && next < 0; ++i)
            if (! placed[(size_t) i])
                next = i;

        order[(size_t) k] = next;
        positionOf[(size_t) next] = k;
        placed[(size_t) next] = true;

        for (int s : successors[(size_t) next])
            --inDegree[(size_t) s];
    }

    int delaySteps = 0;

    for (int k = 0; k < m; ++k)
    {
        const auto& module = patch.modules[(size_t) order[(size_t) k]];
        auto& step = layer.steps[(size_t) k];

        step.type = module.type;
        step.role = module.role;
        step.moduleId = module.id;
        step.values = module.values;
        step.kernel = moduleKernelFor (module.type);

        if (module.type == ModuleType::out && layer.outStep < 0)
            layer.outStep = k;

        if (module.type == ModuleType::env || module.type == ModuleType::ad)
            layer.hasEnvelope = true;

        if (module.type == ModuleType::comb || module.type == ModuleType::delay)
        {
            step.delaySlot = delaySteps < 2 ? delaySteps : -1;
            ++delaySteps;
        }

        const int inputs = moduleCatalogue (module.type).inputCount;

        for (int port = 0; port < inputs && port < numModuleInputs; ++port)
        {
            step.firstLink[(size_t) port] = (int32_t) layer.links.size();

            for (const auto& cable : patch.cables)
            {
                if (cable.toModule != module.id || cable.toPort != port || cable.muted)
                    continue;

                const int source = indexOf (cable.fromModule);

                if (source < 0)
                    continue;

                const auto outputs = (uint32_t) moduleCatalogue (patch.modules[(size_t) source].type).outputCount;

                if ((uint32_t) cable.fromPort >= outputs)
                    continue;

                layer.links.push_back ({ positionOf[(size_t) source], cable.fromPort, cable.amount, cable.front });

                if (cable.front < 0)
                    step.cableFed[(size_t) port] = true;
            }

            step.linkCount[(size_t) port] = (int32_t) layer.links.size() - step.firstLink[(size_t) port];
        }
    }

    // Block running gives the same result as sample-by-sample running unless a link reads a step
    // that has not run yet in this sample, or two steps draw from the voice's generator in turn.
    int noiseSteps = 0;

    for (int k = 0; k < m; ++k)
    {
        const auto& step = layer.steps[(size_t) k];
        noiseSteps += step.type == ModuleType::noise ? 1 : 0;

        for (int port = 0; port < numModuleInputs; ++port)
        {
            for (int l = 0; l < step.linkCount[(size_t) port]; ++l)
            {
                const auto& link = layer.links[(size_t) (step.firstLink[(size_t) port] + l)];
                layer.steps[(size_t) link.sourceStep].readOutputs |= 1u << link.sourceOutput;

                if (link.sourceStep >= k)
                    layer.runsInBlocks = false;
            }
        }
    }

    if (layer.outStep >= 0)
        layer.steps[(size_t) layer.outStep].readOutputs |= 0x7u; // L, R and PAN go to the mix

    if (noiseSteps > 1)
        layer.runsInBlocks = false;

    // Morph bindings: only groups the eight MORPH sources can feed reach the audio thread.
    for (const auto& link : morphLinks)
    {
        if (link.wind != wind || link.group < 0 || link.group >= numMorphGroups)
            continue;

        const int index = indexOf (link.module);

        if (index < 0)
            continue;

        const auto params = (uint32_t) moduleCatalogue (patch.modules[(size_t) index].type).paramCount;

        if ((uint32_t) link.param >= params)
            continue;

        layer.morphBindings.push_back ({ positionOf[(size_t) index], link.param, link.group, link.range });
    }

    layer.stepCount = m;
}

std::unique_ptr<RackProgram> compileRackProgram (const Rack& rack, SampleCache& cache)
{
    std::array<SamplePtr, numWinds> samples;

    for (int w = 0; w < numWinds; ++w)
    {
        samples[(size_t) w] = findOrLoadSample (cache, rack.patches[(size_t) w].sample);

        if (samples[(size_t) w] == nullptr)
            samples[(size_t) w] = snowSample();
    }

    auto program = std::make_unique<RackProgram>();

    for (int w = 0; w < numWinds; ++w)
    {
        auto& layer = program->layers[(size_t) w];
        compileLayer (rack.patches[(size_t) w], rack.morphLinks, w, layer);
        layer.sample = samples[(size_t) w];
    }

    return program;
}

} // namespace vyra::tessarin
