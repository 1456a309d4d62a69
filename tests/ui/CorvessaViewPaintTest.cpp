// THE TALVEN view's painting: what the lanes show (heard values while audio runs, the knobs
// otherwise), the corner texts and captions, the 1 px floor of a step, the output dot of live
// lanes only, ACERO's striped bars, and the traces of the scope ring over THE MELT.

#include "UiTestSupport.h"

#include "params/ModDestinations.h"
#include "params/ParamIndex.h"
#include "processor/VyraCorvessaProcessor.h"
#include "ui/views/look/Skin.h"
#include "ui/views/talven/CorvessaView.h"

#include <cmath>

using vyra::corvessa::ui::CorvessaView;
namespace pidx = vyra::pidx;

namespace
{
class CorvessaViewPaintTest : public ::testing::Test
{
protected:
    CorvessaViewPaintTest() { view.setSize (692, 290); }

    void setPlain (int index, float plain)
    {
        auto* parameter = processor.parameters[(size_t) index];
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    }

    void audioRuns (bool runs)
    {
        processor.lastCallbackMs.store (juce::Time::getMillisecondCounter() - (runs ? 10u : 1000u));
    }

    /** Column `step`'s middle and a row of lane `lane`, in view pixels. */
    juce::Point<int> inStep (int lane, int step, float rowFromValueBottom) const
    {
        const auto g = view.geometry();
        return { (int) (g.stepX (step) + g.col / 2.0f), (int) std::floor (g.valueBottom (lane) - rowFromValueBottom) };
    }

    VyraCorvessaProcessor processor;
    CorvessaView view { processor };
};
} // namespace

TEST_F (CorvessaViewPaintTest, TheLanesShowWhatIsHeardWhileAudioRuns)
{
    setPlain (pidx::lane2Length, 16.0f);
    processor.heardValues[pidx::lane2Length].store (8.0f);
    audioRuns (true);
    EXPECT_EQ (view.shownValue (pidx::lane2Length), 8.0f);
    audioRuns (false);
    EXPECT_EQ (view.shownValue (pidx::lane2Length), 16.0f);

    // On screen: a step that is 0 on the knob but heard at full height.
    vyra::test::LookScope look (vyra::corvessa::VYRA);
    setPlain (pidx::l1v6, 0.0f);
    processor.heardValues[pidx::l1v6].store (1.0f);
    for (int i = 0; i < pidx::numParams; ++i)
        if (i != pidx::l1v6)
            processor.heardValues[(size_t) i].store (processor.rawValues[(size_t) i]->load());
    const auto ground = vyra::corvessa::currentPalette().colour (3);
    const auto high = inStep (0, 5, 12.0f);

    audioRuns (false);
    const auto still = vyra::test::paintComponent (view, juce::Colours::black);
    audioRuns (true);
    const auto heard = vyra::test::paintComponent (view, juce::Colours::black);
    EXPECT_TRUE (vyra::test::colourNear (still.getPixelAt (high.x, high.y), ground, 6));
    EXPECT_GT (vyra::test::channelDistance (heard.getPixelAt (high.x, high.y), ground), 40);
}

