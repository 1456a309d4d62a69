// The three binders and the two oscillator builders: each control is bound both ways to its
// parameter, carries the properties and tooltip the look and the MIDI menus read, becomes a
// child of the content, and is listed for the heard marks and captions as the rules say.

#include "EditorTestSupport.h"

#include "params/ParamTable.h"
#include "ui/editor/ControlBindings.h"

using namespace vyra;
using namespace vyra::corvessa::editor;
using namespace vyra::test;

namespace
{
// Ties sliders, buttons and combo boxes to the parameters of a real processor through
// ControlBindings and checks both directions, the properties set on the controls and the lists
// kept about them. The fixture gives each test its own processor and an empty content component,
// and the two search helpers look for a control together with its index or caption. The controls
// are declared outside the inner block that holds the bindings, so the bindings go first while
// their controls still exist. The last test uses that order on purpose: it leaves the block with a
// knob still held and counts the host gestures.
template <typename List>
bool listed (const List& list, const juce::Component* control, int index)
{
    for (const auto& entry : list)
        if (entry.control == control && entry.index == index)
            return true;
    return false;
}

// Knob and caption must match in the same entry; a knob listed under another caption does not
// count.
bool labelled (const std::vector<KnobLabel>& labels, const juce::Slider* knob, const juce::String& text)
{
    for (const auto& entry : labels)
        if (entry.knob == knob && entry.label == text)
            return true;
    return false;
}

// GoogleTest builds a new fixture object for each test, so values set in one test do not reach the
// next.
struct Binding : ::testing::Test
{
    VyraCorvessaProcessor processor;
    // The parent the controls are put into. A JUCE parent does not own its children, so each test
    // keeps its controls itself.
    juce::Component content;

    // Takes the value in the parameter's own units and sets it the way a host would see it. The
    // tests read the control right after this call without running the message loop, so the change
    // must arrive within it.
    void setPlain (int index, float plain)
    {
        auto* parameter = processor.parameters[(size_t) index];
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    }
};
} // namespace

TEST_F (Binding, KnobsFollowTheirParametersBothWaysAndAreListedByTheRules)
{
    // The rows cover a knob with caption and heard mark, with a caption only, and with neither,
    // since the two lists follow separate rules.
    const struct
    {
        int index;
        const char* label;
        bool heard;
    } cases[] = {
        { pidx::cutoff, "CUTOFF", true },
        { pidx::tempo, "TEMPO", false }, // TEMPO: a caption, no heard mark
        { pidx::vaivenPadX, "", false }, // VAIVÉN: no caption, no heard mark
        { pidx::vaivenPos, "POS", false },
        { pidx::osc1Level, "LEVEL", true },
    };
    // Held by pointer because a juce::Slider can be neither copied nor moved, and declared out
    // here so the knobs outlive the bindings.
    std::vector<std::unique_ptr<juce::Slider>> knobs;
    for (size_t k = 0; k < std::size (cases); ++k)
        knobs.push_back (std::make_unique<juce::Slider>());
    {
        ControlBindings b (processor.parameterState, content);
        for (size_t k = 0; k < std::size (cases); ++k)
        {
            const auto& c = cases[k];
            auto& knob = *knobs[k];
            b.attachSlider (knob, c.index, c.label, "tip", "roll");
            // The expected default and range come from the parameter table, so a changed range
            // needs no change here.
            const auto& row = paramTable()[(size_t) c.index];

            EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
            EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);
            EXPECT_EQ (knob.getTooltip(), "tip");
            EXPECT_EQ (knob.getProperties()["side"].toString(), "roll");
            EXPECT_EQ ((int) knob.getProperties()["midiTarget"], c.index);
            EXPECT_TRUE (knob.isDoubleClickReturnEnabled());
            EXPECT_FLOAT_EQ ((float) knob.getDoubleClickReturnValue(), row.defaultValue) << c.index;
            EXPECT_EQ (knob.getParentComponent(), &content);
            EXPECT_TRUE (knob.isVisible());
            EXPECT_EQ (listed (b.heardKnobs, &knob, c.index), c.heard) << c.index;
            // For an empty label the expected answer is false, so an entry added with an empty
            // caption fails here as well.
            EXPECT_EQ (labelled (b.knobLabels, &knob, c.label), juce::String (c.label).isNotEmpty()) << c.index;

            // Both ways: the knob moves the parameter, the parameter moves the knob.
            const float mid = row.minimum + 0.25f * (row.maximum - row.minimum);
            // A quarter up the range, away from both ends, so a change shows. The tolerance is a
            // thousandth of the range: for 0 to 1 that means 0.25 give or take 0.001, and wide
            // ranges are judged by the same measure.
            knob.setValue (mid, juce::sendNotificationSync);
            EXPECT_NEAR (processor.parameters[(size_t) c.index]->convertFrom0to1 (processor.parameters[(size_t) c.index]->getValue()), mid,
                         1.0e-3f * (row.maximum - row.minimum))
                << c.index;
            setPlain (c.index, row.maximum);
            EXPECT_NEAR ((float) knob.getValue(), row.maximum, 1.0e-3f * (row.maximum - row.minimum)) << c.index;
        }
        // One attachment for each knob, also for those that are in neither list.
        EXPECT_EQ (b.sliderAttachments.size(), std::size (cases));
    }
}

