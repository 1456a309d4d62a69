/*
 * Looks modules up in a patch by id or role and edits the morph links. Lookups walk the module
 * list from the front and return pointers into its vector, so such a pointer goes stale once
 * modules are added or erased. setMorphLink uses the id lookup to refuse links to modules the wind
 * lacks.
 */
#include "rackmodel/Rack.h"

#include <algorithm>
#include <cmath>

namespace vyra::tessarin
{

juce::String moduleRoleName (int role)
{
    // Indexed by role value, so the order must follow ModuleRole's constants.
    static constexpr const char* names[ModuleRole::count] = {
        "KEYBOARD", "OSC", "NOISE", "FILTER", "FILTER ENV", "AMP ENV", "VCA", "LFO", "OUT"
    };

    if (role < 0 || role >= ModuleRole::count)
        return {};

    return names[role];
}

//==============================================================================
bool Patch::operator== (const Patch& other) const noexcept
{
    return modules == other.modules
           && cables == other.cables
           && sample == other.sample;
}

const RackModule* Patch::findModule (int32_t moduleId) const noexcept
{
    for (const auto& m : modules)
        if (m.id == moduleId)
            return &m;

    return nullptr;
}

RackModule* Patch::findModule (int32_t moduleId) noexcept
{
    return const_cast<RackModule*> (std::as_const (*this).findModule (moduleId));
}

const RackModule* Patch::findModuleWithRole (int32_t role) const noexcept
{
    // Role -1 marks modules without a role and several can share it, so a search would return
    // whichever came first.
    if (role < 0)
        return nullptr;

    for (const auto& m : modules)
        if (m.role == role)
            return &m;

    return nullptr;
}

RackModule* Patch::findModuleWithRole (int32_t role) noexcept
{
    return const_cast<RackModule*> (std::as_const (*this).findModuleWithRole (role));
}

//==============================================================================
bool setMorphLink (Rack& rack, int wind, int moduleId, int param, int group, float range)
{
    if (wind < 0 || wind >= numWinds
        || param < 0 || param >= numModuleParams
        || group < 0 || group >= numMorphGroups)
        return false;

    const auto before = rack.morphLinks;

    const auto sameKnobAndGroup = [&] (const MorphLink& l) {
        return l.wind == wind && l.module == moduleId && l.param == param && l.group == group;
    };

    auto& links = rack.morphLinks;
    links.erase (std::remove_if (links.begin(), links.end(), sameKnobAndGroup), links.end());

    // std::clamp lets NaN through, so it is caught here; infinity also becomes 0 and so removes
    // the link.
    if (! std::isfinite (range))
        range = 0.0f;

    range = std::clamp (range, -1.0f, 1.0f);

    if (std::abs (range) > 0.005f && rack.patches[(size_t) wind].findModule (moduleId) != nullptr)
        links.push_back ({ wind, moduleId, param, group, range });

    // Order counts, so setting an unchanged range on a link that is not last moves it to the end
    // and returns true.
    return links != before;
}

} // namespace vyra::tessarin