TEST_F (CorvessaViewPaintTest, TheCornerTextsAndTheCaptions)
{
    view.readoutText = [] { return juce::String ("POLY 32   1.4 kHz"); };
    EXPECT_EQ (view.meltReadout(), "POLY 32   1.4 kHz");
    view.snapshot.soundingVoices = 1;
    EXPECT_EQ (view.meltReadout(), "POLY 32   1.4 kHz   1 VOICE");
    view.snapshot.soundingVoices = 2;
    view.snapshot.hold = true;
    EXPECT_EQ (view.meltReadout(), "POLY 32   1.4 kHz   2 VOICES   HOLD");
    view.readoutText = nullptr;
    view.snapshot.soundingVoices = 0;
    view.snapshot.hold = false;
    EXPECT_EQ (view.meltReadout(), juce::String());

    EXPECT_EQ (CorvessaView::timeCode (75.5), "01:15:15");
    EXPECT_EQ (CorvessaView::timeCode (0.0), "00:00:00");
    EXPECT_EQ (CorvessaView::timeCode (3725.5), "62:05:15");      // minutes run past 60
    EXPECT_EQ (CorvessaView::timeCode (6001.99), "100:01:29");    // and past 99
    EXPECT_EQ (CorvessaView::timeCode (1.0e12), "6000000:00:00"); // held at 3.6e8 s
    EXPECT_EQ (CorvessaView::timeCode (std::nan ("")), "00:00:00");

    setPlain (pidx::lane3Dest, 0.0f);
    EXPECT_EQ (view.laneCaption (2, false), "OFF  -  RIGHT-CLICK A KNOB: SEND TO LANE 3");
    setPlain (pidx::lane1Dest, (float) vyra::findLaneDestination ("CUTOFF"));
    setPlain (pidx::lane1Amount, 0.0f);
    setPlain (pidx::lane1Rate, 4.0f);
    setPlain (pidx::lane1Length, 16.0f);
    EXPECT_EQ (view.laneCaption (0, false), "CUTOFF   +0%   1/16   16 STEPS");
    setPlain (pidx::lane1Amount, -0.456f);
    setPlain (pidx::lane1Rate, 12.0f);
    setPlain (pidx::lane1Length, 7.0f);
    EXPECT_EQ (view.laneCaption (0, false), "CUTOFF   -46%   1 BAR   7 STEPS");
}

TEST_F (CorvessaViewPaintTest, StepsLanesAndDotsOnTheGround)
{
    vyra::test::LookScope look (vyra::corvessa::VYRA);
    audioRuns (false);
    setPlain (pidx::seqOn, 1.0f);
    setPlain (pidx::lane1Dest, (float) vyra::findLaneDestination ("CUTOFF"));
    setPlain (pidx::lane2Dest, 0.0f);
    setPlain (pidx::l1v3, 0.0f);
    setPlain (pidx::l1a3, 0.0f);
    view.snapshot.laneValue[0] = 0.5f;
    view.snapshot.laneValue[1] = 0.5f;

    const auto image = vyra::test::paintComponent (view, juce::Colours::black);
    const auto ground = vyra::corvessa::currentPalette().colour (3);
    const auto g = view.geometry();

    // A step at 0 still shows a bar 1 px high; the gap beside it is ground.
    const int x = (int) (g.stepX (2) + g.col / 2.0f);
    const int row = (int) std::floor (g.valueBottom (0) - 0.5f);
    EXPECT_GT (vyra::test::channelDistance (image.getPixelAt (x, row), ground), 20);
    EXPECT_TRUE (vyra::test::colourNear (image.getPixelAt (x, row - 3), ground, 6));

    // The output dot rides in the right margin of a live lane only.
    const auto dot = [&] (int lane) { return image.getPixelAt ((int) (g.width - 6.5f), (int) (g.valueBottom (lane) - 0.5f * g.valueH)); };
    EXPECT_GT (vyra::test::channelDistance (dot (0), ground), 40);
    EXPECT_TRUE (vyra::test::colourNear (dot (1), ground, 6));

    // SEQ off: no lane is live, so no dot at all.
    setPlain (pidx::seqOn, 0.0f);
    const auto off = vyra::test::paintComponent (view, juce::Colours::black);
    EXPECT_TRUE (vyra::test::colourNear (off.getPixelAt ((int) (g.width - 6.5f), (int) (g.valueBottom (0) - 0.5f * g.valueH)), ground, 6));
}

TEST_F (CorvessaViewPaintTest, AceroStripesItsBarsWhereOtherSkinsFillThem)
{
    audioRuns (false);
    setPlain (pidx::seqOn, 1.0f);
    setPlain (pidx::lane1Dest, (float) vyra::findLaneDestination ("CUTOFF"));
    setPlain (pidx::l1v5, 1.0f);
    setPlain (pidx::l1a5, 0.0f);

    const auto spread = [this] (int skin) {
        vyra::test::LookScope look (skin);
        const auto image = vyra::test::paintComponent (view, juce::Colours::black);
        const auto g = view.geometry();
        const int x = (int) (g.stepX (4) + g.col / 2.0f);
        int lowest = 255, highest = 0;
        for (int y = (int) (g.valueBottom (0) - 15.0f); y < (int) (g.valueBottom (0) - 5.0f); ++y)
        {
            const int v = image.getPixelAt (x, y).getBrightness() * 255.0f;
            lowest = std::min (lowest, v);
            highest = std::max (highest, v);
        }
        return highest - lowest;
    };
    EXPECT_GT (spread (vyra::corvessa::ACERO), 25);
    EXPECT_LT (spread (vyra::corvessa::VYRA), 4);
    EXPECT_LT (spread (vyra::corvessa::ROJO), 4);
}

