// THE TALVEN page inside the editor: one control for every parameter the page places, each at
// its rectangle with its label, look, tooltip and MIDI target; the lane sets, the pages and
// VAIVÉN's PAD deciding what shows; TEMPO only in the standalone program; the filter readout;
// KEEP; the module menus; the undo steps of presses on the views; and the timer feeding the
// views.

#include "EditorTestSupport.h"

#include "params/ModDestinations.h"
#include "params/ParamTable.h"
#include "ui/editor/ModuleMenus.h"
#include "ui/editor/VaivenKeep.h"

#include <map>
#include <set>

using namespace vyra;
using namespace vyra::corvessa::editor;
using namespace vyra::test;
using vyra::corvessa::ui::CorvessaView;

namespace
{
// Drives a real editor and its processor, without opening a window, and checks what the page's
// controls, views and menus do to each other. Most tests call open(), act through a control, a
// simulated mouse press or a direct timerCallback(), and then read back parameter values, undo
// descriptions, status text or view state. Parameter changes reach the undo history late, so tests
// that count or name steps call copyState() first to push pending values in. Time and audio are
// driven by hand, through nowMs, audioPlayed() and processBlock(), so results do not depend on the
// machine's speed.
const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
// The accented letter is written as UTF-8 bytes and needs CharPointer_UTF8, because a plain char
// literal given to juce::String is taken as ASCII. A hex escape swallows any hex digits after it;
// the N that follows is not one, so the literal need not be split here.
const juce::String vaivenText = juce::String (juce::CharPointer_UTF8 ("VAIV\xc3\x89N"));

// Gives the number a control is registered under for MIDI learn, normally its parameter index. A
// component without the property gives -1, which matches no parameter, so callers can filter plain
// children out by sign.
int midiTarget (const juce::Component& c)
{
    return (int) c.getProperties().getWithDefault ("midiTarget", -1);
}

// Looks the knob up by address in the editor's label list and compares the first entry found. A
// knob with no entry passes just when the expected label is empty, which is how the two pad
// sliders are checked.
bool hasLabel (const VyraCorvessaEditor& e, const juce::Slider& knob, const juce::String& label)
{
    for (const auto& entry : e.bindings.knobLabels)
        if (entry.knob == &knob)
            return entry.label == label;
    return label.isEmpty();
}

/** The rows of a menu: id and text (headers id 0). */
std::vector<std::pair<int, juce::String>> rowsOf (const juce::PopupMenu& menu)
{
    // Section headers are forced to id 0 whatever id they carry, so an expected list can tell the
    // title from the rows that can be chosen.
    std::vector<std::pair<int, juce::String>> rows;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        rows.emplace_back (it.getItem().isSectionHeader ? 0 : it.getItem().itemID, it.getItem().text);
    return rows;
}

// Adds page access, a snapshot of the values, undo labels and full mouse gestures to the shared
// editor fixture. The processor belongs to the fixture and not to the editor, so values and
// history can still be read after a test resets the editor.
class TalvenPageTest : public EditorTest
{
protected:
    TalvenPage& page() { return editor->talvenPage; }

    // Copies every parameter in plain units, not normalised ones. The array has the shape a Shore
    // stores, so it serves both to build shores and to prove that an action changed nothing at
    // all.
    std::array<float, pidx::numParams> values() const
    {
        std::array<float, pidx::numParams> v {};
        for (int i = 0; i < pidx::numParams; ++i)
            v[(size_t) i] = plain (i);
        return v;
    }

    // Calling copyState() first matters: the parameter state holds recent changes back, and
    // without the flush the description read could belong to the step before.
    juce::String lastStepLabel()
    {
        processor.parameterState.copyState();
        return historyStepLabel (processor.undoManager.getUndoDescription());
    }

    /** A press, drag and release on a view inside the editor, dispatched as the framework does:
        the view's own handler first, then the editor's listener. */
    void gestureOn (juce::Component& view, juce::Point<float> at, juce::Point<float> to)
    {
        // The order is part of what is tested: the view has already changed its value when the
        // editor's listener hears of the press, yet that value must end up in the new undo step.
        view.mouseDown (mouseAt (view, at, at, left));
        editor->mouseDown (mouseAt (view, at, at, left));
        // The drag and the release both keep the press point as their third argument, so a handler
        // that measures its distance from the press sees the whole move.
        view.mouseDrag (mouseAt (view, to, at, left));
        editor->mouseDrag (mouseAt (view, to, at, left));
        view.mouseUp (mouseAt (view, to, at, left));
        editor->mouseUp (mouseAt (view, to, at, left));
    }
};
} // namespace

// Counts the content's children by MIDI target, so a parameter bound twice fails just as one left
// out does.
TEST_F (TalvenPageTest, EveryParameterThePagePlacesHasExactlyOneControl)
{
    auto& e = open();
    std::map<int, int> counts;
    // The upper limit keeps out targets that are actions and not parameters, such as HOLD's
    // 100003; negative values are children with no target.
    for (auto* child : e.content.getChildren())
        if (const int target = midiTarget (*child); target >= 0 && target <= pidx::tempo + 20)
            ++counts[target];

    for (int index = 0; index <= pidx::lfo4Depth; ++index)
    {
        // The indices from firstStepValueRow up to osc1Pitch must have no control of their own.
        // HOLD is left out as well, because its switch carries an action number in place of its
        // parameter index.
        const bool onPage = index < pidx::firstStepValueRow || (index >= pidx::osc1Pitch && index != pidx::hold);
        // Reading counts[index] creates a zero for a parameter nobody placed, so a missing control
        // is reported as 0 against 1.
        EXPECT_EQ (counts[index], onPage ? 1 : 0) << index << " " << paramTable()[(size_t) index].id;
    }

    // HOLD learns the MIDI action, and its switch still moves the parameter.
    EXPECT_EQ (midiTarget (page().hold), 100003);
    // The synchronous notification runs the switch's callbacks before the next line, so the
    // parameter can be read at once.
    page().hold.setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (plain (pidx::hold), 1.0f);
    // TEMPO is bound and learnable but never carries a heard mark.
    EXPECT_EQ (midiTarget (page().tempo), pidx::tempo);
    // No knob from vaivenOn up to and including tempo may be in the list of heard marks; those on
    // either side of that range may.
    for (const auto& [knob, index] : e.bindings.heardKnobs)
        EXPECT_TRUE (index < pidx::vaivenOn || index > pidx::tempo) << index;
}

