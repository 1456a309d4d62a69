// EL HIELO's mouse: what a press lands on (a port wins over a knob, a knob over a title strip,
// the box drawn last over those below), what each drag does while the mouse moves, what each
// release writes and under which name it enters the undo history.
//
// How an edit is made: the floor never writes the sound itself. A module, cable or reach edit
// is made on a copy of the processor's rack and handed back through the rack operations: one
// step at once for discrete edits, or, during a drag, the rack set without a step at every
// move and one step from the rack of the press (`dragStart`) at the release, so a whole drag
// undoes at once; what moves the rack under a drag (an UNDO, a preset) starts it again from
// there, so its step never holds more than the drag's own change. A knob that a wind's front plays is that host parameter instead: its drag is
// one host gesture inside one undo transaction, named at the release. What a MORPH reach's
// press, move and release do is MORPH EDIT's (FloorReach, in ui/views/morph): the floor only
// finds the knob and keeps the drag's life.
#include "ui/views/floor/RackView.h"

#include "params/ParamTable.h"
#include "rackmodel/ModuleCatalogue.h"
#include "rackmodel/StartingPatch.h"
#include "ui/views/floor/FloorGeometry.h"
#include "ui/views/floor/FloorTexts.h"

#include <utility>

namespace vyra::tessarin::ui
{

namespace
{
RackModule* findIn (Rack& rack, int wind, int moduleId) noexcept
{
    return juce::isPositiveAndBelow (wind, numWinds) ? rack.patches[(size_t) wind].findModule (moduleId) : nullptr;
}

const RackModule* findIn (const Rack& rack, int wind, int moduleId) noexcept
{
    return juce::isPositiveAndBelow (wind, numWinds) ? rack.patches[(size_t) wind].findModule (moduleId) : nullptr;
}

int roundEven (float v) noexcept
{
    return (int) std::nearbyint (v);
}
} // namespace

void RackView::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        rightPress (e.position);
    else
        leftPress (e.position);
}

void RackView::leftPress (juce::Point<float> p)
{
    dragStart.press (edits.rack());
    pressPoint = lastPoint = p;
    dragWind = wind;

    const auto& current = patch();

    if (const auto out = rackfloor::outputAt (current, p); out.found())
    {
        dragKind = Drag::cable;
        dragModule = out.moduleId;
        dragPort = out.index;
        return;
    }

    if (const auto in = rackfloor::inputAt (current, p); in.found())
    {
        showInputMenu (in.moduleId, in.index);
        return;
    }

    if (const auto k = rackfloor::knobAt (current, p); k.found())
    {
        const auto module = *rackfloor::findModule (current, k.moduleId);
        const int kind = moduleParamSpec (module.type, k.index).kind;
        const int group = editedGroup();

        if (kind == ModuleParamKind::choice || (clampModuleType (module.type) == ModuleType::osc && k.index == 1))
        {
            showChoiceMenu (module.id, k.index);
        }
        else if (kind == ModuleParamKind::toggle)
        {
            toggleSwitch (module, k.index);
        }
        else if (group >= 0)
        {
            dragKind = Drag::reach;
            dragModule = module.id;
            dragKnob = k.index;
            morphReach.press (wind, module.id, k.index, group);
        }
        else
        {
            dragKind = Drag::knob;
            dragModule = module.id;
            dragKnob = k.index;
            dragStartValue = knobNormalised (module, k.index);
            // The gesture's parameter is kept so that the release closes it whatever happened to
            // the module meanwhile: a host must never be left with an open gesture.
            dragParam = boundParam (module.id, k.index);
            if (dragParam >= 0)
            {
                edits.beginUnnamedStep();
                edits.beginGesture (dragParam);
            }
        }
        return;
    }

    if (const int boxed = rackfloor::boxAt (current, p); boxed >= 0)
    {
        const auto box = rackfloor::boxBounds (*rackfloor::findModule (current, boxed));
        if (p.y < box.getY() + rackfloor::titleHeight)
        {
            dragKind = Drag::move;
            dragModule = boxed;
            grabOffset = p - box.getTopLeft();
        }
    }
}

