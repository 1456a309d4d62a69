// The host parameter layout, built in-process into a parameter state: 619
// parameters in index order, the framework type, range, default and text of
// each kind, the pad axes, and a state that one instance saves and another
// reads back.

#include "processor/HostLayout.h"
#include "params/ParamTable.h"

#include <gtest/gtest.h>

#include "common/StubProcessor.h"

#include <cmath>

namespace vyra
{
namespace
{

/** The least processor that can hold a parameter state. */
class LayoutProcessor final : public vyra::test::StubProcessor
{
public:
    // Building the state from the layout also registers its parameters with this processor, so
    // getParameters() is already filled when the constructor returns.
    LayoutProcessor() : state (*this, nullptr, "VYRA_CORVESSA", createHostParameterLayout()) {}

    juce::AudioProcessorValueTreeState state;
};

// One processor serves every test of the suite. The tests here only read from it, and must keep to
// that: EachRowByItsKind expects its parameters still to hold their defaults.
class HostLayout : public testing::Test
{
protected:
    static void SetUpTestSuite() { processor = new LayoutProcessor(); }
    static void TearDownTestSuite()
    {
        delete processor;
        processor = nullptr;
    }

    static juce::AudioProcessorParameter* param (int n) { return processor->getParameters()[n]; }
    // Gives null when the parameter is not a ranged one. The index-order test asserts against
    // that, while the later tests dereference the result straight away.
    static juce::RangedAudioParameter* ranged (int n) { return dynamic_cast<juce::RangedAudioParameter*> (param (n)); }
    // Valid only for n below numParams; the pad axes come after the table's last row and have
    // none.
    static const ParamInfo& row (int n) { return paramTable()[static_cast<size_t> (n)]; }