TEST_F (TalvenPageTest, ControlsSitAtTheirRectangles)
{
    auto& e = open();
    auto& p = page();
    // A sample from every part of the page, in the content's own coordinates. A failure prints the
    // position in this list, so a new row is best added at the end.
    const std::pair<juce::Component*, juce::Rectangle<int>> cases[] = {
        { &p.lanes[2].dest, { 84, 444, 128, 24 } },
        { &p.lanes[0].chance, { 556, 440, 34, 34 } },
        { &p.hold, { 666, 445, 60, 22 } },
        { &p.swing, { 456, 484, 30, 30 } },
        { &p.osc2[4], { 1000, 192, 34, 34 } },
        { &p.wave4[3], { 1044, 334, 34, 34 } },
        { &p.waves, { 1102, 288, 66, 22 } },
        { &p.poles, { 1066, 436, 90, 22 } },
        { &p.velocity, { 1004, 482, 34, 34 } },
        { &p.envelopes[2][3], { 730, 644, 26, 26 } },
        { &p.env3Amount, { 866, 602, 30, 30 } },
        { &p.voiceKnobs[4], { 1130, 604, 30, 30 } },
        { &p.tempo, { 972, 652, 26, 26 } },
        { &p.tapTimes[2], { 238, 760, 88, 22 } },
        { &p.tapLevels[1], { 165, 790, 34, 34 } },
        { &p.echoTime, { 548, 724, 72, 22 } },
        { &p.spaceLevel, { 556, 846, 34, 34 } },
        { &p.out, { 738, 786, 50, 50 } },
        { &p.mixLock, { 736, 864, 54, 22 } },
        { &p.keepKey, { 1110, 724, 52, 24 } },
        { &p.position, { 856, 822, 40, 40 } },
        { &p.crossing, { 912, 830, 86, 24 } },
        { &p.lfos[3].depth, { 1132, 958, 36, 36 } },
        { &p.lfos[1].target, { 326, 984, 146, 22 } },
        { &p.corvessaView, { 36, 142, 692, 290 } },
        { &p.stepKeys, { 38, 1054, 1124, 54 } },
    };
    for (size_t k = 0; k < std::size (cases); ++k)
        EXPECT_EQ (cases[k].first->getBounds(), cases[k].second) << k;

    // The four lanes put their controls on the same spot and selection decides which set is
    // visible, so all four rectangles must be equal.
    for (const auto& lane : p.lanes)
        EXPECT_EQ (lane.mutate.getBounds(), (juce::Rectangle<int> { 506, 440, 34, 34 }));
    juce::ignoreUnused (e);
}

TEST_F (TalvenPageTest, LabelsLooksAndTooltips)
{
    auto& e = open();
    auto& p = page();

    struct KnobCase
    {
        juce::Slider* knob;
        const char* label;
        const char* side;
        bool bipolar;
    };
    // Each row holds the knob, its label, the side its label style uses and whether it is drawn
    // from the centre. The bipolar flag is read with a default of false, so a knob that never set
    // it counts as one-sided.
    const KnobCase knobs[] = {
        { &p.lanes[1].amount, "AMOUNT", "roll", true },
        { &p.lanes[3].length, "LENGTH", "roll", false },
        { &p.osc1[1], "FINE", "text", true },
        { &p.wave3[2], "SCAN", "roll", false },
        { &p.resonance, "RES", "text", false },
        { &p.envAmount, "ENV", "text", true },
        { &p.split, "SPLIT", "text", true },
        { &p.heatKnobs[3], "TONE", "roll", false },
        { &p.envelopes[0][2], "S", "text", false },
        { &p.envelopes[2][0], "A", "roll", false },
        { &p.env3Amount, "AMOUNT", "roll", true },
        { &p.voiceKnobs[4], "WHEEL", "text", true },
        { &p.tapLevels[2], "TAP 3", "roll", false },
        { &p.out, "OUT", "text", false },
        { &p.position, "FERRY", "roll", false },
        { &p.padX, "", "text", false },
        { &p.padY, "", "text", false },
        { &p.lfos[2].depth, "DEPTH", "roll", true },
    };
    for (const auto& c : knobs)
    {
        EXPECT_TRUE (hasLabel (e, *c.knob, c.label)) << c.label;
        EXPECT_EQ (c.knob->getProperties()["side"].toString(), c.side) << c.label;
        EXPECT_EQ ((bool) c.knob->getProperties().getWithDefault ("bipolar", false), c.bipolar) << c.label;
    }
    // The pad sliders carry no label, so their directions are what tells them apart: X runs along
    // the bottom edge of the pad, Y up its side.
    EXPECT_EQ (p.padX.getSliderStyle(), juce::Slider::LinearHorizontal);
    EXPECT_EQ (p.padY.getSliderStyle(), juce::Slider::LinearVertical);

    const std::pair<juce::Button*, const char*> switches[] = {
        { &p.seq, "pill" },
        { &p.waves, "roll" },
        { &p.feedback, "roll" },
        { &p.env3, "roll" },
        { &p.mixLock, "pill" },
        { &p.pad, "pill" },
        { &p.tide, "roll" },
        { &p.lfos[0].on, "roll" },
        { &p.keepKey, "pill" },
    };
    for (const auto& [button, style] : switches)
        EXPECT_EQ (button->getProperties()["style"].toString(), style) << button->getButtonText();
    EXPECT_EQ (p.vaiven.getButtonText(), vaivenText);
    EXPECT_EQ (p.lfos[2].on.getButtonText(), "LFO 3");
    EXPECT_EQ (p.mixLock.getButtonText(), "LOCK");
    EXPECT_EQ (p.keyReset.getButtonText(), "KEY RESET");

    // Tooltips are compared whole where they are short and by their beginning where a longer
    // explanation follows, so the wording further on can change without touching this test.
    EXPECT_EQ (p.envelopes[1][2].getTooltip(), "ENV 2 (the amp): SUSTAIN");
    EXPECT_EQ (p.envelopes[2][1].getTooltip(), "ENV 3 (anywhere): DECAY (0.5 ms .. 10 s, analog curves)");
    EXPECT_TRUE (p.lanes[2].dest.getTooltip().startsWith ("LANE 3 DEST: where this lane goes."));
    EXPECT_EQ (p.tapTimes[1].getTooltip(), "TAP 2 TIME: in time with the song");
    EXPECT_EQ (p.lfos[3].rate.getTooltip(), "RATE: how long one cycle takes, in time with the song (1/32 .. 16 BARS)");
    EXPECT_TRUE (p.vaiven.getTooltip().startsWith (vaivenText + ": ON = the sound crosses between SHORES"));
    EXPECT_EQ (p.keepKey.getTooltip(), "KEEP: the blend you hear becomes the knobs (one undo step); the ferry rests at A");
    EXPECT_EQ (p.wave4Table.getNumItems(), 8);
    EXPECT_EQ (p.lfos[0].target.getItemText (0), "CUTOFF");
}

