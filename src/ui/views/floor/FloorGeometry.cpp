/*
 * Turns a module's cell position into pixel places for its box, ports and knobs, and turns a point
 * on the floor back into what lies under it. Port and knob centres start from boxBounds, and the
 * searches test a point against those same centres and boxes, so layout and hit rules move
 * together. Nothing is cached: a call works from the patch as it stands. The free cell search is
 * handed on to findFreePlace.
 */
#include "ui/views/floor/FloorGeometry.h"

#include "rackmodel/FloorPlaces.h"
#include "rackmodel/ModuleCatalogue.h"

#include <cmath>

namespace vyra::tessarin::ui::rackfloor
{

namespace
{
int widthOf (const RackModule& module) noexcept
{
    return moduleCatalogue (module.type).width;
}
} // namespace

// The 4 px inset leaves 8 px between boxes in touching cells: a one-cell module at column 2, row 1
// spans x 292 to 428, and the next cell's box starts at 436.
juce::Rectangle<float> boxBounds (const RackModule& module) noexcept
{
    return { cellWidth * module.x + 4.0f, cellHeight * module.y + 4.0f,
             cellWidth * (float) widthOf (module) - 8.0f, boxHeight };
}

bool boxContains (const juce::Rectangle<float>& box, juce::Point<float> p) noexcept
{
    return p.x >= box.getX() && p.x < box.getRight() && p.y >= box.getY() && p.y < box.getBottom();
}

juce::Point<float> inputCentre (const RackModule& module, int input) noexcept
{
    const auto box = boxBounds (module);
    return { box.getX() + 6.0f, box.getY() + 26.0f + 17.0f * (float) input };
}

juce::Point<float> outputCentre (const RackModule& module, int output) noexcept
{
    const auto box = boxBounds (module);
    return { box.getRight() - 6.0f, box.getY() + 26.0f + 17.0f * (float) output };
}

// Ports of one column stand 17 px apart, so with a strict 8 px radius no point is on two of them.
// Centres lie 6 px inside the box's edge, so a port reaches 2 px beyond it, where boxContains is
// false.
bool onPort (juce::Point<float> centre, juce::Point<float> p) noexcept
{
    return centre.getDistanceFrom (p) < portRadius;
}

KnobGrid knobGrid (float boxWidth) noexcept
{
    KnobGrid grid;
    // A 136 px box gives 84 / 28 = 3 columns at pitch 28; a 280 px box gives 8 at pitch 28.5, the
    // leftover shared out. The minimum of one column keeps the pitch here and the row in
    // knobCentre from a division by zero.
    grid.columns = juce::jmax (1, (int) ((boxWidth - 52.0f) / 28.0f));
    grid.pitch = (boxWidth - 52.0f) / (float) grid.columns;
    return grid;
}

juce::Point<float> knobCentre (const RackModule& module, int knob) noexcept
{
    const auto box = boxBounds (module);
    const auto grid = knobGrid (box.getWidth());
    const int row = knob / grid.columns;
    const int column = knob % grid.columns;
    return { box.getX() + 26.0f + grid.pitch * ((float) column + 0.5f), box.getY() + 34.0f + 38.0f * (float) row };
}

juce::Rectangle<float> knobCell (juce::Point<float> centre) noexcept
{
    return { centre.x - knobRadius, centre.y - knobRadius, 2.0f * knobRadius, 2.0f * knobRadius };
}

bool knobHit (juce::Point<float> centre, juce::Point<float> p) noexcept
{
    return p.x >= centre.x - 15.0f && p.x < centre.x + 15.0f && p.y >= centre.y - 13.0f && p.y < centre.y + 13.0f;
}

//==============================================================================
Spot knobAt (const Patch& patch, juce::Point<float> p) noexcept
{
    for (const auto& module : patch.modules)
    {
        const int count = moduleCatalogue (module.type).paramCount;
        // At pitch 28 the 30 px wide hit boxes of neighbours share 2 px, and there the lower index
        // wins.
        for (int k = 0; k < count; ++k)
            if (knobHit (knobCentre (module, k), p))
                return { module.id, k };
    }
    return {};
}

Spot inputAt (const Patch& patch, juce::Point<float> p) noexcept
{
    for (const auto& module : patch.modules)
    {
        const int count = moduleCatalogue (module.type).inputCount;
        for (int i = 0; i < count; ++i)
            if (onPort (inputCentre (module, i), p))
                return { module.id, i };
    }
    return {};
}

Spot outputAt (const Patch& patch, juce::Point<float> p) noexcept
{
    for (const auto& module : patch.modules)
    {
        const int count = moduleCatalogue (module.type).outputCount;
        for (int i = 0; i < count; ++i)
            if (onPort (outputCentre (module, i), p))
                return { module.id, i };
    }
    return {};
}

int boxAt (const Patch& patch, juce::Point<float> p) noexcept
{
    for (auto it = patch.modules.rbegin(); it != patch.modules.rend(); ++it)
        if (boxContains (boxBounds (*it), p))
            return it->id;
    return -1;
}

// The pointer leads into the patch passed in, so it must not outlive that patch or be kept across
// a change to its modules.
const RackModule* findModule (const Patch& patch, int moduleId) noexcept
{
    for (const auto& module : patch.modules)
        if (module.id == moduleId)
            return &module;
    return nullptr;
}

//==============================================================================
std::optional<juce::Point<int>> findFreeCell (const Patch& patch, int c, int r, int width, int ignoreId)
{
    if (const auto place = findFreePlace (patch, c, r, width, ignoreId))
        return juce::Point<int> (place->column, place->row);
    return std::nullopt;
}

} // namespace vyra::tessarin::ui::rackfloor