    static LayoutProcessor* processor;
};

LayoutProcessor* HostLayout::processor = nullptr;

//==============================================================================
TEST_F (HostLayout, SixHundredNineteenParametersInIndexOrder)
{
    const auto& params = processor->getParameters();
    // Stops the test on a wrong count, before the loop below indexes by numHostParams.
    ASSERT_EQ (params.size(), numHostParams);

    for (int n = 0; n < numHostParams; ++n)
    {
        auto* p = ranged (n);
        ASSERT_NE (p, nullptr) << n;
        EXPECT_EQ (p->getParameterIndex(), n);
        // Past the table the ids come from padAxisIds, counted from zero again: with 615 rows,
        // index 615 reads entry 0 and index 618 reads entry 3.
        EXPECT_EQ (p->paramID, n < numParams ? row (n).id : juce::String (padAxisIds[n - numParams])) << n;
        // Looking the id up must lead back to this same object. Two parameters sharing an id would
        // fail here, since one lookup can return only one of them.
        EXPECT_EQ (processor->state.getParameter (p->paramID), p) << n;
    }

    // The loop takes its expected ids from the table itself, so a reordered table would still pass
    // it. These literal ids pin both ends of the order.
    EXPECT_EQ (ranged (0)->paramID, "seqOn");
    EXPECT_EQ (ranged (numHostParams - 1)->paramID, "padW");
}

TEST_F (HostLayout, EveryParameterIsAnAutomatableGenericOneWithVersionHintOne)
{
    for (int n = 0; n < numHostParams; ++n)
    {
        auto* p = param (n);
        EXPECT_EQ (p->getVersionHint(), 1) << n;
        EXPECT_TRUE (p->isAutomatable()) << n;
        EXPECT_FALSE (p->isMetaParameter()) << n;
        EXPECT_FALSE (p->isOrientationInverted()) << n;
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter) << n;
    }
}

// Each row becomes the framework parameter of its kind, with its name, label,
// range and default; a float's range is the very range the conversions use.
TEST_F (HostLayout, EachRowByItsKind)
{
    // Indexed by the numeric value of ParamKind, so the kinds must be numbered 0 to 3, and
    // renumbering them moves the totals checked at the end.
    int counts[4] = {};

    // Stops at numParams because the pad axes have no row to compare with; ChosenParameters covers
    // those four.
    for (int n = 0; n < numParams; ++n)
    {
        const auto& r = row (n);
        auto* p = param (n);
        SCOPED_TRACE (testing::Message() << "parameter " << n << " (" << r.id << ")");

        // The argument is the longest text allowed, large enough here that no name is cut short
        // before the comparison.
        EXPECT_EQ (p->getName (1024), r.name);
        ++counts[static_cast<int> (r.kind)];

        switch (r.kind)
        {
            case ParamKind::Float:
            {
                auto* f = dynamic_cast<juce::AudioParameterFloat*> (p);
                ASSERT_NE (f, nullptr);
                const auto& expected = paramRanges()[static_cast<size_t> (n)];
                EXPECT_EQ (f->range.start, expected.start);
                EXPECT_EQ (f->range.end, expected.end);
                // An interval of zero means the value is continuous and never snaps to a step.
                EXPECT_EQ (f->range.interval, 0.0f);
                EXPECT_EQ (f->range.skew, expected.skew);
                EXPECT_FALSE (f->range.symmetricSkew);
                // getDefaultValue() is on the host's 0 to 1 scale while the row holds a plain
                // value, so the row's default is converted first. The next check compares the
                // plain values directly.
                EXPECT_EQ (p->getDefaultValue(), toNormalised (n, r.defaultValue));
                EXPECT_EQ (f->get(), r.defaultValue);
                EXPECT_EQ (f->getLabel(), r.unit);

                // At 0 and 1 a skewed range gives its ends whatever the skew, so 0.3 and 0.5 are
                // the fractions that test the curve.
                for (float fraction : { 0.0f, 0.3f, 0.5f, 1.0f })
                    EXPECT_EQ (f->convertFrom0to1 (fraction), fromNormalised (n, fraction)) << fraction;
                break;
            }

            case ParamKind::Int:
            {
                auto* i = dynamic_cast<juce::AudioParameterInt*> (p);
                ASSERT_NE (i, nullptr);
                // Both ends are inclusive whole numbers; the table keeps them as floats, hence the
                // casts.
                EXPECT_EQ (i->getRange().getStart(), static_cast<int> (r.minimum));
                EXPECT_EQ (i->getRange().getEnd(), static_cast<int> (r.maximum));
                EXPECT_EQ (i->get(), static_cast<int> (r.defaultValue));
                EXPECT_EQ (i->getLabel(), r.unit);
                break;
            }

            case ParamKind::Toggle:
            {
                auto* b = dynamic_cast<juce::AudioParameterBool*> (p);
                ASSERT_NE (b, nullptr);
                // A switch's default is stored as a float too, and counts as on from 0.5 upwards.
                EXPECT_EQ (b->get(), r.defaultValue >= 0.5f);
                EXPECT_EQ (b->getLabel(), "");
                break;
            }

            case ParamKind::Choice:
            {
                auto* c = dynamic_cast<juce::AudioParameterChoice*> (p);
                ASSERT_NE (c, nullptr);
                EXPECT_EQ (c->choices, r.choices);
                // A choice's default is the position in its list, counted from zero.
                EXPECT_EQ (c->getIndex(), static_cast<int> (r.defaultValue));
                EXPECT_EQ (c->getLabel(), "");
                break;
            }
        }
    }

    // 332 + 45 + 28 + 210 makes the 615 table rows, and the four pad axes bring the total to 619.
    EXPECT_EQ (counts[0], 332);
    EXPECT_EQ (counts[1], 45);
    EXPECT_EQ (counts[2], 28);
    EXPECT_EQ (counts[3], 210);
}

//==============================================================================
struct Chosen
{
    int n;
    const char* id;
    const char* name;
    const char* type;       // "float", "int", "bool", "choice"
    // Bool rows are not checked against these, and a choice row only against its maximum.
    float minimum, maximum; // plain range (for a choice: 0 .. count - 1)
    float defaultValue;     // plain default
    float skew;             // floats only
    const char* label;
};

// The expected values are literals rather than table lookups, so a changed row shows up here even
// though the table and the layout still agree with each other.
TEST_F (HostLayout, ChosenParameters)
{
    // Several rows mark the edges of repeating blocks. Four lanes of 32 steps fill 33 to 160, and
    // their acts 161 to 288. Likewise l1On at 413 and l3On at 509 are two blocks of 48 apart, so
    // four blocks end at 604, just before macro1. A parameter inserted anywhere earlier shifts
    // these.
    const Chosen cases[] {
        { 0, "seqOn", "SEQ", "bool", 0, 1, 1, 1, "" },
        { 33, "l1v1", "LANE 1 STEP 1", "float", 0, 1, 0, 1, "%" },
        { 160, "l4v32", "LANE 4 STEP 32", "float", 0, 1, 0, 1, "%" },
        { 161, "l1a1", "LANE 1 ACT 1", "choice", 0, 7, 0, 1, "" },
        { 288, "l4a32", "LANE 4 ACT 32", "choice", 0, 7, 0, 1, "" },
        { 314, "cutoff", "CUTOFF", "float", 20, 16000, 1400, 0.21955879f, "Hz" },
        { 376, "output", "OUT", "float", -24, 12, 0, 1.7095115f, "dB" },
        { 388, "tempo", "TEMPO", "float", 40, 240, 110, 0.66025203f, "BPM" },
        { 413, "l1On", "NORTE ON", "bool", 0, 1, 0, 1, "" },
        { 416, "l1Octave", "NORTE OCTAVE", "int", -3, 3, 0, 1, "oct" },
        { 426, "l1OscWave", "NORTE OSC WAVE", "int", 0, 7, 0, 1, "" },
        { 435, "l1FltType", "NORTE FILTER TYPE", "choice", 0, 5, 1, 1, "" },
        { 436, "l1Cutoff", "NORTE CUTOFF", "float", 20, 20000, 2400, 0.22198f, "Hz" },
        { 446, "l1AA", "NORTE AMP ATTACK", "float", 0.5f, 20000, 3, 0.164982f, "ms" },
        { 509, "l3On", "ORIENTE ON", "bool", 0, 1, 0, 1, "" },
        { 604, "l4ArpGate", "PONIENTE ARP GATE", "float", 0.05f, 1, 0.5f, 1, "" },
        { 605, "macro1", "MACRO 1", "float", 0, 1, 0, 1, "" },
        { 614, "morph8Source", "MORPH 8 SOURCE", "choice", 0, 7, 7, 1, "" },
        { 615, "padX", "WXYZ X", "float", 0, 1, 0.5f, 1, "" },
        { 616, "padY", "WXYZ Y", "float", 0, 1, 0.5f, 1, "" },
        { 617, "padZ", "WXYZ Z", "float", 0, 1, 0, 1, "" },
        { 618, "padW", "WXYZ W", "float", 0, 1, 0, 1, "" },
    };

    for (const auto& c : cases)
    {
        auto* p = ranged (c.n);
        SCOPED_TRACE (testing::Message() << "parameter " << c.n << " (" << c.id << ")");

        EXPECT_EQ (p->paramID, juce::String (c.id));
        EXPECT_EQ (p->getName (64), juce::String (c.name));
        EXPECT_EQ (p->getLabel(), juce::String (c.label));

        const auto& range = p->getNormalisableRange();
        const juce::String type (c.type);

        if (type == "float")
        {
            ASSERT_NE (dynamic_cast<juce::AudioParameterFloat*> (p), nullptr);
            EXPECT_EQ (range.start, c.minimum);
            EXPECT_EQ (range.end, c.maximum);
            EXPECT_EQ (range.interval, 0.0f);
            // The skew bends the range so that a fraction f lands at f to the power 1/skew of the
            // span. For the tempo, 0.5 to the power 1/0.66025203 is about 0.35, and 40 + 200 *
            // 0.35 gives 110.
            EXPECT_NEAR (range.skew, c.skew, 2.0e-6f);
            // The tolerance above would let a skew just off 1 pass as linear, so being exactly
            // linear is compared separately, in both directions.
            EXPECT_EQ (range.skew == 1.0f, c.skew == 1.0f);
        }
        else if (type == "int")
        {
            ASSERT_NE (dynamic_cast<juce::AudioParameterInt*> (p), nullptr);
            EXPECT_EQ (range.start, c.minimum);
            EXPECT_EQ (range.end, c.maximum);
        }
        else if (type == "bool")
        {
            ASSERT_NE (dynamic_cast<juce::AudioParameterBool*> (p), nullptr);
        }
        else
        {
            auto* choice = dynamic_cast<juce::AudioParameterChoice*> (p);
            ASSERT_NE (choice, nullptr);
            // The list holds one more entry than its highest index: a maximum of 7 means eight
            // choices.
            EXPECT_EQ (static_cast<float> (choice->choices.size() - 1), c.maximum);
        }

        // The default is stored normalised, so it goes through the curve and back: a cutoff of
        // 1400 is held as about 0.584. That can cost the last bits, hence the float comparison
        // instead of exact equality.
        EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getDefaultValue()), c.defaultValue);
    }
}