// Walks one editor through lane selection, a layer page, the way back and the pad switch. The
// order counts: the lane chosen on the step keys must still be the one shown after the layer page
// closes.
TEST_F (TalvenPageTest, LanesPagesAndThePadDecideWhatShows)
{
    auto& e = open();
    auto& p = page();

    e.selectLane (2);
    for (int lane = 0; lane < 4; ++lane)
    {
        EXPECT_EQ (p.lanes[(size_t) lane].dest.isVisible(), lane == 2) << lane;
        EXPECT_EQ (p.lanes[(size_t) lane].chance.isVisible(), lane == 2) << lane;
    }
    // Each lane has seven parameters in a row after the five shared ones, 0 to 4. Lane index 2
    // therefore starts at 5 + 2 * 7 = 19 with DEST and ends at 25 with CHANCE.
    EXPECT_EQ (midiTarget (p.lanes[2].dest), 19);
    EXPECT_EQ (midiTarget (p.lanes[2].chance), 25);
    EXPECT_EQ (p.corvessaView.selectedLane, 2);
    EXPECT_EQ (p.stepKeys.selectedLane, 2);

    // A lane picked in the view or on the keys is the editor's lane.
    p.stepKeys.mouseDown (mouseAt (p.stepKeys, { 150.0f, 30.0f }, { 150.0f, 30.0f }));
    // The press on the keys has to reach the editor and from there the other view; if the keys
    // kept the choice to themselves, the two views would show different lanes.
    EXPECT_EQ (e.selectedLane, 3);
    EXPECT_EQ (p.corvessaView.selectedLane, 3);
    EXPECT_TRUE (p.lanes[3].amount.isVisible());

    // A layer page keeps only the shared sections.
    e.selectPage (1);
    for (juce::Component* c : { (juce::Component*) &p.corvessaView, (juce::Component*) &p.stepKeys, (juce::Component*) &p.seq,
                                (juce::Component*) &p.hold, (juce::Component*) &p.tempo, (juce::Component*) &p.lfos[0].on,
                                (juce::Component*) &p.taps, (juce::Component*) &p.lanes[3].dest, (juce::Component*) &p.cutoff })
        EXPECT_FALSE (c->isVisible()) << midiTarget (*c);
    for (juce::Component* c : { (juce::Component*) &p.echo, (juce::Component*) &p.spaceLevel, (juce::Component*) &p.out,
                                (juce::Component*) &p.mixLock, (juce::Component*) &p.vaiven, (juce::Component*) &p.keepKey,
                                (juce::Component*) &p.position, (juce::Component*) &e.vaivenStrip })
        EXPECT_TRUE (c->isVisible()) << midiTarget (*c);
    // Page -1 is the main page. Coming back must show lane index 3 again and not all four sets,
    // which would lie on top of each other.
    e.selectPage (-1);
    EXPECT_TRUE (p.lanes[3].dest.isVisible());
    EXPECT_FALSE (p.lanes[0].dest.isVisible());

    // VAIVÉN's pad: PAD X and PAD Y instead of ROUTE and the ferry, in front of the strip.
    setPlain (pidx::vaivenPad, 1.0f);
    // Visibility follows the parameter on a timer tick, not at the moment it changes, so the test
    // runs the tick itself.
    e.timerCallback();
    EXPECT_FALSE (p.route.isVisible());
    EXPECT_FALSE (p.position.isVisible());
    EXPECT_TRUE (p.padX.isVisible());
    EXPECT_EQ (p.padX.getBounds(), (juce::Rectangle<int> { 852, 888, 132, 18 }));
    EXPECT_EQ (p.padY.getBounds(), (juce::Rectangle<int> { 986, 754, 18, 132 }));
    EXPECT_EQ (p.crossing.getBounds(), (juce::Rectangle<int> { 1012, 842, 70, 22 }));
    // JUCE paints children in list order, so a higher index means further in front. Behind the
    // strip, these controls would be covered and would not get the mouse.
    EXPECT_GT (e.content.getIndexOfChildComponent (&p.padY), e.content.getIndexOfChildComponent (&e.vaivenStrip));
    EXPECT_GT (e.content.getIndexOfChildComponent (&p.tideShape), e.content.getIndexOfChildComponent (&e.vaivenStrip));
    // Switching back is checked too, since the pad and the ferry share the same area and one must
    // leave when the other returns.
    setPlain (pidx::vaivenPad, 0.0f);
    e.timerCallback();
    EXPECT_TRUE (p.route.isVisible());
    EXPECT_FALSE (p.padY.isVisible());
}

