#include "rack/RackProgram.h"

#include "rackmodel/ModuleCatalogue.h"
#include "rack/ModuleKernels.h"

#include <algorithm>

namespace vyra::tessarin
{
namespace
{
using StepSet = uint32_t; // bit k: play position k

constexpr StepSet bit (int k) noexcept { return StepSet (1) << k; }

/** The run plan of a layer whose steps and links are compiled: which steps run a sample at a
        time, and the order in which the renderer runs them. */
void planRuns (LayerProgram& layer)
{
    const int m = layer.stepCount;

    // sources[k]: the steps that step k reads; reach[k]: every step that k's outputs reach
    // through one link or more.
    std::array<StepSet, maxModulesPerPatch> sources {}, reach {};

    for (int k = 0; k < m; ++k)
    {
        const auto& step = layer.steps[(size_t) k];

        for (int port = 0; port < numModuleInputs; ++port)
        {
            for (int l = 0; l < step.linkCount[(size_t) port]; ++l)
            {
                const int source = layer.links[(size_t) (step.firstLink[(size_t) port] + l)].sourceStep;
                sources[(size_t) k] |= bit (source);
                reach[(size_t) source] |= bit (k);
            }
        }
    }

    for (int via = 0; via < m; ++via)
        for (int k = 0; k < m; ++k)
            if ((reach[(size_t) k] & bit (via)) != 0)
                reach[(size_t) k] |= reach[(size_t) via];

    // The steps that draw from the voice's generator must take their draws in play order,
    // sample by sample, when there are several: they run as one group, with every step that
    // lies on a path from one of them to another (so that the groups still form no loop).
    StepSet drawers = 0, fromDrawers = 0;

    for (int k = 0; k < m; ++k)
    {
        if (layer.steps[(size_t) k].type == ModuleType::noise)
        {
            drawers |= bit (k);
            fromDrawers |= reach[(size_t) k];
        }
    }

    StepSet drawing = 0;

    if ((drawers & (drawers - 1)) != 0)
    {
        drawing = drawers;

        for (int k = 0; k < m; ++k)
            if ((fromDrawers & bit (k)) != 0 && (reach[(size_t) k] & drawers) != 0)
                drawing |= bit (k);
    }

    // Each step's group: the drawing group, or the steps of its loop (those it reaches that
    // reach it back), or itself alone. A group runs a sample at a time when it holds a loop.
    std::array<StepSet, maxModulesPerPatch> group {};
    StepSet looped = drawing;

    for (int k = 0; k < m; ++k)
    {
        if ((drawing & bit (k)) != 0)
        {
            group[(size_t) k] = drawing;
            continue;
        }

        group[(size_t) k] = bit (k);

        for (int j = 0; j < m; ++j)
            if ((reach[(size_t) k] & bit (j)) != 0 && (reach[(size_t) j] & bit (k)) != 0)
                group[(size_t) k] |= bit (j);

        if ((reach[(size_t) k] & bit (k)) != 0)
            looped |= bit (k);
    }

    // Groups in an order where every group's sources outside it have run: the ready group
    // that holds the earliest play position goes next. The groups form no loop, so one is
    // always ready; should none be, the rest runs sample by sample in play order, which is
    // right whatever the links.
    const StepSet all = m >= maxModulesPerPatch ? ~StepSet (0) : bit (m) - 1;
    StepSet placed = 0;
    int entries = 0;

    const auto append = [&layer, &entries, &placed] (StepSet steps, bool perSample) {
        const bool extends = layer.spanCount > 0 && ! perSample && ! layer.spans[(size_t) layer.spanCount - 1].perSample;

        if (! extends)
            layer.spans[(size_t) layer.spanCount++] = { entries, entries, perSample };

        for (int k = 0; k < maxModulesPerPatch; ++k)
            if ((steps & bit (k)) != 0)
                layer.runOrder[(size_t) entries++] = k;

        layer.spans[(size_t) layer.spanCount - 1].end = entries;
        placed |= steps;
    };

    while (placed != all)
    {
        StepSet next = 0;

        for (int k = 0; k < m && next == 0; ++k)
        {
            if ((placed & bit (k)) != 0)
                continue;

            StepSet needs = 0;

            for (int j = 0; j < m; ++j)
                if ((group[(size_t) k] & bit (j)) != 0)
                    needs |= sources[(size_t) j];

            if ((needs & ~group[(size_t) k] & ~placed) == 0)
                next = group[(size_t) k];
        }

        if (next == 0)
        {
            append (all & ~placed, true);
            break;
        }

        append (next, (next & looped) != 0);
    }
}
} // namespace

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

        if (step.kernel == nullptr)
            layer.idleSteps |= 1u << k;

        if (module.type == ModuleType::out && layer.outStep < 0)
            layer.outStep = k;

        if (module.type == ModuleType::env || module.type == ModuleType::ad)
            layer.hasEnvelope = true;

        if (module.type == ModuleType::comb || module.type == ModuleType::delay)
        {
            step.delaySlot = delaySteps < 2 ? delaySteps : -1;
            layer.writesDelayLines = true;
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

    for (int k = 0; k < m; ++k)
    {
        const auto& step = layer.steps[(size_t) k];

        for (int port = 0; port < numModuleInputs; ++port)
        {
            for (int l = 0; l < step.linkCount[(size_t) port]; ++l)
            {
                auto& link = layer.links[(size_t) (step.firstLink[(size_t) port] + l)];
                layer.steps[(size_t) link.sourceStep].readOutputs |= 1u << link.sourceOutput;
                link.rowIndex = OutputRows::indexOf (link.sourceStep, link.sourceOutput);

                if (link.sourceStep >= k)
                {
                    layer.lateSources |= 1u << link.sourceStep;
                    --link.rowIndex;
                }
            }
        }
    }

    if (layer.outStep >= 0)
        layer.steps[(size_t) layer.outStep].readOutputs |= 0x7u; // L, R and PAN go to the mix

    layer.stepCount = m;
    planRuns (layer);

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