// Floats show the table's value texts; the others keep the framework's own.
TEST_F (HostLayout, ValueTexts)
{
    // Each case is a parameter index, a plain value and the text shown for it. Wind and morph
    // numbers count from zero, so windRow (3, ...) is the fourth wind.
    const std::tuple<int, float, const char*> cases[] {
        { pidx::cutoff, 1400, "1.40 kHz" },
        { pidx::output, 0, "0.0 dB" },
        { pidx::tempo, 110, "110.0 BPM" },
        { pidx::windRow (0, pidx::wind::cutoff), 1400, "1.40 kHz" },
        { pidx::windRow (1, pidx::wind::ampRelease), 2500, "2.50 s" },
        { pidx::windRow (2, pidx::wind::oscPitch), 12, "+12.00 st" },
        { pidx::windRow (3, pidx::wind::pan), -0.5f, "-50%" },
        { pidx::macro1, 0.25f, "25%" },
        { pidx::windRow (0, pidx::wind::voices), 8, "8" },
        { pidx::windRow (0, pidx::wind::fltType), 1, "LP 24" },
        { pidx::morphSource (3), 2, "PRESSURE" },
        { pidx::windRow (0, pidx::wind::on), 1, "On" },
        { pidx::seqOn, 0, "Off" },
    };

    for (const auto& [n, value, text] : cases)
    {
        auto* p = ranged (n);
        EXPECT_EQ (p->getText (p->convertTo0to1 (value), 1024), juce::String (text)) << p->paramID << " " << value;
        // What a host shows, typed back into its field, is the same value.
        EXPECT_NEAR (p->convertFrom0to1 (p->getValueForText (text)), value, 1.0e-3f) << p->paramID << " " << text;
    }

    // The pad axes have no text of their own: the framework's plain number.
    EXPECT_EQ (ranged (pidx::padX)->getText (0.25f, 1024), "0.2500000");
}