TEST_F (CorvessaViewPaintTest, TheScopeRingGlowsInTheMelt)
{
    vyra::test::LookScope look (vyra::corvessa::NOCHE);
    const auto ground = vyra::corvessa::currentPalette().colour (3);
    const auto quiet = vyra::test::paintComponent (view, juce::Colours::black);

    for (auto& frame : view.scopeFrames)
        for (size_t k = 0; k < frame.size(); ++k)
            frame[k] = 0.3f * std::sin ((float) k * 0.05f);
    view.snapshot.outputPeak = 0.3f;
    const auto playing = vyra::test::paintComponent (view, juce::Colours::black);

    // Quiet: a flat line through the middle. Playing: the waves reach well above and below it.
    const auto g = view.geometry();
    const int centre = (int) (2.0f + g.meltH / 2.0f);
    int lit = 0;
    for (int x = 20; x < 680; x += 4)
        for (int y = 8; y < centre - 15; ++y)
            lit += vyra::test::channelDistance (playing.getPixelAt (x, y), ground) > 60 ? 1 : 0;
    EXPECT_GT (lit, 20);
    EXPECT_GT (vyra::test::channelDistance (quiet.getPixelAt (300, centre), ground), 40);
    EXPECT_TRUE (vyra::test::colourNear (quiet.getPixelAt (300, centre - 25), ground, 12));

    // A glitch in full flash with an inverted frame still paints (monochrome, tears, shifts).
    view.glitch.amount = 0.5f;
    view.glitch.flash = 1.0f;
    view.glitch.invert = 1.0f;
    const auto glitched = vyra::test::paintComponent (view, juce::Colours::black);
    EXPECT_EQ (glitched.getWidth(), 692);
}

TEST_F (CorvessaViewPaintTest, APaintOfPartOfTheViewMatchesTheWholePaintThere)
{
    // The view leaves out what a repaint does not reach: each part, painted alone, must come out
    // as the whole paint has it (within the framework's rounding: a clipped edge of a fill can
    // differ by one step).
    vyra::test::LookScope look (vyra::corvessa::NOCHE);
    setPlain (pidx::seqOn, 1.0f);
    setPlain (pidx::laneRow (1, pidx::lane::dest), 1.0f);
    audioRuns (false);
    for (auto& frame : view.scopeFrames)
        for (size_t k = 0; k < frame.size(); ++k)
            frame[k] = 0.3f * std::sin ((float) k * 0.05f);
    view.snapshot.outputPeak = 0.3f;
    view.snapshot.laneValue[0] = 1.0f; // the output dot at its highest, above the top lane

    const auto whole = vyra::test::paintComponent (view, juce::Colours::black);
    const auto g = view.geometry();
    const int laneTop = (int) g.y0, meltBottom = (int) g.melt().getBottom();
    const juce::Rectangle<int> parts[] = {
        { 40, 30, 200, 40 },                                  // inside THE MELT
        { 0, meltBottom - 3, 692, laneTop - meltBottom + 3 }, // from THE MELT's edge to the top lane
        { 600, laneTop - 3, 92, 4 },                          // the strip above the top lane the dot reaches
        { 0, laneTop + 2, 692, 30 },                          // the top lane
        { 300, 250, 50, 40 },                                 // the bottom lane and the view's edge
    };
    for (const auto& part : parts)
    {
        SCOPED_TRACE (part.toString());
        const auto alone = vyra::test::paintImage (692, 290, juce::Colours::black, [&] (juce::Graphics& gr) {
            gr.reduceClipRegion (part);
            view.paintEntireComponent (gr, true);
        });
        int differing = 0;
        for (int y = part.getY(); y < part.getBottom(); ++y)
            for (int x = part.getX(); x < part.getRight(); ++x)
                differing += vyra::test::channelDistance (alone.getPixelAt (x, y), whole.getPixelAt (x, y)) > 2 ? 1 : 0;
        EXPECT_EQ (differing, 0);
    }
}
