// EL HIELO's construction, the helpers its parts share and the hover hints.
#include "ui/views/floor/RackView.h"

#include "processor/VyraCorvessaProcessor.h"
#include "rackmodel/ModuleCatalogue.h"
#include "ui/views/floor/FloorGeometry.h"
#include "ui/views/floor/FloorNames.h"
#include "ui/views/floor/FloorTexts.h"

namespace vyra::tessarin::ui
{

// Everything the view reads or edits goes through the one processor passed in, so the floor has no
// rack of its own to keep in step. The installed callbacks start empty, and the helpers below test
// them before calling.
RackView::RackView (VyraCorvessaProcessor& p)
    : processor (p),
      edits (p),
      morphReach (p),
      titleFont (juce::Font (14.0f).withExtraKerningFactor (0.06f)),
      monoFont (rackfloor::nameFont())
{
    // A knob's track is the same sweep for every knob: built once as the polyline the look asks
    // for (1.2 pi to 2.8 pi in steps of 0.05 rad, radius 11) and stroked once, then only moved.
    juce::Path track;
    // Angles run clockwise from straight up, because y grows downwards: 1.2 pi gives about (-6.5,
    // 8.9), lower left, and 2.8 pi about (6.5, 8.9), lower right.
    const auto pointAt = [] (double a) { return juce::Point<float> ((float) (11.0 * std::sin (a)), (float) (-11.0 * std::cos (a))); };
    const double start = 1.2 * juce::MathConstants<double>::pi, end = 2.8 * juce::MathConstants<double>::pi;
    track.startNewSubPath (pointAt (start));
    // The sweep of 1.6 pi is about 100.5 steps, so the loop stops half a step short and the line
    // after it closes the track exactly at its end.
    for (double a = start + 0.05; a < end; a += 0.05)
        track.lineTo (pointAt (a));
    track.lineTo (pointAt (end));
    juce::PathStrokeType (2.0f).createStrokedPath (trackOutline, track);

    // The menu arrives const and showing it is not a const call, hence the copy. The call returns
    // before a choice is made, and a dismissed menu gives 0.
    openMenu = [] (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options, std::function<void (int)> result) {
        juce::PopupMenu (menu).showMenuAsync (options, std::move (result));
    };

    setSize (rackfloor::floorWidth, rackfloor::floorHeight);
}

// The body runs while the members still exist, so the release code can use `edits` and
// `dragStart`. With no drag under way it changes nothing.
RackView::~RackView()
{
    // A floor closed in the middle of a drag never sees the release: a bound knob's host
    // gesture must still end (or the host keeps the row touched), and what the drag changed
    // must still become its undo step.
    endDragWithoutRelease();
}

//==============================================================================
const Patch& RackView::patch() const noexcept
{
    // Static because the function returns a reference, which must outlive the call.
    static const Patch emptyPatch;
    return juce::isPositiveAndBelow (wind, numWinds) ? edits.rack().patches[(size_t) wind] : emptyPatch;
}

int RackView::knobAt (juce::Point<float> p, int& moduleId) const noexcept
{
    // `moduleId` is overwritten on a miss too.
    const auto spot = rackfloor::knobAt (patch(), p);
    moduleId = spot.moduleId;
    return spot.index;
}

float RackView::knobValue (int moduleId, int k) const
{
    // Asked by id instead of read from the module's `values`, because a bound knob is edited as a
    // host parameter and not in the rack.
    return edits.knobValue (wind, moduleId, k);
}

int RackView::boundParam (int moduleId, int k) const
{
    // The sign picks the edit path: 0 or above goes through the host parameter, -1 through a copy
    // of the rack.
    return edits.hostParamForKnob (wind, moduleId, k);
}

juce::String RackView::knobName (const RackModule& module, int k) const
{
    const float mode = clampModuleType (module.type) == ModuleType::osc ? knobValue (module.id, 0) : 0.0f;
    return rackfloor::knobName (module, k, mode);
}

juce::String RackView::knobValueText (const RackModule& module, int k) const
{
    const float mode = clampModuleType (module.type) == ModuleType::osc ? knobValue (module.id, 0) : 0.0f;
    // The value is fetched by id, so a module copied before an edit still gives the text of the
    // value after it, as mouseDrag needs.
    return rackfloor::knobValueText (module.type, k, knobValue (module.id, k), mode);
}

float RackView::knobNormalised (const RackModule& module, int k) const
{
    // A turn starts from this place and adds the mouse travel: 80 pixels up is 80 / 160 = 0.5 of
    // the range, or 0.1 with Shift.
    return moduleParamToNormalised (module.type, k, knobValue (module.id, k));
}

void RackView::status (const juce::String& text) const
{
    if (onStatus)
        onStatus (text);
}

int RackView::editedGroup() const
{
    // A negative group makes a press on a continuous knob turn it instead of drawing a reach.
    return morphEditGroup ? morphEditGroup() : -1;
}

//==============================================================================
void RackView::mouseMove (const juce::MouseEvent& e)
{
    const auto p = e.position;
    const auto& current = patch();
    int module = -1, index = -1;
    juce::String text;

    // Ports are tried before knobs and knobs before boxes, as in a press, since the first match
    // decides the hint.
    if (const auto in = rackfloor::inputAt (current, p); in.found())
    {
        const auto* m = rackfloor::findModule (current, in.moduleId);
        int count = 0;
        for (const auto& c : current.cables)
            if (c.toModule == in.moduleId && c.toPort == in.index)
                ++count;

        module = in.moduleId;
        text = rackfloor::moduleTitle (*m) + "  " + rackfloor::catalogueText (moduleCatalogue (m->type).inputs[(size_t) in.index].name)
               + "  (IN)  |  " + juce::String (count) + (count == 1 ? " CABLE" : " CABLES") + "  |  CLICK: AMOUNT, MUTE, PULL";
    }
    else if (const auto out = rackfloor::outputAt (current, p); out.found())
    {
        const auto* m = rackfloor::findModule (current, out.moduleId);
        module = out.moduleId;
        text = rackfloor::moduleTitle (*m) + "  " + rackfloor::catalogueText (moduleCatalogue (m->type).outputs[(size_t) out.index].name)
               + "  (OUT)  |  DRAG IT TO AN INPUT";
    }
    else if (const auto k = rackfloor::knobAt (current, p); k.found())
    {
        const auto* m = rackfloor::findModule (current, k.moduleId);
        module = k.moduleId;
        index = k.index;
        text = rackfloor::moduleTitle (*m) + "  " + knobName (*m, index) + "  " + knobValueText (*m, index);
        if (const auto help = rackfloor::catalogueText (moduleParamSpec (m->type, index).help); help.isNotEmpty())
            text << "  |  " << help;
        if (boundParam (module, index) >= 0)
            text << "  |  THE FRONT PANEL'S KNOB";
    }
    else if (const int boxed = rackfloor::boxAt (current, p); boxed >= 0)
    {
        module = boxed;
        text = rackfloor::catalogueText (moduleCatalogue (rackfloor::findModule (current, boxed)->type).help);
    }

    // The text is compared too: ports leave `index` at -1, so moving between two ports of one
    // module changes only the text.
    if (module != hoverModule || index != hoverIndex || text != hint)
    {
        hoverModule = module;
        hoverIndex = index;
        hint = text;
        repaint();
    }
}

} // namespace vyra::tessarin::ui