// What one instance's parameter state holds, another reads back whole.
TEST_F (HostLayout, StateSavedByOneInstanceRestoresInAnother)
{
    // Two instances of its own, so the random values never reach the processor the other tests
    // share.
    LayoutProcessor source, target;
    // The fixed seed gives the same values on each run, so a failure can be repeated.
    juce::Random random (1234);

    for (auto* p : source.getParameters())
    {
        // whole numbers, switches and choices take only their own steps
        const int steps = p->getNumSteps();
        float value = random.nextFloat();

        // Continuous parameters report a huge step count and skip this. With 8 steps there are 7
        // gaps: 0.4 becomes 2.8, rounds to 3 and is sent as 3/7. A count of 1 would divide by
        // zero, so a stepped parameter needs at least two.
        if (steps < 1000)
            value = std::round (value * static_cast<float> (steps - 1)) / static_cast<float> (steps - 1);

        p->setValueNotifyingHost (value);
    }

    // copyState() first writes the pending parameter values into the tree, then returns a separate
    // copy, so the two instances share no tree afterwards.
    target.state.replaceState (source.state.copyState());

    // The tree stores plain values, so each one is converted out and back; the tolerance allows
    // for that rounding.
    for (int n = 0; n < numHostParams; ++n)
        EXPECT_NEAR (target.getParameters()[n]->getValue(), source.getParameters()[n]->getValue(), 1.0e-6f) << n;

    // The saved tree has one child for each parameter, the pad axes included.
    EXPECT_EQ (source.state.copyState().getNumChildren(), numHostParams);
}

} // namespace
} // namespace vyra