TEST_F (Binding, SwitchesKeepTheirTextAndTargetAndFlipTheirParameter)
{
    juce::TextButton seq ("SEQ"), blank, hold ("HOLD"), vaiven;
    // Set before attaching: a target the button already carries must survive, while SEQ, which has
    // none, gets its parameter's index.
    hold.getProperties().set ("midiTarget", 100003);
    {
        ControlBindings b (processor.parameterState, content);
        b.attachButton (seq, pidx::seqOn, "seq tip", "pill");
        b.attachButton (blank, pidx::heatOn, "heat tip", "");
        b.attachButton (hold, pidx::hold, "hold tip", "pill");
        b.attachButton (vaiven, pidx::vaivenOn, "vaiven tip", "roll");

        EXPECT_EQ (seq.getButtonText(), "SEQ");
        // A button made without a text takes its parameter's name; SEQ above keeps the text it
        // came with.
        EXPECT_EQ (blank.getButtonText(), paramTable()[pidx::heatOn].name);
        // A missing property also reads as an empty string, so the next check alone would not show
        // that the style was set.
        EXPECT_TRUE (blank.getProperties().contains ("style"));
        EXPECT_EQ (blank.getProperties()["style"].toString(), "");
        EXPECT_EQ ((int) hold.getProperties()["midiTarget"], 100003);
        EXPECT_EQ ((int) seq.getProperties()["midiTarget"], pidx::seqOn);
        EXPECT_TRUE (listed (b.heardSwitches, &seq, pidx::seqOn));
        // Bound like the others, yet left out of the list for the heard marks.
        EXPECT_FALSE (listed (b.heardSwitches, &vaiven, pidx::vaivenOn));

        // Remembered and compared with the state after the click, so the test does not depend on
        // whether SEQ starts on or off.
        const bool before = processor.rawValues[(size_t) pidx::seqOn]->load() >= 0.5f;
        seq.triggerClick();
        // triggerClick only posts the click as a message; the queue has to run before the
        // parameter is read.
        pumpMessages (20);
        EXPECT_NE (processor.rawValues[(size_t) pidx::seqOn]->load() >= 0.5f, before);
        EXPECT_NE (seq.getToggleState(), before);
    }
}

TEST_F (Binding, BoxesListTheChoicesAndFollowTheParameter)
{
    juce::ComboBox poles, lfoTarget, route;
    {
        ControlBindings b (processor.parameterState, content);
        b.attachCombo (poles, pidx::poles, "poles tip");
        b.attachCombo (lfoTarget, pidx::lfo1Target, "target tip");
        b.attachCombo (route, pidx::vaivenRoute, "route tip");

        // The casts give both pairs the same type, which the braced list needs.
        for (auto [box, index] : { std::pair { &poles, (int) pidx::poles }, std::pair { &lfoTarget, (int) pidx::lfo1Target } })
        {
            const auto& choices = paramTable()[(size_t) index].choices;
            ASSERT_EQ (box->getNumItems(), choices.size());
            for (int k = 0; k < choices.size(); ++k)
            {
                EXPECT_EQ (box->getItemText (k), choices[k]);
                // IDs begin at 1 because a JUCE combo box keeps 0 for nothing selected.
                EXPECT_EQ (box->getItemId (k), k + 1);
            }
            EXPECT_EQ ((int) box->getProperties()["midiTarget"], index);
            EXPECT_FALSE (box->getProperties().contains ("side") || box->getProperties().contains ("style"));
            EXPECT_TRUE (listed (b.heardChoices, box, index));
        }
        EXPECT_FALSE (listed (b.heardChoices, &route, pidx::vaivenRoute));

        setPlain (pidx::lfo1Target, 5.0f);
        // The parameter's plain value is the item's index, so 5 selects the sixth item, whose ID
        // is 6.
        EXPECT_EQ (lfoTarget.getSelectedItemIndex(), 5);
        lfoTarget.setSelectedItemIndex (2, juce::sendNotificationSync);
        // The raw value holds the choice's index as a float, not a normalised number.
        EXPECT_NEAR (processor.rawValues[(size_t) pidx::lfo1Target]->load(), 2.0f, 1.0e-6f);
    }
}

