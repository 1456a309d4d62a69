/*
 * Builds the patch a wind starts from, puts it into the winds of a rack, and tests whether one
 * more ordinary cable would fit a patch. Building runs in two stages: the modules come first and
 * their ids are kept, then the cables are written in terms of those ids. The cables are pushed
 * straight into the patch without passing through canConnect, so the port numbers must be kept in
 * step with the module catalogue by hand.
 */
#include "rackmodel/StartingPatch.h"

#include "rackmodel/ModuleCatalogue.h"

namespace vyra::tessarin
{

Patch makeDefaultPatch()
{
    Patch patch;

    // The returned reference points into patch.modules, and the next add may reallocate that
    // vector and leave it dangling. Finish with the reference, or copy the id out, before adding
    // another module.
    const auto add = [&patch] (int type, float x, float y, int role) -> RackModule& {
        patch.modules.push_back (newModule (patch, type, x, y, role));
        return patch.modules.back();
    };

    const auto keyboard = add (ModuleType::keyboard, 0, 0, ModuleRole::keyboard).id;
    const auto lfo = add (ModuleType::lfo, 0, 1, ModuleRole::lfo).id;
    const auto osc = add (ModuleType::osc, 1, 0, ModuleRole::osc).id;
    const auto noise = add (ModuleType::noise, 1, 1, ModuleRole::noise).id;

    auto& filterEnv = add (ModuleType::env, 3, 1, ModuleRole::filterEnv);
    filterEnv.values = { 2.0f, 500.0f, 0.3f, 400.0f, 0.2f }; // ATTACK, DECAY, SUSTAIN, RELEASE, VEL
    const auto filterEnvId = filterEnv.id;

    const auto filter = add (ModuleType::filter, 3, 0, ModuleRole::filter).id;

    auto& ampEnv = add (ModuleType::env, 5, 1, ModuleRole::ampEnv);
    ampEnv.values = { 3.0f, 600.0f, 0.8f, 350.0f, 0.4f };
    const auto ampEnvId = ampEnv.id;

    const auto vca = add (ModuleType::vca, 5, 0, ModuleRole::vca).id;
    const auto out = add (ModuleType::out, 6, 0, ModuleRole::out).id;

    const auto cable = [&patch] (int32_t from, int32_t fromPort, int32_t to, int32_t toPort, int32_t front) {
        patch.cables.push_back ({ from, fromPort, to, toPort, 1.0f, false, front });
    };

    cable (keyboard, 0, osc, 0, -1);       // PITCH -> PITCH
    cable (osc, 0, filter, 0, -1);         // OUT -> IN
    // Shares filter input 0 with the oscillator: one input may take several cables.
    cable (noise, 0, filter, 0, -1);       // OUT -> IN
    cable (filterEnvId, 0, filter, 2, -1); // ENV -> ENV
    cable (filter, 0, vca, 0, -1);         // OUT -> IN
    cable (ampEnvId, 0, vca, 1, -1);       // ENV -> CTRL
    cable (vca, 0, out, 0, -1);            // OUT -> L

    // The front LFO's dashed cables: LFO DEST 1..5 picks which one sounds.
    cable (lfo, 0, osc, 0, 1);    // pitch
    cable (lfo, 0, filter, 1, 2); // cutoff
    cable (lfo, 0, osc, 3, 3);    // shape
    cable (lfo, 0, vca, 2, 4);    // amplitude
    cable (lfo, 0, out, 2, 5);    // pan

    return patch;
}

Rack resetWindPatches()
{
    Rack rack;
    resetWindPatches (rack);
    return rack;
}

// Works in place: whatever else the rack holds besides patches and morph links stays as it was.
void resetWindPatches (Rack& rack)
{
    for (auto& patch : rack.patches)
        patch = makeDefaultPatch();

    rack.morphLinks.clear();
}

bool canConnect (const Patch& patch, int32_t fromModule, int32_t fromPort, int32_t toModule, int32_t toPort) noexcept
{
    const auto* source = patch.findModule (fromModule);
    const auto* target = patch.findModule (toModule);

    if (source == nullptr || target == nullptr)
        return false;

    // Unsigned, so a negative port fails too.
    if ((uint32_t) fromPort >= (uint32_t) moduleCatalogue (source->type).outputCount
        || (uint32_t) toPort >= (uint32_t) moduleCatalogue (target->type).inputCount)
        return false;

    // A duplicate has to match at both ends: with osc 0 to filter 0 present, noise 0 to filter 0
    // still passes.
    for (const auto& c : patch.cables)
        if (c.isOrdinary() && c.fromModule == fromModule && c.fromPort == fromPort
            && c.toModule == toModule && c.toPort == toPort)
            return false;

    return true;
}

} // namespace vyra::tessarin
