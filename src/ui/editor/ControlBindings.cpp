// The three binders and the two oscillator builders.
#include "ui/editor/ControlBindings.h"

#include "params/ParamTable.h"

#include <algorithm>

namespace vyra::corvessa::editor
{

namespace
{
// The index is clamped, so one outside the table reads the first or last row instead of memory
// beyond it: -1 gives row 0. The callers keep the index they were given in "midiTarget" and in the
// heard lists, unclamped.
const ParamInfo& rowOf (int index)
{
    return paramTable()[(size_t) std::clamp (index, 0, numParams - 1)];
}

// VAIVÉN's ten parameters; with TEMPO (388) for the knobs.
bool isVaiven (int index) { return index >= 378 && index <= 387; }
} // namespace

ControlBindings::ControlBindings (juce::AudioProcessorValueTreeState& s, juce::Component& c)
    : state (s), content (c)
{
}

// This body runs before any member is destroyed, so the attachments are still listening while the
// loop works, and no knob keeps a pointer to heldKnobs once that member is gone.
ControlBindings::~ControlBindings()
{
    // The knobs outlive the bindings: a knob destroyed mid-drag reports its drag's end to the
    // listeners it still has, so this one must be gone from every knob first.
    for (const auto& k : heldKnobs.knobs)
    {
        k.knob->removeListener (&heldKnobs);
        // Only a held knob has a gesture open, and an end without a begin would break the pairing
        // the host relies on. The parameter is null when the state knows no such id.
        if (k.held && k.parameter != nullptr)
            k.parameter->endChangeGesture();
    }
}

// Knobs are matched by address; one that was never bound changes nothing.
void ControlBindings::HeldKnobs::setHeld (juce::Slider* knob, bool held) noexcept
{
    for (auto& k : knobs)
        if (k.knob == knob)
            k.held = held;
}

void ControlBindings::attachSlider (juce::Slider& knob, int index, const juce::String& label,
                                    const juce::String& tooltip, juce::String side)
{
    const auto& row = rowOf (index);
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    knob.setPopupDisplayEnabled (true, true, nullptr, 2000);
    knob.setTooltip (tooltip);
    knob.getProperties().set ("side", side);
    knob.getProperties().set ("midiTarget", index);
    // The attachment gives the knob the parameter's range and current value, so it comes before
    // the double-click value below, which is in plain units and not 0..1.
    sliderAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, row.id, knob));
    heldKnobs.knobs.push_back ({ &knob, state.getParameter (row.id), false });
    // The listener is heldKnobs itself and not the entry just added, so the registration stays
    // valid when the vector grows and moves its entries.
    knob.addListener (&heldKnobs);
    knob.setDoubleClickReturnValue (true, (double) row.defaultValue);
    content.addAndMakeVisible (knob);

    if (! (isVaiven (index) || index == 388))
        heardKnobs.push_back ({ &knob, index });
    if (label.isNotEmpty())
        knobLabels.push_back ({ &knob, label });
}

void ControlBindings::attachButton (juce::Button& button, int index, const juce::String& tooltip, juce::String style)
{
    const auto& row = rowOf (index);
    // The attachment passes on the toggle state; without this a click would leave that state, and
    // so the parameter, as it was.
    button.setClickingTogglesState (true);
    button.getProperties().set ("style", style);
    button.setTooltip (tooltip);
    if (button.getButtonText().isEmpty())
        button.setButtonText (row.name);
    // A target set beforehand wins. With -1, for example, the editor's right-click search stops at
    // this button and opens no MIDI menu.
    if (! button.getProperties().contains ("midiTarget"))
        button.getProperties().set ("midiTarget", index);
    buttonAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, row.id, button));
    content.addAndMakeVisible (button);

    if (! isVaiven (index))
        heardSwitches.push_back ({ &button, index });
}

void ControlBindings::attachCombo (juce::ComboBox& box, int index, const juce::String& tooltip)
{
    const auto& row = rowOf (index);
    // The items must be in before the attachment is made, since it spreads 0..1 over their number:
    // with five choices 0.5 selects index 2, which is id 3. Ids start at 1 because a combo box
    // takes 0 for no selection. The box is expected to arrive empty, as items are appended.
    for (int k = 0; k < row.choices.size(); ++k)
        box.addItem (row.choices[k], k + 1);
    box.setTooltip (tooltip);
    box.getProperties().set ("midiTarget", index);
    comboAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (state, row.id, box));
    // comboBoxChanged compares the box with the parameter's old value, so its place relative to
    // the attachment in the listener list matters. A box bound before listenToBoxes gets neither
    // listener, and nothing adds them later.
    if (boxPicks != nullptr)
        box.addListener (boxPicks);
    if (boxKeys != nullptr)
        box.addKeyListener (boxKeys);
    content.addAndMakeVisible (box);

    if (! isVaiven (index))
        heardChoices.push_back ({ &box, index });
}

// The number goes into the tooltips only; the captions are the same for both oscillators, and each
// KnobParam's index alone decides which parameter a knob moves.
void ControlBindings::buildOscControls (KnobParam pitch, KnobParam fine, KnobParam wave, KnobParam pw,
                                        KnobParam level, const juce::String& n)
{
    attachSlider (pitch.knob, pitch.index, "PITCH", "OSC " + n + " PITCH: in semitones (-24 .. +24)", "text");
    attachSlider (fine.knob, fine.index, "FINE",
                  "OSC " + n + " FINE: up to half a semitone either way (a few cents apart is where the fat starts)", "text");
    fine.knob.getProperties().set ("bipolar", true);
    attachSlider (wave.knob, wave.index, "WAVE",
                  "OSC " + n + " WAVE: SAW (0) to TRI (1) to PULSE (2) to SAW + PULSE (3), smoothly. A lane on WAVE morphs it in time", "text");
    attachSlider (pw.knob, pw.index, "PW", "PW " + n + ": the pulse's width (heard when WAVE is near PULSE)", "text");
    attachSlider (level.knob, level.index, "LEVEL",
                  "LEVEL " + n + ": into the filter. The mixer feeds the filter hot: both up = the ladder saturates, as hardware does", "text");
}

// The table box goes through attachCombo like any other, so its picks and arrow keys reach the
// editor's listeners too.
void ControlBindings::buildWaveControls (juce::ComboBox& table, int tableIndex, KnobParam pitch, KnobParam fine,
                                         KnobParam scan, KnobParam level, const juce::String& n)
{
    attachCombo (table, tableIndex,
                 "WAVE " + n + " TABLE: HARMONIC (round to saw), HOLLOW (odd harmonics), THROAT (a mouth opening), "
                               "NARROW (a pulse narrowing), UNDERTONE (a dark organ), ASH (scattered harmonics), RESO (a resonant peak), "
                               "STEPS (a sine cut into stairs)");
    attachSlider (pitch.knob, pitch.index, "PITCH", "WAVE " + n + " PITCH: in semitones (-24 .. +24)", "text");
    attachSlider (fine.knob, fine.index, "FINE", "WAVE " + n + " FINE", "text");
    fine.knob.getProperties().set ("bipolar", true);
    attachSlider (scan.knob, scan.index, "SCAN",
                  "SCAN " + n + ": through the table's eight frames, smoothly. A lane on SCAN is shape sequencing", "roll");
    attachSlider (level.knob, level.index, "LEVEL", "LEVEL " + n + ": into the filter", "text");
}

} // namespace vyra::corvessa::editor