void RackView::toggleSwitch (const RackModule& module, int k)
{
    const bool on = knobValue (module.id, k) >= 0.5f;
    const float value = on ? 0.0f : 1.0f;
    const auto label = rackfloor::moduleTitle (module) + "  " + rackfloor::catalogueText (moduleParamSpec (module.type, k).name)
                       + (on ? "  OFF" : "  ON");

    if (const int param = boundParam (module.id, k); param >= 0)
    {
        edits.setParameterAsStep (param, value, label);
    }
    else
    {
        auto copy = edits.rack();
        if (auto* m = findIn (copy, wind, module.id))
        {
            m->values[(size_t) k] = value;
            edits.applyRackAsStep (copy, label);
        }
    }
    repaint();
}

void RackView::rightPress (juce::Point<float> p)
{
    const auto& current = patch();

    if (const auto k = rackfloor::knobAt (current, p); k.found())
    {
        const auto module = *rackfloor::findModule (current, k.moduleId);

        if (const int param = boundParam (module.id, k.index); param >= 0)
        {
            if (showMidiMenu)
                showMidiMenu (param, *this, [safe = juce::Component::SafePointer<RackView> (this)] (const juce::String& text) {
                    if (safe != nullptr)
                        safe->status (text);
                });
            return;
        }

        const int group = editedGroup();
        if (group < 0)
            return;

        if (const auto text = morphReach.takeOut (wind, module.id, k.index, group, knobName (module, k.index)); text.isNotEmpty())
        {
            status (text);
            repaint();
        }
        return;
    }

    if (rackfloor::inputAt (current, p).found())
        return;

    if (const int boxed = rackfloor::boxAt (current, p); boxed >= 0)
    {
        showModuleMenu (boxed);
        return;
    }

    if ((int) current.modules.size() < maxModulesPerPatch)
        showAddMenu (p);
    else
        status ("EL HIELO  |  " + juce::String (maxModulesPerPatch) + " MODULES IS THE MOST A LAYER HOLDS");
}

//==============================================================================
void RackView::endDragWithoutRelease()
{
    const int shown = std::exchange (wind, dragWind);
    switch (std::exchange (dragKind, Drag::none))
    {
        case Drag::move: releaseMove(); break;
        case Drag::knob: releaseKnob (std::exchange (dragParam, -1)); break;
        case Drag::reach: releaseReach(); break;
        default: break;
    }
    wind = shown;
}

bool RackView::endDragLeftBehind()
{
    // Module ids repeat from wind to wind: carried on, the drag would move, turn or connect the
    // shown wind's module of the same id.
    if (dragKind == Drag::none || dragWind == wind)
        return false;
    endDragWithoutRelease();
    repaint();
    return true;
}

void RackView::mouseDrag (const juce::MouseEvent& e)
{
    if (endDragLeftBehind())
        return;

    const auto p = e.position;
    lastPoint = p;
    dragStart.follow (edits.rack());

    const float d = (pressPoint.y - p.y) / 160.0f * (e.mods.isShiftDown() ? 0.2f : 1.0f);

    if (dragKind == Drag::move)
    {
        auto copy = edits.rack();
        if (auto* m = findIn (copy, wind, dragModule))
        {
            const int width = moduleCatalogue (m->type).width;
            m->x = juce::jlimit (0.0f, (float) (rackfloor::columns - width), (p.x - grabOffset.x - 4.0f) / rackfloor::cellWidth);
            m->y = juce::jlimit (0.0f, (float) (rackfloor::rows - 1), (p.y - grabOffset.y - 4.0f) / rackfloor::cellHeight);
            edits.setRackIfChanged (copy);
            dragStart.leave (edits.rack());
        }
    }
    else if (dragKind == Drag::knob)
    {
        if (const auto* found = rackfloor::findModule (patch(), dragModule))
        {
            const auto module = *found;
            const float value = moduleParamFromNormalised (module.type, dragKnob, juce::jlimit (0.0f, 1.0f, dragStartValue + d));

            if (dragParam >= 0)
            {
                // Only while the knob is still the parameter its gesture was opened on.
                if (boundParam (module.id, dragKnob) == dragParam)
                    edits.moveParameter (dragParam, value);
            }
            else
            {
                auto copy = edits.rack();
                if (auto* m = findIn (copy, wind, module.id))
                {
                    m->values[(size_t) dragKnob] = value;
                    edits.setRackIfChanged (copy);
                    dragStart.leave (edits.rack());
                }
            }

            hint = rackfloor::moduleTitle (module) + "  " + knobName (module, dragKnob) + "  " + knobValueText (module, dragKnob);
        }
    }
    else if (dragKind == Drag::reach)
    {
        const int group = editedGroup();
        if (group < 0)
            return;

        if (const auto text = morphReach.dragTo (d, group, dragStart); text.isNotEmpty())
            hint = text;
    }

    repaint();
}