TEST_F (TalvenPageTest, TempoTurnsOnlyInTheStandaloneProgram)
{
    open();
    EXPECT_FALSE (page().tempo.isEnabled()); // a test process is no standalone program

    // The wrapper type is fixed when a processor is made, from the running wrapper's.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    {
        // The processor has to be made while the standalone type is set, because it reads the type
        // in its constructor.
        VyraCorvessaProcessor standalone;
        // Put back at once, before the editor is made, so that processors made by later tests in
        // this process do not count as standalone.
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        VyraCorvessaEditor standaloneEditor (standalone);
        standaloneEditor.settings.reset();
        EXPECT_TRUE (standaloneEditor.talvenPage.tempo.isEnabled());
        EXPECT_TRUE (standaloneEditor.talvenPage.tempo.isVisible());
    }
}

// Feeds chosen heard values to the page and compares the whole line, including the three spaces
// between its parts.
TEST_F (TalvenPageTest, TheFilterReadoutSaysWhatIsHeard)
{
    open();
    struct Case
    {
        float mode, unison, cutoff, res, poles;
        const char* text;
    };
    // The unit is chosen before rounding: 999.6 is below 1000 and prints as 1000 Hz, while 1000.0
    // prints as 1.0 kHz. Unison 1 and 1.5 show no multiplier and 2 shows x2. Poles at 1 reads 4
    // POLE; 0 and 3 read 2 POLE.
    const Case cases[] = {
        { 6, 1, 1000.0f, 0.2f, 1, "POLY 32   1.0 kHz   RES 20%   4 POLE" },
        { 6, 2, 999.6f, 0.2f, 1, "POLY 32 x2   1000 Hz   RES 20%   4 POLE" },
        { 0, 4, 2450.0f, 0.805f, 0, "MONO x4   2.5 kHz   RES 80%   2 POLE" }, // halves go to the even neighbour
        { 7, 1.5f, 80.5f, 0.0f, 0, "UNISON   80 Hz   RES 0%   2 POLE" },
        // The page keeps its last line: each value alone changes it.
        { 7, 1.5f, 80.5f, 0.3f, 0, "UNISON   80 Hz   RES 30%   2 POLE" },
        { 7, 1.5f, 80.5f, 0.3f, 1, "UNISON   80 Hz   RES 30%   4 POLE" },
        { 0, 1.5f, 80.5f, 0.3f, 1, "MONO   80 Hz   RES 30%   4 POLE" },
        { 0, 3, 80.5f, 0.3f, 1, "MONO x3   80 Hz   RES 30%   4 POLE" },
        { 0, 3, 1500.0f, 0.3f, 1, "MONO x3   1.5 kHz   RES 30%   4 POLE" },
        { 9, 1, 500.0f, 0.0f, 3, "   500 Hz   RES 0%   2 POLE" }, // a mode beyond the list: no word
    };
    // Every heard value starts from its knob, so the readout differs from the knobs just in the
    // five values each case sets.
    for (int i = 0; i < pidx::numParams; ++i)
        processor.heardValues[(size_t) i].store (processor.rawValues[(size_t) i]->load());
    audioPlayed();
    for (const auto& c : cases)
    {
        processor.heardValues[pidx::voiceMode].store (c.mode);
        processor.heardValues[pidx::unison].store (c.unison);
        processor.heardValues[pidx::cutoff].store (c.cutoff);
        processor.heardValues[pidx::resonance].store (c.res);
        processor.heardValues[pidx::poles].store (c.poles);
        EXPECT_EQ (page().filterReadoutText(), c.text);
    }

    // Without audio for 400 ms the knobs speak.
    setPlain (pidx::voiceMode, 7.0f);
    setPlain (pidx::unison, 3.0f);
    setPlain (pidx::cutoff, 80.4f);
    setPlain (pidx::resonance, 0.5f);
    setPlain (pidx::poles, 1.0f);
    // The knobs now hold quite different values, but audio was heard a moment ago, so the line
    // still shows the last case.
    EXPECT_EQ (page().filterReadoutText(), "   500 Hz   RES 0%   2 POLE");
    audioPlayed (400);
    // Now the same knobs are read: mode 7 is UNISON, three voices give x3 and 80.4 rounds to 80
    // Hz.
    EXPECT_EQ (page().filterReadoutText(), "UNISON x3   80 Hz   RES 50%   4 POLE");
}

