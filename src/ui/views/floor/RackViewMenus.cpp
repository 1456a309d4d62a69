// EL HIELO's four pop-up menus: an input's cables (amount, mute, pull), adding a module on the
// empty floor, a module's box (duplicate, reset its knobs, remove it) and a choice knob's values.
// A menu keeps only ids and the wind it was opened for; its result reads the rack afresh, works
// on that wind whatever the floor shows by then, and does nothing when the view or the item has
// gone (an undo, a preset load or the editor closing while the menu was open).
#include "ui/views/floor/RackView.h"

#include "params/ParamTable.h"
#include "rackmodel/ModuleCatalogue.h"
#include "ui/views/floor/FloorGeometry.h"
#include "ui/views/floor/FloorTexts.h"

namespace vyra::tessarin::ui
{

namespace
{
// A wind outside 0 to numWinds - 1 gives null, so callers test one pointer and never index the
// array out of bounds. The pointer aims into the rack passed in and lives no longer than that
// rack.
Patch* patchIn (Rack& rack, int wind) noexcept
{
    return juce::isPositiveAndBelow (wind, numWinds) ? &rack.patches[(size_t) wind] : nullptr;
}

// The same lookup for a rack that may only be read: knobChoiceResult finds its module through it
// before it knows whether it needs a copy to change.
const Patch* patchIn (const Rack& rack, int wind) noexcept
{
    return juce::isPositiveAndBelow (wind, numWinds) ? &rack.patches[(size_t) wind] : nullptr;
}

// Rounds to a whole percent, so 0.75 reads 75% and -0.25 reads -25%; the amount itself is not
// changed.
juce::String percent (float amount)
{
    return juce::String ((int) std::nearbyint (100.0f * amount)) + "%";
}

// The port is clamped to 0 to 3 before it indexes the catalogue, so a number out of range gets the
// name of the nearest end: 7 reads input 3.
juce::String inputName (int type, int input)
{
    return rackfloor::catalogueText (moduleCatalogue (type).inputs[(size_t) juce::jlimit (0, 3, input)].name);
}

juce::String outputName (int type, int output)
{
    return rackfloor::catalogueText (moduleCatalogue (type).outputs[(size_t) juce::jlimit (0, 3, output)].name);
}

// An OSC's knob 1 is the one choice whose list depends on another knob, the mode in knob 0, so
// showChoiceMenu fetches its entries another way.
bool isOscWave (int type, int knob) noexcept
{
    return clampModuleType (type) == ModuleType::osc && knob == 1;
}

/** An OSC's MODE as a whole number (its knob 0 truncated); 0 for a value that is no number. */
int modeOf (float value) noexcept
{
    // Converting a NaN, an infinity or a float beyond int's range to int is undefined, so the
    // value is tested and limited first. 2.7 gives 2.
    return std::isfinite (value) ? (int) juce::jlimit (-1.0e6f, 1.0e6f, value) : 0;
}
} // namespace

// The place in this list is also the action number: showInputMenu builds its ids from it and
// inputMenuResult reads the amount back by it. It must stay under 100 entries, because actions 100
// and 101 mean mute and pull.
const std::array<float, 10>& RackView::cableAmounts()
{
    static const std::array<float, 10> amounts { 4.0f, 2.0f, 1.0f, 0.75f, 0.5f, 0.25f, 0.1f, -0.25f, -0.5f, -1.0f };
    return amounts;
}

//==============================================================================
void RackView::showInputMenu (int moduleId, int input)
{
    const auto& current = patch();
    const auto* module = rackfloor::findModule (current, moduleId);
    if (module == nullptr)
        return;

    // The matching cables are kept by value, in the order of their submenus, so a row number in
    // the menu still means the same cable after the live list has changed.
    CableMenuKept kept;
    kept.wind = wind;
    kept.moduleId = moduleId;
    kept.input = input;

    juce::PopupMenu menu;
    menu.addSectionHeader (rackfloor::moduleTitle (*module) + "  " + inputName (module->type, input));

    for (const auto& c : current.cables)
        if (c.toModule == moduleId && c.toPort == input)
            kept.cables.push_back (c);

    // The line is disabled, and its id of -1 lies below the first cable's ids, so inputMenuResult
    // would drop it in any case.
    if (kept.cables.empty())
        menu.addItem (-1, "NO CABLES: DRAG AN OUTPUT HERE", false);

    const auto& amounts = cableAmounts();
    for (size_t j = 0; j < kept.cables.size(); ++j)
    {
        const auto& c = kept.cables[j];
        // Each cable has a block of a thousand ids: the first uses 1000 to 1009 for the amounts,
        // 1100 for mute and 1101 for pull, and the second starts at 2000. Starting at 1000 keeps
        // them clear of 0, which JUCE reports for a dismissed menu.
        const int base = 1000 * ((int) j + 1);

        juce::PopupMenu sub;
        // The tick allows 0.0001 of difference, so a small float error does not hide it; an amount
        // that is not in the list, such as 0.6, ticks nothing.
        for (size_t i = 0; i < amounts.size(); ++i)
            sub.addItem (base + (int) i, "AMOUNT " + percent (amounts[i]), true, std::abs (c.amount - amounts[i]) <= 0.0001f);
        sub.addSeparator();
        sub.addItem (base + 100, c.muted ? "UNMUTE" : "MUTE  (it stays, silent)");
        sub.addItem (base + 101, "PULL IT OUT");

        juce::String entry = "FROM ";
        // A cable whose source module cannot be found still gets its entry, only without the
        // source's name, so it can still be muted or pulled.
        if (const auto* from = rackfloor::findModule (current, c.fromModule))
            entry << rackfloor::moduleTitle (*from) << " " << outputName (from->type, c.fromPort);
        entry << "   " << percent (c.amount);
        if (c.muted)
            entry << "  MUTED";
        if (c.front >= 0)
            entry << "  (THE FRONT LFO'S DEST)";

        menu.addSubMenu (entry, sub);
    }

    // The answer may come after this function has returned, so kept is captured by value. The
    // SafePointer turns null when the component is deleted, where a captured this would dangle.
    openMenu (menu, juce::PopupMenu::Options(), [safe = juce::Component::SafePointer<RackView> (this), kept] (int id) {
        if (safe != nullptr)
            safe->inputMenuResult (kept, id);
    });
}

// Decodes the id built by showInputMenu, looks for the same cable in a fresh copy of the rack,
// changes that copy and hands it over as one step. A choice that cannot be carried out is dropped
// along with the copy.
void RackView::inputMenuResult (const CableMenuKept& kept, int id)
{
    if (id <= 999)
        return;

    // Undoes the numbering of the menu: id 2101 gives j = 2101 / 1000 - 1 = 1, the second cable,
    // and action 101, pull.
    const int j = id / 1000 - 1;
    const int action = id % 1000;
    if (! juce::isPositiveAndBelow (j, (int) kept.cables.size()))
        return;

    auto copy = edits.rack();
    auto* target = patchIn (copy, kept.wind);
    if (target == nullptr)
        return;

    auto& cables = target->cables;
    // The cable is looked up by equality with the kept one, because its position may have shifted
    // while the menu was open. Without a match nothing is changed and only the repaint follows.
    const auto found = std::find (cables.begin(), cables.end(), kept.cables[(size_t) j]);
    // With ten amounts, actions 10 to 99 belong to no entry; they must be refused here, since the
    // last branch below uses the action as an index.
    const bool knownAction = action >= 100 || juce::isPositiveAndBelow (action, (int) cableAmounts().size());

    if (found != cables.end() && knownAction)
    {
        juce::String label;
        if (action == 100)
        {
            // The label is chosen before the flag flips, so it names the state the cable is about
            // to have.
            label = found->muted ? "CABLE UNMUTED" : "CABLE MUTED";
            found->muted = ! found->muted;
        }
        else if (action > 100)
        {
            // The erase invalidates found, so this branch must not read the cable afterwards.
            cables.erase (found);
            label = "CABLE PULLED";
        }
        else
        {
            found->amount = cableAmounts()[(size_t) action];
            label = "CABLE AMOUNT " + percent (found->amount);
        }

        // Undo is promised only when there is a step to undo: an amount the cable already had
        // changes nothing.
        const bool stepped = edits.applyRackAsStep (copy, label);
        status (stepped ? label + "  |  UNDO TAKES IT BACK" : label);
    }

    repaint();
}

//==============================================================================
void RackView::showAddMenu (juce::Point<float> point)
{
    const auto& current = patch();
    // Dividing by the cell size and dropping the fraction gives the column and row under the
    // point, which addMenuResult later hands to findFreeCell.
    const AddMenuKept kept { wind, (int) (point.x / rackfloor::cellWidth), (int) (point.y / rackfloor::cellHeight) };

    juce::PopupMenu menu;
    menu.addSectionHeader ("ADD A MODULE  (" + rackfloor::windName (wind) + ")");

    // The whole catalogue is walked once for each family, so the submenus follow the order of the
    // families and the entries inside them the order of the types.
    for (int family = 0; family < ModuleFamily::count; ++family)
    {
        juce::PopupMenu sub;
        for (int type = 0; type < ModuleType::count; ++type)
        {
            const auto& spec = moduleCatalogue (type);
            if (spec.family != family)
                continue;

            auto text = rackfloor::catalogueText (spec.name);
            // This note goes by the patch as it is now; addMenuResult asks freeRoleFor again,
            // because the role may have been filled by the time an entry is picked.
            if (const int role = rackfloor::freeRoleFor (type, current); role != ModuleRole::none)
                text << "   (BACK ON THE FRONT AS " << rackfloor::roleName (role) << ")";
            // The id is the type plus one, since type 0 would otherwise look like a dismissed
            // menu.
            sub.addItem (type + 1, text);
        }
        menu.addSubMenu (moduleFamilyName (family), sub);
    }

    // A target of one pixel in screen coordinates opens the menu at the given point; plain Options
    // would take the mouse's position at this moment.
    const auto options = juce::PopupMenu::Options().withTargetScreenArea (
        juce::Rectangle<int> (localPointToGlobal (point).roundToInt(), localPointToGlobal (point).roundToInt() + juce::Point<int> (1, 1)));

    openMenu (menu, options, [safe = juce::Component::SafePointer<RackView> (this), kept] (int id) {
        if (safe != nullptr)
            safe->addMenuResult (kept, id);
    });
}

// The limit, the room and the role are all tested on the fresh copy before anything is filed, so a
// refusal costs a status line and leaves no step in the history.
void RackView::addMenuResult (const AddMenuKept& kept, int id)
{
    if (id < 1)
        return;

    const int type = juce::jmin (id - 1, ModuleType::count - 1);
    const auto name = rackfloor::catalogueText (moduleCatalogue (type).name);
    auto copy = edits.rack();
    auto* target = patchIn (copy, kept.wind);
    if (target == nullptr)
        return;

    // The floor may have filled while the menu was open (a preset or an undo): a module past
    // the limit would neither play nor survive the next save.
    if ((int) target->modules.size() >= maxModulesPerPatch)
    {
        status ("EL HIELO  |  " + juce::String (maxModulesPerPatch) + " MODULES IS THE MOST A LAYER HOLDS");
        return;
    }

    // The type's width goes into the search, as a free place depends on the size of the box and
    // not only on the cell that was clicked.
    const auto cell = rackfloor::findFreeCell (*target, kept.column, kept.row, moduleCatalogue (type).width);
    if (! cell)
    {
        status ("EL HIELO  |  NO ROOM LEFT ON THE FLOOR");
        return;
    }

    // The role is settled on the patch about to be changed, before the module joins it, so a role
    // filled since the menu opened is not given out twice.
    const int role = rackfloor::freeRoleFor (type, *target);
    target->modules.push_back (newModule (*target, type, (float) cell->x, (float) cell->y, role));
    edits.applyRackAsStep (copy, "ADD  " + name);
    status ("ADD  |  " + name + (role == ModuleRole::none ? juce::String ("  |  PATCH IT IN") : "  |  THE FRONT'S " + rackfloor::roleName (role) + " AGAIN"));
    repaint();
}

//==============================================================================
void RackView::showModuleMenu (int moduleId)
{
    const auto* module = rackfloor::findModule (patch(), moduleId);
    if (module == nullptr)
        return;

    juce::PopupMenu menu;
    menu.addSectionHeader (rackfloor::moduleTitle (*module));
    menu.addItem (1, "DUPLICATE");
    menu.addItem (2, "RESET KNOBS  (back to the start)");
    menu.addItem (3, module->role == ModuleRole::none
                         ? juce::String ("REMOVE")
                         : "REMOVE  (the front's " + rackfloor::roleName (module->role) + " goes dark until one comes back)");

    openMenu (menu, juce::PopupMenu::Options(), [safe = juce::Component::SafePointer<RackView> (this), kept = ModuleMenuKept { wind, moduleId }] (int id) {
        if (safe != nullptr)
            safe->moduleBoxMenuResult (kept, id);
    });
}

// Duplicate and remove work on the rack copy, while a reset takes one of two routes depending on
// whether the module has a role. The wind and the module are looked up once here for all three.
void RackView::moduleBoxMenuResult (const ModuleMenuKept& kept, int id)
{
    if (id < 1)
        return;

    auto copy = edits.rack();
    auto* target = patchIn (copy, kept.wind);
    const auto* found = target != nullptr ? target->findModule (kept.moduleId) : nullptr;
    if (found == nullptr)
        return;

    // Copied by value on purpose: the push_back and the erase below move the elements of the
    // module list, after which found could point at freed memory or at another module.
    const auto module = *found;
    const auto title = rackfloor::moduleTitle (module);
    const auto& spec = moduleCatalogue (module.type);

    if (id == 1)
    {
        if ((int) target->modules.size() >= maxModulesPerPatch)
        {
            status ("EL HIELO  |  THE LAYER IS FULL");
            return;
        }

        // Positions are floats counted in cells, so they are rounded to the nearest cell: 2.6
        // searches from column 3.
        const auto cell = rackfloor::findFreeCell (*target, (int) std::nearbyint (module.x), (int) std::nearbyint (module.y), spec.width);
        if (! cell)
        {
            status ("EL HIELO  |  NO ROOM LEFT ON THE FLOOR");
            return;
        }

        // The duplicate takes no role; a knob the front plays hands over the value it plays.
        auto duplicate = newModule (*target, module.type, (float) cell->x, (float) cell->y, ModuleRole::none);
        for (int k = 0; k < numModuleParams; ++k)
            duplicate.values[(size_t) k] = edits.knobValue (kept.wind, module.id, k);
        target->modules.push_back (duplicate);
        edits.applyRackAsStep (copy, "DUPLICATE  " + title);
    }
    else if (id == 2)
    {
        // Knobs the front plays take their value from host parameters, so a module with a role is
        // reset through the list of parameter values. One without a role keeps its values in the
        // rack, where the other branch writes them.
        if (module.role != ModuleRole::none)
        {
            // Starts from the current values of all parameters, so those that do not belong to
            // this module are handed back as they were.
            auto values = edits.currentValues();
            std::array<float, pidx::numParams> defaults {};
            copyParamDefaults (defaults.data());
            // A knob already at its start, if only read back a hair off it, is left as it is: it
            // would file a step whose undo changes nothing.
            for (int k = 0; k < spec.paramCount; ++k)
                if (const int p = edits.hostParamForKnob (kept.wind, module.id, k); p >= 0 && edits.wouldMove (p, defaults[(size_t) p]))
                    values[(size_t) p] = defaults[(size_t) p];
            edits.applyValuesAsStep (values, "RESET KNOBS  " + title);
        }
        else
        {
            // The lookup cannot fail: the id was found in this same copy above, and nothing has
            // been removed since.
            auto* m = target->findModule (module.id);
            for (int k = 0; k < spec.paramCount; ++k)
                m->values[(size_t) k] = spec.params[(size_t) k].defaultValue;
            edits.applyRackAsStep (copy, "RESET KNOBS  " + title);
        }
    }
    else if (id == 3)
    {
        auto& cables = target->cables;
        // Cables at either end of the module must go in the same step as the module, or they would
        // name an id that is no longer there.
        cables.erase (std::remove_if (cables.begin(), cables.end(),
                                      [&] (const Cable& c) { return c.fromModule == module.id || c.toModule == module.id; }),
                      cables.end());
        auto& links = copy.morphLinks;
        // The links sit on the rack and not in one patch, so the wind is compared as well as the
        // id; by the id alone, a link to an equally numbered module in another wind would go too.
        links.erase (std::remove_if (links.begin(), links.end(),
                                     [&] (const MorphLink& l) { return l.wind == kept.wind && l.module == module.id; }),
                     links.end());
        auto& modules = target->modules;
        // Erasing end() would be undefined, but the module is sure to be found: the list has not
        // changed since the lookup at the top.
        modules.erase (std::find_if (modules.begin(), modules.end(), [&] (const RackModule& m) { return m.id == module.id; }));
        edits.applyRackAsStep (copy, "REMOVE  " + title);
        status ("REMOVE  |  " + title + "  |  UNDO BRINGS IT BACK, CABLES AND ALL");
    }
    else
    {
        return;
    }

    repaint();
}

//==============================================================================
void RackView::showChoiceMenu (int moduleId, int knob)
{
    const auto* module = rackfloor::findModule (patch(), moduleId);
    if (module == nullptr)
        return;

    // An OSC's wave names are fetched for the mode that knob 0 has now, while other knobs take the
    // fixed list of their type.
    const auto entries = isOscWave (module->type, knob) ? oscWaveNames (modeOf (knobValue (moduleId, 0)))
                                                        : moduleParamChoices (module->type, knob);
    const float value = knobValue (moduleId, knob);
    // Rounded to the nearest entry, so 1.6 ticks the one with index 2. A value beyond the list
    // ticks none, and one that is no number ticks the first.
    const int current = std::isfinite (value) ? (int) juce::jlimit (-1.0e6f, 1.0e6f, std::nearbyint (value)) : 0;

    juce::PopupMenu menu;
    menu.addSectionHeader (rackfloor::moduleTitle (*module) + "  " + knobName (*module, knob));
    for (int i = 0; i < entries.size(); ++i)
        menu.addItem (i + 1, entries[i], true, current == i);

    openMenu (menu, juce::PopupMenu::Options(),
              [safe = juce::Component::SafePointer<RackView> (this), kept = ChoiceMenuKept { wind, moduleId, knob }] (int id) {
                  if (safe != nullptr)
                      safe->knobChoiceResult (kept, id);
              });
}

// Sets the choice in one of two places: the host parameter when the knob is bound to one,
// otherwise the module's own value in a rack copy. Either way it becomes one named step.
void RackView::knobChoiceResult (const ChoiceMenuKept& kept, int id)
{
    if (id < 1)
        return;

    const auto* target = patchIn (edits.rack(), kept.wind);
    const auto* found = target != nullptr ? target->findModule (kept.moduleId) : nullptr;
    // The knob number is checked here because it indexes the module's values further down.
    if (found == nullptr || ! juce::isPositiveAndBelow (kept.knob, numModuleParams))
        return;

    const auto module = *found;
    const float mode = clampModuleType (module.type) == ModuleType::osc ? edits.knobValue (kept.wind, module.id, 0) : 0.0f;
    const auto label = rackfloor::moduleTitle (module) + "  " + rackfloor::knobName (module, kept.knob, mode);
    // Takes off the one that showChoiceMenu added, so the stored value is the entry's index: id 3
    // stores 2.
    const auto value = (float) (id - 1);

    if (const int p = edits.hostParamForKnob (kept.wind, module.id, kept.knob); p >= 0)
    {
        edits.setParameterAsStep (p, value, label);
    }
    else
    {
        auto copy = edits.rack();
        // Both the wind and the module were found in the rack just above, so neither lookup is
        // tested again on the copy.
        copy.patches[(size_t) kept.wind].findModule (module.id)->values[(size_t) kept.knob] = value;
        edits.applyRackAsStep (copy, label);
    }

    repaint();
}

} // namespace vyra::tessarin::ui
