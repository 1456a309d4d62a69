/*
 * Turns a release inside the spot's bounds into one onClick call; where the press began doesn't
 * matter, and an empty callback is skipped.
 */
#include "ui/views/thanks/NameSpot.h"

namespace vyra::thanks
{

NameSpot::NameSpot()
{
    setTooltip ("THANK YOU: the people behind this");
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void NameSpot::mouseUp (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        return;
    if (getLocalBounds().toFloat().contains (e.position) && onClick != nullptr)
        onClick();
}

} // namespace vyra::thanks