// Tests the blend on its own, without a processor or editor. One parameter stands for each cross
// mode: CUTOFF glides, POLES switches over, and vaivenOn keeps the knob's value.
TEST (VaivenKeep, TheBlendOfTheShoresBeingCrossed)
{
    const auto modes = buildCrossModes();
    const int blended = pidx::cutoff, switchedOne = pidx::poles, never = pidx::vaivenOn;
    ASSERT_EQ (modes[(size_t) blended], crossedSmoothly);
    ASSERT_EQ (modes[(size_t) switchedOne], switched);
    ASSERT_EQ (modes[(size_t) never], notCrossed);

    std::array<float, pidx::numParams> knobs {};
    copyParamDefaults (knobs.data());
    knobs[(size_t) blended] = 200.0f;
    knobs[(size_t) switchedOne] = 0.0f;
    knobs[(size_t) never] = 1.0f;

    ShoreSlots shores;
    // Each shore starts as a copy of the knobs and differs in three values. Its vaivenOn is 0
    // while the knob is 1, so a blend that wrongly took it from a shore would show up as 0.
    const auto shore = [&knobs] (float cutoff, float poles) {
        Shore s { "S", knobs };
        s.values[pidx::cutoff] = cutoff;
        s.values[pidx::poles] = poles;
        s.values[pidx::vaivenOn] = 0.0f;
        return s;
    };
    // Slots 1 and 2 are B and C. The knobs themselves play the part of A.
    shores[1] = shore (4000.0f, 1.0f);
    shores[2] = shore (8000.0f, 0.0f);

    KeepInputs in;
    in.knobs = &knobs;
    in.shores = &shores;
    in.crossModes = &modes;
    // Blending is linear in the normalised range and not in hertz, so expected mixtures are formed
    // from normalised cutoffs.
    const auto n = [] (float cutoff) { return toNormalised (pidx::cutoff, cutoff); };

    // The pad: the puck at X takes shore B exactly; at the centre a switched parameter keeps A.
    in.pad = true;
    in.padX = 1.0f;
    auto blend = keepBlend (in);
    EXPECT_NEAR (blend[(size_t) blended], 4000.0f, 0.05f);
    EXPECT_EQ (blend[(size_t) switchedOne], 1.0f);
    EXPECT_EQ (blend[(size_t) never], 1.0f);
    in.padX = in.padY = 0.5f;
    blend = keepBlend (in);
    EXPECT_EQ (blend[(size_t) switchedOne], 0.0f);
    // At the centre each corner weighs 0.5 * 0.5 = 0.25. B and C hold shores and get a quarter
    // each; the remaining half goes to the knobs.
    EXPECT_NEAR (n (blend[(size_t) blended]), 0.25f * n (4000.0f) + 0.25f * n (8000.0f) + 0.5f * n (200.0f), 1.0e-5f);
    in.padX = 7.0f; // clamped to the square
    in.padY = -3.0f;
    // X comes down from 7 to 1 and Y up from -3 to 0, which is B's corner again.
    EXPECT_NEAR (keepBlend (in)[(size_t) blended], 4000.0f, 0.05f);

    // The route: three shores, three quarters across lies halfway from B to C.
    in.pad = false;
    in.route = 1;
    in.crossing = 0.75f;
    blend = keepBlend (in);
    // Route 1 has two legs, A to B and B to C, each half of the crossing. Position 0.75 is 0.25
    // into the second leg, half of its length, so B and C weigh the same.
    EXPECT_NEAR (n (blend[(size_t) blended]), 0.5f * (n (4000.0f) + n (8000.0f)), 1.0e-5f);
    // On a route the switch-over happens at the middle of a leg and the middle belongs to the
    // shore ahead. At 0.74 the leg is 48 percent done and B's value still holds.
    EXPECT_EQ (blend[(size_t) switchedOne], 0.0f); // C's
    in.crossing = 0.74f;
    EXPECT_EQ (keepBlend (in)[(size_t) switchedOne], 1.0f); // still B's
    in.crossing = 1.0f;
    EXPECT_NEAR (keepBlend (in)[(size_t) blended], 8000.0f, 0.1f);

    // A route past the last shore taken crosses towards A; no shore at all changes nothing.
    in.route = 2;
    // The crossing is still 1.0 from the line above, so this is the far end of a longer route. The
    // slot there is empty and counts as A, which gives the knob's 200 Hz.
    EXPECT_NEAR (keepBlend (in)[(size_t) blended], 200.0f, 0.01f);
    shores = {};
    for (const bool pad : { false, true })
    {
        in.pad = pad;
        in.padX = in.padY = 0.3f;
        in.crossing = 0.6f;
        // The comparison is exact over the whole array: with no shores the knobs must come back
        // untouched, not even rounded by a trip through the normalised range.
        EXPECT_EQ (keepBlend (in), knobs) << pad;
    }
}

// Covers KEEP without running audio: the refusal while the crossing is off, then a kept blend with
// its label, status text and undo.
TEST_F (TalvenPageTest, KeepWritesTheBlendAsOneStep)
{
    auto& e = open();
    auto& undo = processor.undoManager;
    setPlain (pidx::cutoff, 300.0f);
    // Pushes the 300 Hz into the history first, so the number of steps taken next cannot grow
    // later for that reason.
    processor.parameterState.copyState();
    const int steps = undo.getUndoDescriptions().size();

    page().keepVaivenBlend();
    EXPECT_EQ (e.statusText, vaivenText + " IS OFF  |  NOTHING TO KEEP");
    EXPECT_EQ (undo.getUndoDescriptions().size(), steps);

    auto shores = processor.shores;
    Shore b { "B", values() };
    b.values[pidx::cutoff] = 5000.0f;
    shores[1] = b;
    processor.setShores (shores);
    setPlain (pidx::vaivenOn, 1.0f);
    // No audio runs here, so the heard position is set by hand. At 1.0 the ferry has reached B and
    // the blend is B's 5000 Hz.
    processor.vaiven.heardPosition.store (1.0f);
    // Gives the roll something kept, so that the check below can prove KEEP clears it.
    processor.roll.keptValues = values();
    // Closes off the setting up; otherwise the turned knobs would be folded into KEEP's step and
    // the undo below would take them back too.
    processor.parameterState.copyState();

    page().keepVaivenBlend();
    EXPECT_NEAR (plain (pidx::cutoff), 5000.0f, 0.5f);
    EXPECT_EQ (plain (pidx::vaivenOn), 1.0f);
    EXPECT_EQ (lastStepLabel(), vaivenText + "  KEEP");
    EXPECT_EQ (e.statusText, vaivenText + "  |  KEPT  |  THE KNOBS ARE THE BLEND NOW (UNDO TAKES IT BACK)");
    EXPECT_FALSE (processor.roll.keptValues.has_value());
    undo.undo();
    // A single undo has to bring back 300 Hz, which proves the blend was written as one step.
    EXPECT_NEAR (plain (pidx::cutoff), 300.0f, 0.01f);
}

