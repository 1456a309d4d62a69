#pragma once
// The binding of the editor's knobs, switches and choice boxes to their parameters. Every
// page builds its controls through these three binders: each connects the control to its
// parameter through the framework's attachment (changes land in the processor's undo history
// inside change gestures, and changes made elsewhere move the control), gives it its tooltip
// and the properties the look and the MIDI menus read ("side", "style", "midiTarget"), adds
// it as the last child of the content, and lists it for the timer's heard marks and the
// painter's knob captions.
//
// The editor owns one ControlBindings, declared after every control it binds, so that the
// attachments and lists go before the controls they point at. Message thread only.
//
// A knob's attachment opens the host's change gesture when a drag starts and closes it when
// the drag ends, but does nothing when it is destroyed: an editor closed while a knob is still
// held would leave the host inside the gesture (touch automation latched) for good. The
// bindings watch each knob's drags and close, on their way out, every gesture still open.

#include <juce_audio_processors/juce_audio_processors.h>

#include <bit>
#include <memory>
#include <vector>

namespace vyra::corvessa::editor
{

/** The item a choice box's attachment puts the box on for the parameter's value, worked out as
    the attachment does. A box showing another item holds a pick not yet passed on. */
inline int attachedItem (const juce::ComboBox& box, const juce::AudioProcessorParameter& parameter)
{
    const int items = box.getNumItems();
    return items > 1 ? juce::roundToInt (parameter.getValue() * (float) (items - 1)) : 0;
}

/** What a heard mark was last worked out from: the value heard and the parameter's own (both
    plain) and whether audio was live. Compared bit for bit; never equal before the first. */
struct HeardInputs
{
    float heard = 0.0f, value = 0.0f;
    bool live = false, known = false;

    bool operator== (const HeardInputs& other) const noexcept
    {
        return known && other.known && live == other.live && std::bit_cast<juce::uint32> (heard) == std::bit_cast<juce::uint32> (other.heard)
               && std::bit_cast<juce::uint32> (value) == std::bit_cast<juce::uint32> (other.value);
    }
};

/** A bound control and its parameter index, for the timer's heard marks. */
template <typename Control>
struct Marked
{
    Control* control = nullptr;
    int index = 0;
};

/** A knob and the caption painted under it. */
struct KnobLabel
{
    juce::Slider* knob = nullptr;
    juce::String label;
};

/** A knob and the parameter it is bound to, as the two builders take them. */
struct KnobParam
{
    juce::Slider& knob;
    int index;
};

class ControlBindings
{
public:
    ControlBindings (juce::AudioProcessorValueTreeState& state, juce::Component& content);
    /** Ends the host's gesture of every knob still held, and stops watching the knobs. */
    ~ControlBindings();

    /** A knob: rotary, dragged either way, no text box, value pop-up while dragging and
        hovering, double-click (or alt-click) to the default. Knobs of VAIVÉN and TEMPO
        (378..388) carry no heard mark; an empty label paints no caption. */
    void attachSlider (juce::Slider& knob, int index, const juce::String& label,
                       const juce::String& tooltip, juce::String side);

    /** A switch that flips on each click; an empty text becomes the parameter's display name,
        a "midiTarget" already set is kept. VAIVÉN's switches (378..387) carry no heard mark. */
    void attachButton (juce::Button& button, int index, const juce::String& tooltip, juce::String style);

    /** A box listing the parameter's choices (item k + 1 stands for choice k). The listeners
        given to listenToBoxes hear it, after its attachment. */
    void attachCombo (juce::ComboBox& box, int index, const juce::String& tooltip);

    /** Who hears every box bound from now on, whichever builder binds it: the editor names a
        player's pick as a step of its own and takes the arrow keys. */
    void listenToBoxes (juce::ComboBox::Listener& picks, juce::KeyListener& keys)
    {
        boxPicks = &picks;
        boxKeys = &keys;
    }

    /** OSC 1 or OSC 2 ("1", "2"): PITCH, FINE (bipolar), WAVE, PW, LEVEL. */
    void buildOscControls (KnobParam pitch, KnobParam fine, KnobParam wave, KnobParam pw,
                           KnobParam level, const juce::String& number);

    /** WAVE 3 or WAVE 4 ("3", "4"): the TABLE box, then PITCH, FINE (bipolar), SCAN, LEVEL. */
    void buildWaveControls (juce::ComboBox& table, int tableIndex, KnobParam pitch, KnobParam fine,
                            KnobParam scan, KnobParam level, const juce::String& number);

    //==============================================================================
    // Filled in binding order, never emptied while the editor lives.
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>> sliderAttachments;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>> buttonAttachments;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment>> comboAttachments;
    std::vector<Marked<juce::Slider>> heardKnobs;
    std::vector<Marked<juce::Button>> heardSwitches;
    std::vector<Marked<juce::ComboBox>> heardChoices;
    std::vector<KnobLabel> knobLabels;

private:
    /** Which bound knobs are held: a drag started and not yet ended. */
    struct HeldKnobs : juce::Slider::Listener
    {
        struct Knob
        {
            juce::Slider* knob = nullptr;
            juce::RangedAudioParameter* parameter = nullptr;
            bool held = false;
        };

        void sliderValueChanged (juce::Slider*) override {}
        void sliderDragStarted (juce::Slider* knob) override { setHeld (knob, true); }
        void sliderDragEnded (juce::Slider* knob) override { setHeld (knob, false); }
        void setHeld (juce::Slider* knob, bool held) noexcept;

        std::vector<Knob> knobs;
    };

    juce::AudioProcessorValueTreeState& state;
    juce::Component& content;
    HeldKnobs heldKnobs;
    juce::ComboBox::Listener* boxPicks = nullptr;
    juce::KeyListener* boxKeys = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ControlBindings)
};

} // namespace vyra::corvessa::editor
