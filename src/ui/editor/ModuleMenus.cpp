/*
 * Turns a click on a section into a menu, and the menu's answer into one history step. showAt()
 * finds the zone, collectModule() gathers its parameters from the controls lying in it, and
 * buildModuleMenu() and moduleChoice() share the item numbers: 1 resets, 100 + k flips switch k.
 * The switch list is captured with the callback, so these numbers still fit when the answer comes
 * later. The parameter values are read again at that point, so changes made elsewhere while the
 * menu was open are kept.
 */
#include "ui/editor/ModuleMenus.h"

#include "params/ParamTable.h"
#include "processor/VyraCorvessaProcessor.h"
#include "processor/steps/HistoryStepName.h"
#include "ui/editor/EditorText.h"

#include <algorithm>

namespace vyra::corvessa::editor
{

namespace
{
/** The switch's display name in upper case, cut before its first " ON". */
juce::String switchName (int index)
{
    const auto name = vyra::paramTable()[(size_t) std::clamp (index, 0, pidx::numParams - 1)].name.toUpperCase();
    return name.contains (" ON") ? name.upToFirstOccurrenceOf (" ON", false, false) : name;
}
} // namespace

std::vector<ModuleZone> buildModuleZones (const EditorLayout& layout)
{
    struct Row
    {
        const char* name;
        std::vector<int> switches;
    };
    // The order is the link to the layout: row n takes talvenFrames[n], so a row moved here would
    // name the wrong section. A row with switches overrides whatever toggles collectModule() finds
    // there, while an empty list leaves the choice to it.
    const Row rows[] = {
        { "LA FUNDICI\xc3\x93N", { pidx::seqOn } },
        { "OSC", {} },
        { "WAVES", {} },
        { "FILTER", {} },
        { "FEEDBACK", {} },
        { "HEAT", {} },
        { "ENVELOPES", { pidx::env3On } },
        { "VOICES", {} },
        { "TAPS", {} },
        { "ECHO", { pidx::echoOn, pidx::spaceOn } },
        { "THE MIXER", {} },
        { "VAIV\xc3\x89N", { pidx::vaivenOn, pidx::vaivenTide } },
        { "LFO", { pidx::lfo1On, pidx::lfo2On, pidx::lfo3On, pidx::lfo4On } },
    };

    std::vector<ModuleZone> zones;
    zones.reserve (13);
    for (size_t n = 0; n < 13; ++n)
    {
        // Numbered like the section headings, then the number taken off again.
        auto title = juce::String (n + 1).paddedLeft ('0', 2) + "  " + utf8 (rows[n].name);
        if (juce::CharacterFunctions::isDigit (title[0]))
            title = title.fromFirstOccurrenceOf ("  ", false, false).trim();
        zones.push_back ({ title, layout.talvenFrames[n], rows[n].switches });
    }
    return zones;
}

// A component's own property wins over its children, even when it holds a negative number. A child
// that yields a negative result is passed over and the search goes on with the next one.
int midiTargetOf (const juce::Component& component)
{
    static const juce::Identifier midiTarget ("midiTarget");
    if (const auto* target = component.getProperties().getVarPointer (midiTarget))
        return (int) *target;
    for (const auto* child : component.getChildren())
        if (const int found = midiTargetOf (*child); found >= 0)
            return found;
    return -1;
}

juce::PopupMenu buildModuleMenu (const juce::String& title, const std::vector<int>& switches,
                                 const std::array<float, pidx::numParams>& values)
{
    juce::PopupMenu menu;
    menu.addSectionHeader (title);
    for (size_t k = 0; k < switches.size(); ++k)
    {
        const int index = std::clamp (switches[k], 0, pidx::numParams - 1);
        // A single switch needs no name, since the header already gives the section's title; with
        // several, each item names its own.
        const juce::String namePart = switches.size() > 1 ? " " + switchName (index) : juce::String();
        menu.addItem (100 + (int) k, values[(size_t) index] >= 0.5f ? "TURN OFF" + namePart + "  (every setting stays)"
                                                                    : "TURN ON" + namePart);
    }
    menu.addItem (1, "RESET " + title + "  (back to the start; UNDO takes it back)");
    return menu;
}

// Begins with the full set of current values and changes only what the answer concerns, so
// parameters of other sections pass through untouched. A result that matches no item leaves the
// label empty, which applyModuleChoice() takes as nothing to do.
ModuleChoice moduleChoice (const juce::String& title, const std::vector<int>& parameters,
                           const std::vector<int>& switches, const std::array<float, pidx::numParams>& values, int result)
{
    ModuleChoice choice;
    choice.values = values;

    if (result == 1)
    {
        std::array<float, pidx::numParams> defaults {};
        vyra::copyParamDefaults (defaults.data());
        for (const int index : parameters)
            if (index >= 0 && index < pidx::numParams)
                choice.values[(size_t) index] = defaults[(size_t) index];
        // Has to follow the loop, or a default of off would overwrite it. Only the first switch is
        // forced on: after a reset of LFO that is lfo1On, and the other three aren't forced.
        if (! switches.empty())
            choice.values[(size_t) std::clamp (switches.front(), 0, pidx::numParams - 1)] = 1.0f; // a reset section is heard
        choice.label = "RESET  " + title;
        return choice;
    }

    const int k = result - 100;
    if (k >= 0 && k < (int) switches.size())
    {
        const int index = std::clamp (switches[(size_t) k], 0, pidx::numParams - 1);
        const bool wasOn = values[(size_t) index] >= 0.5f;
        choice.values[(size_t) index] = wasOn ? 0.0f : 1.0f;
        choice.label = (switches.size() == 1 ? title : switchName (index)) + (wasOn ? "  OFF" : "  ON");
    }
    return choice;
}

//==============================================================================
ModuleMenus::ModuleMenus (VyraCorvessaProcessor& p, juce::Component& c)
    : processor (p), content (c)
{
    showMenu = [] (const juce::PopupMenu& menu, std::function<void (int)> answer) {
        // The menu comes in as const and showing it isn't a const call, so a copy is shown.
        juce::PopupMenu (menu).showMenuAsync (juce::PopupMenu::Options(), std::move (answer));
    };
}

// Turns each normalised 0..1 value into the parameter's own range, the form in which the defaults
// and the 0.5 switch threshold are expressed.
std::array<float, pidx::numParams> ModuleMenus::plainValues() const
{
    std::array<float, pidx::numParams> values {};
    for (int i = 0; i < pidx::numParams; ++i)
    {
        const auto* parameter = processor.parameters[(size_t) i];
        values[(size_t) i] = parameter->convertFrom0to1 (parameter->getValue());
    }
    return values;
}

bool ModuleMenus::showAt (juce::Point<int> point)
{
    if (! layout)
        return false;
    // The zones are built anew for each click, so they match the layout in use at that moment.
    for (const auto& zone : buildModuleZones (layout()))
    {
        if (zone.rectangle.contains (point))
        {
            showModuleMenu (zone);
            return true;
        }
    }
    return false;
}

void ModuleMenus::collectModule (const ModuleZone& zone, std::vector<int>& parameters, std::vector<int>& switches) const
{
    const auto& table = vyra::paramTable();
    for (const auto* child : content.getChildren())
    {
        if (! child->isVisible())
            continue;
        const auto b = child->getBounds();
        // The centre decides, so a control that overlaps a section's edge belongs to the side
        // where its middle lies.
        if (! zone.rectangle.contains (juce::Point<int> (b.getX() + b.getWidth() / 2, b.getY() + b.getHeight() / 2)))
            continue;
        const int index = midiTargetOf (*child);
        // Controls without a valid parameter are passed over, and a parameter shown by two
        // controls is taken once, so its switch can't appear twice in the menu.
        if (index < 0 || index >= pidx::numParams
            || std::find (parameters.begin(), parameters.end(), index) != parameters.end())
            continue;
        parameters.push_back (index);
        const auto& row = table[(size_t) index];
        if (row.kind == ParamKind::Toggle && row.id.endsWith ("On"))
            switches.push_back (index);
    }
    if (! zone.fixedSwitches.empty())
        switches = zone.fixedSwitches;
}

void ModuleMenus::showModuleMenu (const ModuleZone& zone)
{
    std::vector<int> parameters, switches;
    collectModule (zone, parameters, switches);
    // A section without visible controls opens no menu, even if it has fixed switches.
    if (parameters.empty())
        return;

    // The callback may run after the editor has gone. The safe pointer then reads null, while self
    // is a plain pointer that can't tell. That is why the answer goes to a static function, which
    // checks the owner before using the menus object. This relies on the object living as long as
    // its owner.
    auto safe = owner;
    auto* self = this;
    showMenu (buildModuleMenu (zone.title, switches, plainValues()),
              [safe, self, title = zone.title, parameters, switches] (int result) {
                  moduleMenuResult (safe, self, title, parameters, switches, result);
              });
}

void ModuleMenus::moduleMenuResult (juce::Component::SafePointer<juce::Component> owner, ModuleMenus* menus,
                                    const juce::String& title, const std::vector<int>& parameters,
                                    const std::vector<int>& switches, int result)
{
    // Result 0 is a dismissed menu. An owner that was never set also reads as null, so without it
    // no answer has an effect.
    if (owner == nullptr || menus == nullptr || result == 0)
        return;
    menus->applyModuleChoice (title, parameters, switches, result);
}

void ModuleMenus::applyModuleChoice (const juce::String& title, const std::vector<int>& parameters,
                                     const std::vector<int>& switches, int result)
{
    const auto choice = moduleChoice (title, parameters, switches, plainValues(), result);
    if (choice.label.isEmpty())
        return;
    // The whole set goes over in a single call, so a reset of many controls is undone as one step.
    processor.applyValuesAsStep (choice.values, vyra::makeHistoryStepName (choice.label));
    if (onStatus)
        onStatus (choice.label + (choice.label.endsWith ("OFF") ? "   (EVERY SETTING STAYS)" : "   (UNDO TAKES IT BACK)"));
}

} // namespace vyra::corvessa::editor