TEST_F (TalvenPageTest, KeepKeepsTheSoundHeardAndRestsTheFerryAtA)
{
    // Shore B with CUTOFF at 20 Hz, the knobs at 1400 Hz, halfway across with a chord held: KEEP
    // writes the blend heard into the knobs and puts the ferry (the puck on the pad) at A in
    // the same step, so the blocks after it go on sounding the blend, whether CROSSING cuts or
    // glides; one UNDO brings back the knobs and the ferry together.
    struct Case
    {
        bool pad;
        float crossing; // CROSSING's choice: 0 CUT, 4 1 BAR
    };
    // Four runs, route and pad with CROSSING at CUT and at 1 BAR. A glide is the harder case: the
    // ferry jumps to A while the position heard could still be travelling.
    for (const auto c : { Case { false, 0.0f }, Case { false, 4.0f }, Case { true, 0.0f }, Case { true, 4.0f } })
    {
        SCOPED_TRACE (testing::Message() << "pad " << c.pad << " crossing " << c.crossing);
        VyraCorvessaProcessor& p = processor;
        p.prepareToPlay (48000.0, 256);
        open();
        setPlain (pidx::cutoff, 1400.0f);
        auto shores = p.shores;
        Shore b { "B", values() };
        b.values[pidx::cutoff] = 20.0f;
        shores[1] = b;
        p.setShores (shores);
        setPlain (pidx::vaivenOn, 1.0f);
        setPlain (pidx::vaivenCrossing, 0.0f); // there at once, for the setting up
        setPlain (pidx::vaivenPad, c.pad ? 1.0f : 0.0f);
        // Halfway is 0.5 on the route, or X at 0.5 and Y at 0 on the pad. The control not in use
        // rests at 0, so the checks after the undo know what to expect of both.
        setPlain (pidx::vaivenPos, c.pad ? 0.0f : 0.5f);
        setPlain (pidx::vaivenPadX, c.pad ? 0.5f : 0.0f);
        setPlain (pidx::vaivenPadY, 0.0f);

        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        for (const int note : { 48, 55, 60 })
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
        // The chord goes into the first block alone, because the MIDI buffer is cleared after each
        // one; the notes are never released and keep sounding.
        const auto play = [&] (int blocks) {
            for (int k = 0; k < blocks; ++k)
            {
                p.processBlock (buffer, midi);
                midi.clear();
            }
        };
        play (4);
        // The crossing time under test is set once the ferry has arrived, so the glide can affect
        // what follows KEEP but not the starting point.
        setPlain (pidx::vaivenCrossing, c.crossing);
        play (2);
        const float heardBefore = p.heardValues[pidx::cutoff].load();
        // These wide limits prove that a true blend is heard, away from both 20 Hz and 1400 Hz. At
        // either end the test could pass without anything having been mixed.
        ASSERT_LT (heardBefore, 400.0f);
        ASSERT_GT (heardBefore, 30.0f);
        p.parameterState.copyState();
        const int steps = p.undoManager.getUndoDescriptions().size();

        page().keepVaivenBlend();
        EXPECT_EQ (lastStepLabel(), vaivenText + "  KEEP");
        // Exactly one step more: the knobs and the ferry's return must not be recorded separately,
        // or a single undo would leave a sound that was never heard.
        EXPECT_EQ (p.undoManager.getUndoDescriptions().size(), steps + 1);
        EXPECT_NEAR (plain (pidx::cutoff), heardBefore, heardBefore * 0.01f);
        // The ferry must rest at A, where the knobs alone are heard. Left halfway, it would mix
        // shore B into the kept blend a second time.
        EXPECT_EQ (plain (c.pad ? pidx::vaivenPadX : pidx::vaivenPos), 0.0f);
        EXPECT_EQ (plain (pidx::vaivenPadY), 0.0f);

        for (int k = 0; k < 60; ++k) // a third of a second and more
        {
            // Checked after every block and not just at the end, so a short jump or a slow drift
            // towards shore B is caught together with the block where it happens.
            play (1);
            ASSERT_NEAR (p.heardValues[pidx::cutoff].load(), heardBefore, heardBefore * 0.01f) << "block " << k;
        }

        p.undoManager.undo();
        EXPECT_NEAR (plain (pidx::cutoff), 1400.0f, 0.5f);
        EXPECT_EQ (plain (pidx::vaivenPos), c.pad ? 0.0f : 0.5f);
        EXPECT_EQ (plain (pidx::vaivenPadX), c.pad ? 0.5f : 0.0f);
        EXPECT_EQ (p.undoManager.getUndoDescriptions().size(), steps);
        // The next run opens an editor of its own on the same processor. Closing this one and
        // clearing the history gives each run the same start for its step count.
        editor.reset();
        p.undoManager.clearUndoHistory();
    }
}

// Checks that the menu zones match the section frames one to one, then which controls a zone
// collects.
TEST_F (TalvenPageTest, ModuleZonesFollowTheSectionFrames)
{
    auto& e = open();
    const auto zones = buildModuleZones (e.layout);
    ASSERT_EQ (zones.size(), 13u);
    const char* const titles[] = { "LA FUNDICI\xc3\x93N", "OSC", "WAVES", "FILTER", "FEEDBACK", "HEAT", "ENVELOPES",
                                   "VOICES", "TAPS", "ECHO", "THE MIXER", "VAIV\xc3\x89N", "LFO" };
    for (size_t n = 0; n < 13; ++n)
    {
        EXPECT_EQ (zones[n].title, juce::String (juce::CharPointer_UTF8 (titles[n])));
        EXPECT_EQ (zones[n].rectangle, e.layout.talvenFrames[n]);
    }
    // The fixed switches are the ones a section's menu offers by name: two for ECHO, one per LFO
    // for the last zone.
    EXPECT_EQ (zones[9].fixedSwitches, (std::vector<int> { pidx::echoOn, pidx::spaceOn }));
    EXPECT_EQ (zones[12].fixedSwitches.size(), 4u);

    // The parameters of a section are those of its visible controls, in their order.
    std::vector<int> parameters, switches;
    // collectModule adds to the two lists and does not empty them, which is why they are cleared
    // between calls.
    page().moduleMenus.collectModule (zones[3], parameters, switches);
    // The order is that of the controls on the page and not of the indices, which is why 316 comes
    // after 319.
    EXPECT_EQ (parameters, (std::vector<int> { 314, 315, 317, 318, 319, 316, 320, 321, 322 }));
    EXPECT_TRUE (switches.empty());
    parameters.clear();
    page().moduleMenus.collectModule (zones[2], parameters, switches);
    EXPECT_EQ (switches, std::vector<int> { pidx::wavesOn }); // a toggle whose id ends in "On"
    parameters.clear();
    switches.clear();
    e.selectLane (1);
    page().moduleMenus.collectModule (zones[0], parameters, switches);
    // Just the selected lane's controls are visible, so lane index 1 gives its seven, 12 to 18,
    // followed by the shared 0 to 4.
    EXPECT_EQ (parameters, (std::vector<int> { 12, 13, 14, 15, 16, 17, 18, 0, 1, 2, 3, 4 })); // HOLD learns an action
    EXPECT_EQ (switches, std::vector<int> { pidx::seqOn });

    // A control counts when its centre lies inside: moved half out it still does, further not.
    parameters.clear();
    page().noise.setBounds (1160, 192, 34, 34); // centre x 1177: outside (right edge 1176)
    page().moduleMenus.collectModule (zones[1], parameters, switches);
    EXPECT_EQ (std::count (parameters.begin(), parameters.end(), (int) pidx::noise), 0);
    parameters.clear();
    // The knob now spans 1158 to 1192, with 16 of its 34 pixels past the edge, and still belongs
    // to OSC because its centre is inside.
    page().noise.setBounds (1158, 192, 34, 34); // centre 1175
    page().moduleMenus.collectModule (zones[1], parameters, switches);
    EXPECT_EQ (std::count (parameters.begin(), parameters.end(), (int) pidx::noise), 1);
}

