#pragma once
// Two controls of the layer pages that draw a mark of their own over their look: a wind knob
// that shows how far the edited MORPH group reaches it (its "morph" property, set while MORPH
// EDIT is on) as an arc beside its value, and a VARIATION key that shows a dot while its slot
// holds a take other than the one in use (a mark the content's painting would leave under the
// key). Both leave the right button to the editor's menus. Message thread (painting).

#include "ui/views/look/Learnable.h"
#include "ui/views/look/Skin.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyra::corvessa::editor
{

/** A layer knob; while it carries "morph" (a reach -1..1) an arc runs from its value to where
    the group would take it, in the second accent. */
class MorphKnob : public vyra::corvessa::ui::Learnable<juce::Slider>
{
public:
    void paintOverChildren (juce::Graphics& g) override
    {
        static const juce::Identifier morphId ("morph");
        const auto* reach = getProperties().getVarPointer (morphId);
        if (reach == nullptr)
            return;

        const auto rotary = getRotaryParameters();
        const float span = rotary.endAngleRadians - rotary.startAngleRadians;
        const float from = (float) valueToProportionOfLength (getValue());
        const float to = juce::jlimit (0.0f, 1.0f, from + (float) (double) *reach);
        const auto bounds = getLocalBounds().toFloat().reduced (2.0f);
        const float radius = std::min (bounds.getWidth(), bounds.getHeight()) / 2.0f + 1.0f;

        arc.clear();
        arc.addCentredArc (bounds.getCentreX(), bounds.getCentreY(), radius, radius, 0.0f,
                           rotary.startAngleRadians + from * span, rotary.startAngleRadians + to * span, true);
        g.setColour (currentPalette().colour (10));
        g.strokePath (arc, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

private:
    juce::Path arc;
};

/** A VARIATION key; `marked` draws the dot of a filled slot that is not in use. */
class VariationKey : public vyra::corvessa::ui::Learnable<juce::TextButton>
{
public:
    bool marked = false;

    void paintOverChildren (juce::Graphics& g) override
    {
        if (! marked)
            return;
        g.setColour (currentPalette().colour (10));
        g.fillEllipse ((float) getWidth() - 10.0f, 5.0f, 5.0f, 5.0f);
    }
};

} // namespace vyra::corvessa::editor