TEST_F (Binding, TheOscillatorBuildersNameAndMarkTheirKnobs)
{
    juce::Slider p1, f1, w1, pw1, l1, p3, f3, s3, l3;
    juce::ComboBox table3;
    {
        ControlBindings b (processor.parameterState, content);
        // Each knob travels with its parameter index; the last argument is the number that appears
        // in the tooltips.
        b.buildOscControls ({ p1, pidx::osc1Pitch }, { f1, pidx::osc1Fine }, { w1, pidx::osc1Wave }, { pw1, pidx::osc1Pw },
                            { l1, pidx::osc1Level }, "1");
        b.buildWaveControls (table3, pidx::wave3Table, { p3, pidx::wave3Pitch }, { f3, pidx::wave3Fine }, { s3, pidx::wave3Scan },
                             { l3, pidx::wave3Level }, "3");

        EXPECT_EQ (p1.getTooltip(), "OSC 1 PITCH: in semitones (-24 .. +24)");
        EXPECT_EQ (pw1.getTooltip(), "PW 1: the pulse's width (heard when WAVE is near PULSE)");
        EXPECT_TRUE ((bool) f1.getProperties()["bipolar"]);
        // On a knob that is not bipolar the property is absent, not merely false.
        EXPECT_FALSE (p1.getProperties().contains ("bipolar"));
        EXPECT_TRUE ((bool) f3.getProperties()["bipolar"]);
        EXPECT_EQ (s3.getProperties()["side"].toString(), "roll");
        EXPECT_EQ (l3.getProperties()["side"].toString(), "text");
        EXPECT_EQ (f3.getTooltip(), "WAVE 3 FINE");
        EXPECT_TRUE (table3.getTooltip().startsWith ("WAVE 3 TABLE: HARMONIC"));
        EXPECT_TRUE (labelled (b.knobLabels, &s3, "SCAN"));
        EXPECT_TRUE (labelled (b.knobLabels, &w1, "WAVE"));
        // Binding order is the content's child order.
        EXPECT_EQ (content.getIndexOfChildComponent (&p1) + 1, content.getIndexOfChildComponent (&f1));
        // The first oscillator ends with LEVEL and the wave oscillator begins with its table, so
        // the second builder carries straight on in the child order.
        EXPECT_EQ (content.getIndexOfChildComponent (&l1) + 1, content.getIndexOfChildComponent (&table3));
    }
}

TEST_F (Binding, KnobsStillHeldWhenTheBindingsGoEndTheirHostGestures)
{
    // The editor closes while a knob is held: no release ever comes, and the host must not stay
    // inside the gesture. A drag already let go, and a knob never touched, end nothing more.
    HostGestures gestures (processor);
    // On the heap so that this knob can be destroyed before the test ends, while the gestures are
    // still being counted.
    auto held = std::make_unique<juce::Slider>();
    juce::Slider letGo, untouched;
    const juce::Point<float> down (20.0f, 20.0f), up (20.0f, 5.0f);
    {
        ControlBindings b (processor.parameterState, content);
        for (auto [knob, index] : { std::pair { held.get(), (int) pidx::cutoff }, std::pair { &letGo, (int) pidx::osc1Level },
                                    std::pair { &untouched, (int) pidx::resonance } })
        {
            b.attachSlider (*knob, index, "", "tip", "text");
            knob->setPopupDisplayEnabled (false, false, nullptr); // its value bubble would need a window
            // Without a size the events would have nothing to hit; at 40 by 40 the press at 20, 20
            // is in the middle, and the drag goes 15 px up.
            knob->setBounds (0, 0, 40, 40);
        }

        letGo.mouseDown (mouseAt (letGo, down, down));
        letGo.mouseDrag (mouseAt (letGo, up, down));
        letGo.mouseUp (mouseAt (letGo, up, down));
        held->mouseDown (mouseAt (*held, down, down));
        held->mouseDrag (mouseAt (*held, up, down));

        // Checked while the bindings still live: the held knob's gesture is open, so only the end
        // of this block can account for its later end.
        ASSERT_EQ (gestures.begun[pidx::cutoff], 1);
        ASSERT_EQ (gestures.ended[pidx::cutoff], 0);
        ASSERT_EQ (gestures.begun[pidx::osc1Level], 1);
        ASSERT_EQ (gestures.ended[pidx::osc1Level], 1); // an ordinary drag is one whole gesture
    }
    EXPECT_EQ (gestures.ended[pidx::cutoff], 1);
    // Still 1: the knob already let go must not be ended again.
    EXPECT_EQ (gestures.ended[pidx::osc1Level], 1);
    // count asks whether there is an entry at all, where reading with [] would make one.
    EXPECT_EQ (gestures.begun.count (pidx::resonance) + gestures.ended.count (pidx::resonance), 0u);

    // The held knob itself going (it still thinks it is dragged) ends nothing a second time.
    held.reset();
    EXPECT_EQ (gestures.ended[pidx::cutoff], 1);
}