// Replaces the pop-up with a recorder and answers the menus as a user would: 0 dismisses, 1 resets
// the section, and 100 upwards turns its switches in order.
TEST_F (TalvenPageTest, TheModuleMenuSwitchesAndResetsASectionAsOneStep)
{
    auto& e = open();
    auto& menus = page().moduleMenus;
    std::vector<juce::PopupMenu> shown;
    std::function<void (int)> answer;
    // Keeps every menu for reading but just the latest callback, so an answer goes to the menu
    // shown last.
    menus.showMenu = [&] (const juce::PopupMenu& menu, std::function<void (int)> callback) {
        shown.push_back (menu);
        answer = std::move (callback);
    };

    // A right-click on ECHO's background: two switches, each named.
    setPlain (pidx::echoOn, 0.0f);
    setPlain (pidx::spaceOn, 1.0f);
    const juce::Point<float> echoGround { 680.0f, 900.0f };
    // Goes through the editor's own mouse handler, so the way from a right-click to the zone under
    // it is tested as well; the later menus are opened directly with showAt.
    e.mouseDown (mouseAt (e.content, echoGround, echoGround, right));
    ASSERT_EQ (shown.size(), 1u);
    // Each row offers the opposite of the switch's state, so ECHO, which is off, reads TURN ON and
    // SPACE, which is on, reads TURN OFF. Ids follow the order of the fixed switches: 100 is ECHO
    // and 101 is SPACE.
    EXPECT_EQ (rowsOf (shown[0]), (std::vector<std::pair<int, juce::String>> {
                                      { 0, "ECHO" }, { 100, "TURN ON ECHO" }, { 101, "TURN OFF SPACE  (every setting stays)" }, { 1, "RESET ECHO  (back to the start; UNDO takes it back)" } }));
    answer (101);
    EXPECT_EQ (plain (pidx::spaceOn), 0.0f);
    EXPECT_EQ (lastStepLabel(), "SPACE  OFF");
    EXPECT_EQ (e.statusText, "SPACE  OFF   (EVERY SETTING STAYS)");

    // ENVELOPES: one switch, no name part; a reset turns it on and is one undo step.
    setPlain (pidx::env3On, 0.0f);
    setPlain (pidx::env1Attack, 123.0f);
    // A neighbour's value away from its default shows that the reset stays within its own section.
    setPlain (pidx::velocity, 0.9f); // FILTER's, not ENVELOPES'
    ASSERT_TRUE (menus.showAt ({ 700, 650 }));
    EXPECT_EQ (rowsOf (shown.back()), (std::vector<std::pair<int, juce::String>> {
                                          { 0, "ENVELOPES" }, { 100, "TURN ON" }, { 1, "RESET ENVELOPES  (back to the start; UNDO takes it back)" } }));
    answer (1);
    EXPECT_EQ (plain (pidx::env3On), 1.0f);
    EXPECT_NEAR (plain (pidx::env1Attack), paramTable()[pidx::env1Attack].defaultValue, 0.01f);
    EXPECT_NEAR (plain (pidx::velocity), 0.9f, 1.0e-6f);
    EXPECT_EQ (lastStepLabel(), "RESET  ENVELOPES");
    EXPECT_EQ (e.statusText, "RESET  ENVELOPES   (UNDO TAKES IT BACK)");
    // One undo brings back both the switch and the attack, so the reset wrote them together.
    processor.undoManager.undo();
    EXPECT_EQ (plain (pidx::env3On), 0.0f);
    EXPECT_NEAR (plain (pidx::env1Attack), 123.0f, 1.0e-3f);

    ASSERT_TRUE (menus.showAt ({ 700, 650 }));
    answer (100);
    // With one switch in the section the step is named after the section, where ECHO's menu named
    // the switch itself.
    EXPECT_EQ (lastStepLabel(), "ENVELOPES  ON");
    EXPECT_EQ (e.statusText, "ENVELOPES  ON   (UNDO TAKES IT BACK)");

    // Outside every zone: no menu, and the press goes on as an ordinary one.
    const auto count = shown.size();
    EXPECT_FALSE (menus.showAt ({ 5, 5 }));
    // A zone without controls opens nothing; a dismissed menu and a gone editor change nothing.
    menus.showModuleMenu ({ "EMPTY", { 0, 60, 20, 20 }, {} });
    EXPECT_EQ (shown.size(), count);
    // A full copy of the values, so that a change to any parameter would be noticed, not just to
    // those of this section.
    const auto before = values();
    ASSERT_TRUE (menus.showAt ({ 700, 650 }));
    answer (0);
    EXPECT_EQ (values(), before);
    // The callback outlives the editor here, as it can when a window closes under an open menu. It
    // has to notice that and do nothing.
    editor.reset();
    answer (1);
    EXPECT_EQ (values(), before);
}

