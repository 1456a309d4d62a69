/*
 * Turns mouse events into calls on the zones' functions. press picks the active zone, drag settles
 * the axis, names the step once and hands the zone an offset measured from the press, and release
 * closes the gestures that setValue opened meanwhile. A wheel step runs through the same calls in
 * one go, with its own Drag instead of the current one. Hovering only follows the zone under the
 * pointer.
 */
#include "ui/views/anima/Touch.h"

#include <algorithm>
#include <cmath>

namespace vyra::anima
{

Touch::~Touch()
{
    endGestures();
}

void Touch::addZone (Zone zone)
{
    // Zones are held by pointer while hovered or active; they must all be in place first.
    jassert (hovered == nullptr && active == nullptr);
    zones.push_back (std::move (zone));
}

const Zone* Touch::zoneAt (juce::Point<float> point) const
{
    // Where zones overlap, the one registered first wins, so a small zone lying on a larger one
    // has to be added before it.
    for (const auto& zone : zones)
        if (zone.hitTest && zone.hitTest (point))
            return &zone;
    return nullptr;
}

bool Touch::press (const juce::MouseEvent& e)
{
    const Zone* zone = zoneAt (e.position);

    if (e.mods.isRightButtonDown())
    {
        if (zone != nullptr && zone->parameter && onRightClick)
            onRightClick (zone->parameter (1), e);
        return false;
    }

    active = zone;
    hovered = zone;
    named = false;
    current = {};
    current.start = e.position;

    if (zone == nullptr)
        return false;
    if (zone->onPress)
        zone->onPress (e.position);
    return true;
}

bool Touch::drag (const juce::MouseEvent& e)
{
    if (active == nullptr || e.mods.isRightButtonDown())
        return false;

    const float scale = e.mods.isShiftDown() ? fineFactor : 1.0f;
    // Rounded to whole pixels first and scaled after, so with Shift and the default factor 10 px
    // count as 2.5. The distance limits below see the scaled offset: the 5 px of a two-axis zone
    // then take 20 px of movement.
    const auto offset = (e.position - e.mouseDownPosition).roundToInt().toFloat() * scale;

    if (current.axis == 0)
    {
        const float distance = std::hypot (offset.x, offset.y);
        if (active->twoAxes)
        {
            if (distance < 5.0f)
                return false;
            // Sideways has to win clearly, by more than 1.4 to 1: an offset of (8, 5) locks
            // sideways, (6, 5) locks up/down. The axis then holds until the next press.
            current.axis = std::abs (offset.x) > 1.4f * std::abs (offset.y) ? 2 : 1;
        }
        else
        {
            if (distance < 2.0f)
                return false;
            current.axis = 1;
        }
    }

    if (! named)
    {
        // Named only once the drag has passed its distance limit, so a plain click names no step,
        // and before onDrag, so the name is there ahead of the first value change.
        named = true;
        if (onStepName && active->stepName)
            onStepName (active->stepName (current.axis));
    }

    current.delta = offset;
    current.position = current.start + offset;
    current.wheel = false;
    if (active->onDrag)
        active->onDrag (current, *this);
    return true;
}

bool Touch::wheel (const juce::MouseEvent& e, const juce::MouseWheelDetails& details)
{
    const Zone* zone = zoneAt (e.position);
    if (zone == nullptr || ! zone->onDrag)
        return false;

    Drag step;
    step.start = e.position;
    step.position = e.position;
    // Negated because y grows downwards: a deltaY of 0.1 becomes -6 px, the same as dragging up by
    // 6.
    step.delta = { 0.0f, -details.deltaY * wheelStep * (e.mods.isShiftDown() ? fineFactor : 1.0f) };
    step.axis = 1;
    step.wheel = true;

    if (zone->onPress)
        zone->onPress (e.position);
    if (onStepName && zone->stepName)
        onStepName (zone->stepName (1));
    zone->onDrag (step, *this);

    // No release follows a wheel step, so the gestures its onDrag opened are closed here.
    endGestures();
    readout = {};
    named = false;
    return true;
}

void Touch::setValue (juce::RangedAudioParameter* parameter, float plainValue)
{
    touched.set (parameter, plainValue);
}

void Touch::endGestures()
{
    touched.endAll();
}

bool Touch::hover (juce::Point<float> point)
{
    const Zone* zone = zoneAt (point);
    if (zone == hovered)
        return false;
    hovered = zone;
    return true;
}

juce::MouseCursor Touch::cursorAt (juce::Point<float> point) const
{
    const Zone* zone = zoneAt (point);
    // The cursor is a plain int, so its range is checked before the cast to the enum.
    if (zone == nullptr || zone->cursor < 0 || zone->cursor >= juce::MouseCursor::NumStandardCursorTypes)
        return juce::MouseCursor::NormalCursor;
    return static_cast<juce::MouseCursor::StandardCursorType> (zone->cursor);
}

bool Touch::leave()
{
    if (active != nullptr || hovered == nullptr)
        return false;
    hovered = nullptr;
    return true;
}

void Touch::release (juce::Point<float> point)
{
    endGestures();
    readout = {};
    named = false;
    active = nullptr;
    hovered = zoneAt (point);
}

bool Touch::doubleClick (juce::Point<float> point)
{
    if (! onDoubleClick || zoneAt (point) == nullptr)
        return false;
    onDoubleClick();
    return true;
}

} // namespace vyra::anima