void RackView::mouseUp (const juce::MouseEvent& e)
{
    if (endDragLeftBehind())
        return;

    const int kind = dragKind;
    dragKind = Drag::none;

    switch (kind)
    {
        case Drag::cable: releaseCable (e.position); break;
        case Drag::move: releaseMove(); break;
        case Drag::knob: releaseKnob (std::exchange (dragParam, -1)); break;
        case Drag::reach: releaseReach(); break;
        default: break;
    }

    repaint();
}

void RackView::releaseCable (juce::Point<float> p)
{
    const auto& current = patch();
    const auto target = rackfloor::inputAt (current, p);
    const auto* source = rackfloor::findModule (current, dragModule);
    if (! target.found() || source == nullptr)
        return;

    if (! canConnect (current, dragModule, dragPort, target.moduleId, target.index))
    {
        status ("THAT CABLE IS THERE ALREADY");
        return;
    }

    const auto* to = rackfloor::findModule (current, target.moduleId);
    const auto text = rackfloor::moduleTitle (*source) + " "
                      + rackfloor::catalogueText (moduleCatalogue (source->type).outputs[(size_t) dragPort].name) + " > "
                      + rackfloor::moduleTitle (*to) + " "
                      + rackfloor::catalogueText (moduleCatalogue (to->type).inputs[(size_t) target.index].name);

    auto copy = edits.rack();
    copy.patches[(size_t) wind].cables.push_back ({ dragModule, dragPort, target.moduleId, target.index, 1.0f, false, -1 });
    edits.applyRackAsStep (copy, "CABLE  " + text);
    status ("CABLE  |  " + text + "  |  UNDO TAKES IT BACK");
}

void RackView::releaseMove()
{
    dragStart.follow (edits.rack());
    auto copy = edits.rack();
    auto* m = findIn (copy, wind, dragModule);
    if (m == nullptr)
        return;

    const auto title = rackfloor::moduleTitle (*m);
    if (const auto cell = rackfloor::findFreeCell (copy.patches[(size_t) wind], roundEven (m->x), roundEven (m->y),
                                                   moduleCatalogue (m->type).width, m->id))
    {
        m->x = (float) cell->x;
        m->y = (float) cell->y;
    }
    else if (const auto* before = findIn (dragStart.before(), wind, dragModule))
    {
        m->x = before->x;
        m->y = before->y;
    }

    edits.setRackIfChanged (copy);
    edits.commitRackEdit (dragStart.before(), "MOVE  " + title);
}

void RackView::releaseKnob (int param)
{
    if (param >= 0)
        edits.endGesture();
    else
        dragStart.follow (edits.rack());

    const auto* found = rackfloor::findModule (patch(), dragModule);
    if (found == nullptr)
        return;

    const auto label = rackfloor::moduleTitle (*found) + "  " + knobName (*found, dragKnob) + "  " + knobValueText (*found, dragKnob);
    if (param >= 0)
        edits.nameCurrentStep (label);
    else
        edits.commitRackEdit (dragStart.before(), label);
}

void RackView::releaseReach()
{
    if (const auto* found = rackfloor::findModule (patch(), dragModule))
        morphReach.release (rackfloor::moduleTitle (*found) + " " + knobName (*found, dragKnob), dragStart);
}

//==============================================================================
void RackView::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto k = rackfloor::knobAt (patch(), e.position);
    if (! k.found())
        return;

    const auto module = *rackfloor::findModule (patch(), k.moduleId);
    const auto& spec = moduleParamSpec (module.type, k.index);
    if (spec.kind != ModuleParamKind::continuous && spec.kind != ModuleParamKind::wholeNumber)
        return;

    const auto label = rackfloor::moduleTitle (module) + "  " + knobName (module, k.index) + "  START";

    if (const int param = boundParam (module.id, k.index); param >= 0)
    {
        edits.setParameterAsStep (param, paramTable()[(size_t) juce::jmin (param, pidx::numParams - 1)].defaultValue, label);
    }
    else
    {
        auto copy = edits.rack();
        if (auto* m = findIn (copy, wind, module.id))
        {
            m->values[(size_t) k.index] = spec.defaultValue;
            edits.applyRackAsStep (copy, label);
        }
    }
    repaint();
}

} // namespace vyra::tessarin::ui
