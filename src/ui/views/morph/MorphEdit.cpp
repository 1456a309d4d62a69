/*
 * Turns presses and drags on knobs into entries of the rack's morphLinks, where a link ties one
 * knob of one module in one wind to a group with a signed range. MorphEdit knows its layer knobs
 * by host parameter index and has to resolve that to a module before it can write; FloorReach is
 * given wind, module and knob directly. Both write through setMorphLink while the drag runs and
 * file one step through commitRackEdit at the release, with a RackDragStart holding the rack that
 * step starts from. The marks are derived from the rack by refreshMarks, so it has to run after
 * the group, the mode or a link changes.
 */
#include "ui/views/morph/MorphEdit.h"

#include "params/ParamIndex.h"
#include "params/ParamTable.h"
#include "params/WindParamTable.h"
#include "processor/VyraCorvessaProcessor.h"
#include "ui/views/params/Heard.h"

#include <algorithm>
#include <cmath>

namespace vyra::corvessa::ui
{

namespace
{
/** "MORPH 3", for group 2. */
juce::String groupName (int group) { return "MORPH " + juce::String (group + 1); }

const juce::String& paramName (int index)
{
    // An index outside the table gives the name at its nearest end, so -1 reads as the first row.
    return paramTable()[(size_t) juce::jlimit (0, numParams - 1, index)].name;
}
} // namespace

float reachOf (const tessarin::Rack& rack, int wind, int moduleId, int knob, int group) noexcept
{
    for (const auto& link : rack.morphLinks)
        if (link.wind == wind && link.module == moduleId && link.param == knob && link.group == group)
            return link.range;
    // An absent link reads like one of range 0, so takeOut treats both as nothing to remove.
    return 0.0f;
}

juce::String reachText (float reach)
{
    // The plus is chosen before rounding: 0.25 reads "+25%", 0.004 reads "+0%".
    return "REACH " + juce::String (reach > 0.0f ? "+" : "") + juce::String (juce::roundToInt (100.0f * reach)) + "% OF THE KNOB";
}

juce::String morphSourceName (int source)
{
    static const char* const names[] = { "WHEEL", "VELOCITY", "PRESSURE", "EXPRESSION", "MACRO 1", "MACRO 2", "KEY", "SUSTAIN" };
    return source >= 0 && source < 8 ? juce::String (names[source]) : juce::String();
}

//==============================================================================
MorphEdit::MorphEdit (VyraCorvessaProcessor& p) : processor (p) {}

void MorphEdit::status (const juce::String& text) const
{
    if (onStatus)
        onStatus (text);
}

void MorphEdit::useKeys (const std::array<juce::Button*, 8>& keys, juce::Button& edit, juce::Button& clear)
{
    groupKeys = keys;
    // A null slot is skipped here and in refreshMarks.
    for (int g = 0; g < 8; ++g)
        if (auto* key = groupKeys[(size_t) g])
            key->onClick = [this, g] { pickGroup (g); };
    editKey = &edit;
    edit.onClick = [this, &edit] { setOn (edit.getToggleState()); };
    clear.onClick = [this] { clearGroup(); };
}

void MorphEdit::pickGroup (int g)
{
    group = juce::jlimit (0, 7, g);
    refreshMarks();
    if (repaintSection)
        repaintSection();
    if (repaintFloor)
        repaintFloor();
}

void MorphEdit::setOn (bool shouldBeOn)
{
    on = shouldBeOn;
    // Both flags go off together, so neither the slider nor a child component of it takes the
    // press.
    for (const auto& [knob, index] : knobs)
        knob->setInterceptsMouseClicks (! on, ! on);
    refreshMarks();
    if (repaintFloor)
        repaintFloor();

    if (on)
    {
        // morphSource counts groups from 1, group counts from 0. The cast truncates, so a source
        // of 2.7 reads as PRESSURE.
        const auto source = (int) rawValue (processor, pidx::morphSource (group + 1));
        status (groupName (group) + "  |  EDIT  |  TURN A KNOB: HOW FAR " + morphSourceName (source) + " TAKES IT");
    }
    else
    {
        status ("MORPH  |  EDIT OFF  |  THE KNOBS TURN AS USUAL");
    }
}

void MorphEdit::clearGroup()
{
    // Edits a copy, so the rack changes only when applyRackAsStep takes the result as one step.
    // Only the group is compared: its links go in every wind and module.
    auto rack = processor.rack;
    auto& links = rack.morphLinks;
    links.erase (std::remove_if (links.begin(), links.end(), [g = group] (const auto& link) { return link.group == g; }), links.end());
    processor.applyRackAsStep (rack, groupName (group) + "  CLEAR");
    status (groupName (group) + "  |  CLEAR  |  UNDO BRINGS IT BACK");
}

void MorphEdit::end()
{
    // Goes through the button, not setOn, so the key's toggle state and the mode can't part.
    if (canEnd())
        editKey->setToggleState (false, juce::sendNotification);
}

void MorphEdit::refreshMarks()
{
    static const juce::Identifier morphId ("morph");
    const auto& rack = processor.rack;

    for (const auto& [knob, index] : knobs)
    {
        // The reach of the first module of the knob's role in its wind; a row no module
        // parameter backs, or a wind without such a module, reaches nothing.
        const float reach = on ? processor.morphRangeForHostParam (index, group) : 0.0f;
        const bool has = std::abs (reach) > 0.001f;

        auto& props = knob->getProperties();
        const auto* present = props.getVarPointer (morphId);
        // A knob without a mark or a reach is left alone, and so is a mark within 0.001 of its
        // reach; only a real change gets past both tests to the repaint. A mark whose reach is
        // gone falls through to the removal.
        if (present == nullptr && ! has)
            continue;
        if (present != nullptr && has && std::abs ((float) (double) *present - reach) <= 0.001f)
            continue;
        if (has)
            props.set (morphId, (double) reach);
        else
            props.remove (morphId);
        knob->repaint();
    }

    for (int g = 0; g < 8; ++g)
    {
        const bool reaches = std::any_of (rack.morphLinks.begin(), rack.morphLinks.end(), [g] (const auto& link) { return link.group == g; });
        // Sent without notification because the key's click handler is pickGroup: lighting a key
        // must not choose its group.
        if (auto* key = groupKeys[(size_t) g])
            key->setToggleState (reaches, juce::dontSendNotification);
    }
}

//==============================================================================
bool MorphEdit::pressLayerKnob (juce::Point<int> point)
{
    if (! on)
        return false;

    for (const auto& [knob, index] : knobs)
    {
        // getBounds is relative to the knob's parent, so the point has to be in that parent's
        // coordinates.
        if (knob->isVisible() && knob->getBounds().contains (point))
        {
            drag.knob = knob;
            drag.index = index;
            drag.reach = processor.morphRangeForHostParam (index, group);
            drag.pressY = point.y;
            drag.start.press (processor.rack);
            return true;
        }
    }
    return false;
}

void MorphEdit::dragLayerKnob (int y, bool fine)
{
    if (drag.knob == nullptr)
        return;

    const float scale = fine ? 0.2f : 1.0f;
    // Counted from the press, not from the last move. With 0.25 at the press, a rise of 80 pixels
    // gives 0.75, or 0.35 when fine.
    const float reach = juce::jlimit (-1.0f, 1.0f, drag.reach + (float) (drag.pressY - y) / 160.0f * scale);

    // The knob's wind row stands for a parameter of the first module of its role in the wind's
    // patch; a row without one, or a patch without such a module, changes nothing.
    const int index = drag.index;
    if (index >= pidx::firstWindRow && index < pidx::windBase (tessarin::numWinds))
    {
        // The wind rows lie wind after wind: firstWindRow + rowsPerWind is wind 1, binding 0.
        const int wind = (index - pidx::firstWindRow) / pidx::rowsPerWind;
        const auto binding = windKnobBindings[(size_t) ((index - pidx::firstWindRow) % pidx::rowsPerWind)];
        // follow looks at the rack before this move's write and leave after it, so a change from
        // elsewhere is not taken for the drag's own.
        drag.start.follow (processor.rack);
        if (binding.isBound())
            if (const auto* module = processor.rack.patches[(size_t) wind].findModuleWithRole (binding.role))
                processor.setMorphLink (wind, module->id, binding.param, group, reach);
        drag.start.leave (processor.rack);
    }

    refreshMarks();
    status (groupName (group) + "  |  " + paramName (index) + "  |  " + reachText (reach));
}

bool MorphEdit::releaseLayerKnob()
{
    if (drag.knob == nullptr)
        return false;

    drag.start.follow (processor.rack);
    processor.commitRackEdit (drag.start.before(), groupName (group) + "  " + paramName (drag.index));
    drag.knob = nullptr;
    return true;
}

//==============================================================================
void FloorReach::press (int w, int module, int k, int g)
{
    wind = w;
    moduleId = module;
    knob = k;
    group = g;
    atPress = reachOf (processor.rack, wind, moduleId, knob, group);
}

juce::String FloorReach::dragTo (float lift, int groupNow, tessarin::ui::RackDragStart& start)
{
    // The module is looked up at each move because it may go during the drag. The wind test has to
    // precede the indexing of patches.
    if (groupNow < 0 || ! juce::isPositiveAndBelow (wind, tessarin::numWinds)
        || processor.rack.patches[(size_t) wind].findModule (moduleId) == nullptr)
        return {};

    // lift is the whole rise since the press: 0.6 at the press and a lift of 0.7 are held at 1.
    const float range = juce::jlimit (-1.0f, 1.0f, atPress + lift);
    processor.setMorphLink (wind, moduleId, knob, groupNow, range);
    start.leave (processor.rack);
    return groupName (groupNow) + "  |  " + reachText (range);
}

void FloorReach::release (const juce::String& knobName, tessarin::ui::RackDragStart& start)
{
    start.follow (processor.rack);
    processor.commitRackEdit (start.before(), groupName (group) + "  " + knobName);
}

juce::String FloorReach::takeOut (int w, int module, int k, int g, const juce::String& knobName)
{
    if (std::abs (reachOf (processor.rack, w, module, k, g)) <= 0.001f)
        return {};

    // A copy, not a reference: the step needs the rack as it stood before setMorphLink.
    const auto earlier = processor.rack;
    processor.setMorphLink (w, module, k, g, 0.0f);
    processor.commitRackEdit (earlier, groupName (g) + "  " + knobName + "  OUT");
    return groupName (g) + "  |  THIS KNOB IS OUT OF THE GROUP";
}

} // namespace vyra::corvessa::ui