// Follows presses on the drawing view and on the step keys, each with an unfinished step before
// it, and checks that undo separates the two cleanly.
TEST_F (TalvenPageTest, APressOnAViewIsOneStepThatHoldsItsOwnChange)
{
    auto& e = open();
    auto& undo = processor.undoManager;
    auto& view = page().corvessaView;

    // A step before, still open when the press comes.
    undo.beginNewTransaction ("BEFORE");
    // These two changes are not flushed, so they are still pending when the press arrives. They
    // must land in the step BEFORE and not in the press's own.
    setPlain (pidx::filterDrive, 0.8f);
    setPlain (pidx::l1v2, 0.1f);

    // Drawing: the click's own value belongs to the new step, named after what changed.
    const juce::Point<float> step2 { 32.0f + 1.5f * 20.25f, 120.0f };
    gestureOn (view, step2, { step2.x, 100.0f });
    EXPECT_EQ (plain (pidx::l1v2), 1.0f);
    EXPECT_TRUE (lastStepLabel().startsWith ("LANE 1 STEP 2  ")) << lastStepLabel();
    undo.undo();
    // Undo returns to 0.1, the value set just before the press, and not to an older one; the
    // pending change was filed first.
    EXPECT_NEAR (plain (pidx::l1v2), 0.1f, 1.0e-6f);
    EXPECT_NEAR (plain (pidx::filterDrive), 0.8f, 1.0e-6f);
    undo.undo();
    // The second undo takes back the step BEFORE with its drive setting, so there were two
    // separate steps. The two redos then restore everything for the next part.
    EXPECT_NE (plain (pidx::filterDrive), 0.8f);
    undo.redo();
    undo.redo();

    // A click on a step key is one step of its own too.
    auto& keys = page().stepKeys;
    setPlain (pidx::stepAct (1, 3), 0.0f);
    processor.parameterState.copyState();
    undo.beginNewTransaction ("AFTER");
    setPlain (pidx::filterDrive, 0.3f);
    // Keys are 53.5 apart and the first begins at x 264, so the third begins at 371 and x 396 lies
    // 25 inside it.
    const juce::Point<float> key3 { 264.0f + 2.0f * 53.5f + 25.0f, 35.0f };
    gestureOn (keys, key3, key3);
    EXPECT_EQ (plain (pidx::stepAct (1, 3)), 1.0f);
    // The value going from 0 to 1 is a change from ON to REST, so 0 is the playing state here.
    EXPECT_TRUE (lastStepLabel().startsWith ("LANE 1 ACT 3  ON > REST")) << lastStepLabel();
    undo.undo();
    EXPECT_EQ (plain (pidx::stepAct (1, 3)), 0.0f);
    EXPECT_NEAR (plain (pidx::filterDrive), 0.3f, 1.0e-6f);

    // THE MELT still names its own step; a right-click on it opens RESONANCE's MIDI menu.
    std::vector<int> midiMenus;
    e.tools.showMidiMenu = [&] (int target, juce::Component*) { midiMenus.push_back (target); };
    gestureOn (view, { 300.0f, 50.0f }, { 400.0f, 52.0f });
    // The editor's listener starts a step for each press, yet the label has to be the view's own
    // and not one made from the changed value.
    EXPECT_EQ (lastStepLabel(), "CUTOFF  (THE MELT)");
    view.mouseDown (mouseAt (view, { 300.0f, 50.0f }, { 300.0f, 50.0f }, right));
    e.mouseDown (mouseAt (view, { 300.0f, 50.0f }, { 300.0f, 50.0f }, right));
    // One entry in the list means the right-click opened a single menu, although both the view and
    // the editor handled the press.
    EXPECT_EQ (midiMenus, std::vector<int> { pidx::resonance });
}

// Plays a note, then calls the timer three times with a hand-set clock: a first tick, one 50 ms
// later, and one with the page hidden.
TEST_F (TalvenPageTest, TheTimerFeedsTheViews)
{
    auto& e = open();
    auto& view = page().corvessaView;
    // Emptied first, so whatever the checks below find in it was fetched by the timer callback.
    e.engineSnapshot = {};
    processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    // The note-on is in the first block alone; the rest let the voice sound and fill the scope
    // before the editor looks.
    for (int block = 0; block < 20; ++block)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
        midi.clear();
    }

    e.timerCallback();
    EXPECT_EQ (view.scopeIndex, 1);
    EXPECT_FLOAT_EQ (view.wobblePhase, 0.04f);
    EXPECT_EQ (view.snapshot.soundingVoices, e.engineSnapshot.soundingVoices);
    EXPECT_GT (view.snapshot.soundingVoices, 0);
    EXPECT_EQ (std::vector<float> (view.scopeFrames[0].begin(), view.scopeFrames[0].end()),
               std::vector<float> (std::begin (e.engineSnapshot.scope), std::end (e.engineSnapshot.scope)));
    EXPECT_EQ (page().stepKeys.snapshot.lanesRunning, e.engineSnapshot.lanesRunning);
    // The first tick has no earlier one to measure from, so it counts as one frame at 30 per
    // second.
    EXPECT_NEAR (view.clock, 1.0 / 30.0, 1.0e-6);
    EXPECT_EQ (view.glitch.tick, 1);

    nowMs += 50;
    e.timerCallback();
    // From the second tick on the real distance counts: the clock moves by 0.05 s, from about
    // 0.033 to 0.083.
    EXPECT_NEAR (view.tickSeconds, 0.05f, 1.0e-6f);
    EXPECT_NEAR (view.clock, 1.0 / 30.0 + 0.05, 1.0e-6);

    // Hidden behind a layer page: the ring still turns, the clock stands, the glitch steps by 0.
    e.selectPage (0);
    nowMs += 50;
    e.timerCallback();
    // This is the third tick and the ring has moved on three times, hidden or not, so the scope
    // history has no gap when the page returns.
    EXPECT_EQ (view.scopeIndex, 3);
    // A step of zero seconds freezes the animation while the tick count goes on, so nothing leaps
    // forward when the page is shown again.
    EXPECT_EQ (view.tickSeconds, 0.0f);
    EXPECT_NEAR (view.clock, 1.0 / 30.0 + 0.05, 1.0e-6);
    EXPECT_EQ (view.glitch.tick, 3);
    processor.releaseResources();
}
