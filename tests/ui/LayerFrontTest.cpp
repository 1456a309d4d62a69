// The layer front (LA TESSARIN) on the instrument's own processor: what a point touches, the
// heard values it draws from, the drags of the dots and THE SUN with their readouts and undo
// steps, HOLD by double-click, the MIDI menu by right-click, THE ICE's cracks opening the floor,
// wheel steps, the editor's tick, and the painting's facts (colours, texts, noise, THE SUN's
// half, the winds' lines, the cracks a press finds).

#include "UiTestSupport.h"

#include "params/ParamIndex.h"
#include "params/ParamTable.h"
#include "processor/VyraCorvessaProcessor.h"
#include "processor/steps/HistoryStepName.h"
#include "ui/views/front/FrontNoise.h"
#include "ui/views/front/TessarinView.h"
#include "ui/views/look/Skin.h"

#include <cmath>

using vyra::corvessa::ui::TessarinView;
using vyra::test::mouseAt;
namespace pidx = vyra::pidx;
namespace row = vyra::pidx::wind;

namespace
{
const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);

// Calls the view's mouse handlers directly, with no window behind them, and records what comes
// back through its four callbacks: status texts, floor openings and the menu's parameter and
// component. Parameters are set as plain values, and the undo history is read to see which step a
// gesture left.
class LayerFrontTest : public ::testing::Test
{
protected:
    LayerFrontTest()
    {
        // One pixel on each side is not part of the painting, so 800 x 168 gives W 798 and H 166,
        // and the horizon lies at 1 + 0.64 x 166 = 107.24. The pixel distances in the tests below
        // are worked out from these two sizes, so changing them means recomputing those.
        view.setSize (800, 168); // W 798, H 166, horizon 107.24
        // The view's time source is replaced by nowMs, so a test decides how old the last audio
        // callback looks instead of depending on the machine's speed.
        view.milliseconds = [this] { return nowMs; };
        view.onStatus = [this] (const juce::String& text) { statuses.add (text); };
        view.onOpenFloor = [this] { ++floorsOpened; };
        view.onMidiMenu = [this] (int index, juce::Component* near) {
            menuIndex = index;
            menuNear = near;
        };
        // Each test starts with the four winds off, because a wind that is on claims presses
        // around its dot and along its line. A test turns on just the winds it needs.
        for (int w = 0; w < 4; ++w)
            setPlain (pidx::windRow (w, row::on), 0.0f);
    }

    // The host interface takes 0..1, so the plain value is converted with the parameter's own
    // range first. A value such as -0.5 for PAN can then be given as it reads.
    void setPlain (int index, float plain)
    {
        auto* parameter = processor.parameters[(size_t) index];
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    }

    float plain (int index) const { return processor.rawValues[(size_t) index]->load(); }

    /** A press at `from`, a drag to `to` and the release. */
    void dragFrom (juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys mods = left)
    {
        // All three events carry the press position, since a drag is measured from there. The
        // release has no button down. copyState then flushes the waiting parameter values into the
        // state tree, so the undo manager has the step when the test asks for its label or undoes
        // it.
        view.mouseDown (mouseAt (view, from, from, mods));
        view.mouseDrag (mouseAt (view, to, from, mods));
        view.mouseUp (mouseAt (view, to, from, juce::ModifierKeys()));
        processor.parameterState.copyState();
    }

    juce::String lastStepLabel() const
    {
        return vyra::historyStepLabel (processor.undoManager.getUndoDescription());
    }

    // Far above zero on purpose: a lastCallbackMs of 0 then means audio 5000000 ms old, which is
    // stale, and nowMs - age does not wrap below zero for the ages used.
    juce::uint32 nowMs = 5000000;
    // Declared before the view, which is built on it: members are constructed in this order and
    // destroyed in reverse, so the processor outlives the view.
    VyraCorvessaProcessor processor;
    TessarinView view { processor };
    juce::StringArray statuses;
    int floorsOpened = 0;
    int menuIndex = -1;
    juce::Component* menuNear = nullptr;
};
} // namespace

TEST_F (LayerFrontTest, WhatAPointTouches)
{
    const float horizon = view.horizon();
    EXPECT_FLOAT_EQ (horizon, 1.0f + 0.64f * 166.0f);

    // Every wind off: no dot zones; below the horizon THE ICE, above it the sky.
    const auto northDot = view.windDotPosition (0);
    // partAt answers with a number: 0 is NORTE's dot, 4 THE SUN, 5 THE ICE and -1 nothing. NORTE's
    // dot lies below the horizon, so with the wind off the same point falls through to THE ICE.
    EXPECT_EQ (view.partAt (northDot), 5);
    EXPECT_EQ (view.partAt ({ 100.0f, 50.0f }), -1);

    // NORTE on: its dot and the line from its anchor take the press within its reach.
    setPlain (pidx::windRow (0, row::on), 1.0f);
    setPlain (pidx::windRow (0, row::level), 0.8f);
    EXPECT_EQ (view.partAt (northDot), 0);
    // The reach grows with LEVEL: at 0.8 it is 18 + 22 x 0.8 = 35.6 pixels, and one pixel further
    // sideways is THE ICE again. A negative LEVEL counts as 0 here, so the reach does not fall
    // below 18.
    EXPECT_FLOAT_EQ (view.windReach (0), 18.0f + 22.0f * 0.8f);
    EXPECT_EQ (view.partAt (northDot + juce::Point<float> (view.windReach (0) + 1.0f, 0.0f)), 5);
    setPlain (pidx::windRow (0, row::level), -0.5f);
    EXPECT_FLOAT_EQ (view.windReach (0), 18.0f);

    // THE SUN, for the shown wind: its box grown by 6 pixels, above the horizon only.
    setPlain (pidx::windRow (0, row::level), 0.8f);
    // PAN 0.8 carries the dot to x = 1 + 399 + 0.38 x 798 x 0.8 = 642.6, which slants NORTE's line
    // so that it runs through THE SUN's box for the overlap checked further down.
    setPlain (pidx::windRow (0, row::pan), 0.8f);
    const int cutoff = pidx::windRow (0, row::cutoff);
    // fromNormalised turns a position on the knob into a plain value. Halfway puts the centre of
    // THE SUN at 107.24 - 0.57 x 166 x 0.5 = 59.93, with a width of 66.4, well clear of the
    // horizon.
    setPlain (cutoff, vyra::fromNormalised (cutoff, 0.5f));
    const auto sun = view.sunPosition();
    EXPECT_NEAR (sun.getCentreY(), horizon - 0.57f * 166.0f * 0.5f, 0.01f);
    EXPECT_NEAR (sun.getWidth(), 0.4f * 166.0f, 0.001f);
    EXPECT_EQ (view.partAt ({ sun.getRight() + 5.0f, sun.getCentreY() }), 4);
    EXPECT_NE (view.partAt ({ sun.getRight() + 7.0f, sun.getCentreY() }), 4);

    // Where NORTE's line crosses THE SUN's box, a sample point within 10 pixels keeps the dot.
    const auto a = view.anchor (0), d = view.windDotPosition (0);
    const auto onLine = a + (d - a) * 0.65f;
    ASSERT_TRUE (sun.expanded (6.0f).contains (onLine));
    EXPECT_EQ (view.partAt (onLine), 0);
    // A unit vector at right angles to the line: the direction (dx, dy) turned into (dy, -dx) and
    // divided by its length. Twenty pixels along it is past the line's 10 pixel claim but still
    // inside the grown box, so THE SUN takes the press.
    const auto across = juce::Point<float> (d.y - a.y, a.x - d.x) / a.getDistanceFrom (d);
    const auto further = onLine + across * 20.0f;
    ASSERT_TRUE (sun.expanded (6.0f).contains (further));
    EXPECT_EQ (view.partAt (further), 4);

    // CUTOFF at its minimum: THE SUN sits on the horizon and is never hit at or below it.
    setPlain (pidx::windRow (0, row::on), 0.0f);
    setPlain (cutoff, vyra::fromNormalised (cutoff, 0.0f));
    EXPECT_NEAR (view.sunPosition().getCentreY(), horizon, 0.001f);
    const float x = view.sunPosition().getCentreX();
    EXPECT_EQ (view.partAt ({ x, horizon - 2.0f }), 4);
    EXPECT_EQ (view.partAt ({ x, horizon + 2.0f }), 5);
}

TEST_F (LayerFrontTest, DotsAndTheSunFollowHeardValuesOnlyWhileTheAudioIsFresh)
{
    const int pan = pidx::windRow (1, row::pan);
    setPlain (pan, 0.5f);
    processor.heardValues[(size_t) pan].store (-0.5f);

    const float W = 798.0f;
    // Audio counts as fresh below 400 ms: at 399 the heard -0.5 places the dot at x 248.38, at 400
    // the parameter's own 0.5 places it at 551.62. The last age stands for a lastCallbackMs of 0.
    for (const auto& [age, expected] : { std::pair<juce::uint32, float> { 399, -0.5f }, { 400, 0.5f }, { 5000000, 0.5f } })
    {
        processor.lastCallbackMs.store (nowMs - age);
        EXPECT_FLOAT_EQ (view.shownValue (pan), expected) << age;
        EXPECT_NEAR (view.windDotPosition (1).x, 1.0f + W / 2.0f + 0.38f * W * expected, 0.001f) << age;
    }
    // Equal PAN: the dots lie three pixels apart, in wind order.
    setPlain (pidx::windRow (2, row::pan), 0.5f);
    // The loop ended with stale audio, so both winds are placed by their own PAN of 0.5. The heard
    // values are equal as well, so the dots share a PAN whichever source is used.
    processor.heardValues[(size_t) pidx::windRow (2, row::pan)].store (-0.5f);
    EXPECT_FLOAT_EQ (view.windDotPosition (2).y - view.windDotPosition (1).y, 3.0f);
}

TEST_F (LayerFrontTest, DotDragsSetLevelAndPanFromTheKnobsOwnValuesAsOneNamedStep)
{
    setPlain (pidx::windRow (0, row::on), 1.0f);
    const int level = pidx::windRow (0, row::level), pan = pidx::windRow (0, row::pan);
    setPlain (level, 0.0f);
    setPlain (pan, 0.0f);
    // Settles the starting values in the state before the gesture, so that they are not mixed into
    // the step the drag makes.
    processor.parameterState.copyState();

    // Up by 0.8 H pixels (132.8, 133 whole) runs LEVEL over its whole range.
    const auto dot = view.windDotPosition (0);
    // 133 / 132.8 is slightly more than the whole range, so LEVEL also has to be clamped to land
    // on exactly 1.
    dragFrom (dot, dot - juce::Point<float> (0.0f, 133.0f));
    EXPECT_FLOAT_EQ (plain (level), 1.0f);
    EXPECT_EQ (statuses.strings.getLast(), "NORTE  LEVEL  100%");
    EXPECT_EQ (lastStepLabel(), "NORTE  LEVEL  (LA TESSARIN)");
    EXPECT_EQ (view.pressedWind, -1);

    // Sideways by 0.38 W pixels moves PAN by 1, clamped; the start is the raw value even while
    // something else is heard.
    processor.lastCallbackMs.store (nowMs);
    // With fresh audio the view places everything by heard values, so all of them are first made
    // equal to the parameters. PAN alone then differs: it is heard at 0.9 while its parameter is
    // 0.
    for (int i = 0; i < pidx::numParams; ++i)
        processor.heardValues[(size_t) i].store (plain (i));
    processor.heardValues[(size_t) pan].store (0.9f);
    // The press lands where the dot is seen, at the heard 0.9, but the drag counts from the
    // parameter's 0: -100 / 303.24 = -0.33. Counting from 0.9 would give 0.57 and make the
    // modulation part of the setting.
    dragFrom (view.windDotPosition (0), view.windDotPosition (0) - juce::Point<float> (100.0f, 0.0f));
    EXPECT_NEAR (plain (pan), -100.0f / (0.38f * 798.0f), 1.0e-5f);
    EXPECT_EQ (statuses.strings.getLast(), "NORTE  PAN  33% L");
    EXPECT_EQ (lastStepLabel(), "NORTE  PAN  (LA TESSARIN)");
    // Makes the audio stale again, so the rest of the test works on the parameters' own values.
    processor.lastCallbackMs.store (0);

    // Takes back the PAN drag alone. LEVEL keeps the 1 of the first drag, which shows that the two
    // gestures are separate steps.
    processor.undoManager.undo();
    EXPECT_FLOAT_EQ (plain (pan), 0.0f);
    EXPECT_FLOAT_EQ (plain (level), 1.0f);

    // Below 0.02 on either side the text is CENTRE; 0.02 itself already reads 2% R. The sign turns
    // into the letter, so the percentage is printed without one.
    const std::pair<float, const char*> pans[] = { { 0.0199f, "CENTRE" }, { -0.0199f, "CENTRE" }, { 0.02f, "2% R" }, { -0.35f, "35% L" }, { 0.35f, "35% R" }, { -1.0f, "100% L" } };
    for (const auto& [value, text] : pans)
        EXPECT_EQ (TessarinView::panText (value), text) << value;
}

TEST_F (LayerFrontTest, TheSunMovesTheShownWindsCutoffUpAndResSideways)
{
    view.selectedWind = 9; // clamped: PONIENTE
    EXPECT_EQ (view.shownWind(), 3);
    const int cutoff = pidx::windRow (3, row::cutoff), res = pidx::windRow (3, row::res);
    setPlain (cutoff, vyra::fromNormalised (cutoff, 0.25f));
    setPlain (res, 0.0f);
    processor.parameterState.copyState();

    const auto centre = view.sunPosition().getCentre();
    ASSERT_EQ (view.partAt (centre), 4);
    // Up by 0.64 H x 0.5 (53.12, 53 whole) pixels: the position moves by 53 / 106.24.
    dragFrom (centre, centre - juce::Point<float> (0.0f, 53.0f));
    // 53 / 106.24 = 0.499, so the position goes from 0.25 to about 0.749. The comparison is made
    // on the knob's 0..1 scale because the drag is linear there, not in plain CUTOFF values. THE
    // SUN itself travels over 0.57 H, so it rises about 47 pixels for these 53.
    EXPECT_NEAR (vyra::toNormalised (cutoff, plain (cutoff)), 0.25f + 53.0f / (0.64f * 166.0f), 1.0e-3f);
    EXPECT_TRUE (statuses.strings.getLast().startsWith ("PONIENTE  CUTOFF  "));
    EXPECT_EQ (lastStepLabel(), "PONIENTE  CUTOFF  (THE SUN)");

    // Sideways by 0.5 W pixels (399) runs RES over its range.
    const auto again = view.sunPosition().getCentre();
    // The centre is read again because the first drag raised THE SUN; a press at the old centre
    // would not start from where it is now.
    dragFrom (again, again + juce::Point<float> (399.0f, 0.0f));
    EXPECT_FLOAT_EQ (plain (res), 1.0f);
    EXPECT_EQ (statuses.strings.getLast(), "PONIENTE  RES  " + processor.parameters[(size_t) res]->getCurrentValueAsText());
    EXPECT_EQ (lastStepLabel(), "PONIENTE  RES  (THE SUN)");
}

TEST_F (LayerFrontTest, DoubleClickHoldsAndRightClickOpensTheMidiMenuOfTheUpParameter)
{
    setPlain (pidx::windRow (1, row::on), 1.0f);
    // The dot belongs to wind 1 and THE SUN to wind 2, so the menu's index tells whether it came
    // from the thing clicked or from the selected wind.
    view.selectedWind = 2;
    const auto dot = view.windDotPosition (1);
    const auto sun = view.sunPosition().getCentre();
    const juce::Point<float> ice (60.0f, 150.0f);
    ASSERT_EQ (view.partAt (ice), 5);

    view.mouseDoubleClick (mouseAt (view, ice, ice, left, 2));
    EXPECT_GT (plain (pidx::hold), 0.5f);
    EXPECT_EQ (statuses.strings.getLast(), "HOLD  |  THE ICE HOLDS THE NOTES");
    // A double-click on THE SUN toggles HOLD just as one on THE ICE does. The sky does not: HOLD
    // is off by then, and a toggle there would turn it on again.
    view.mouseDoubleClick (mouseAt (view, sun, sun, left, 2));
    EXPECT_LT (plain (pidx::hold), 0.5f);
    EXPECT_EQ (statuses.strings.getLast(), "HOLD OFF  |  THE NOTES LET GO");
    view.mouseDoubleClick (mouseAt (view, { 100.0f, 30.0f }, { 100.0f, 30.0f }, left, 2)); // the sky
    EXPECT_LT (plain (pidx::hold), 0.5f);

    const struct
    {
        juce::Point<float> at;
        int index;
    } clicks[] = {
        { dot, pidx::windRow (1, row::level) },
        { sun, pidx::windRow (2, row::cutoff) },
        { ice, -1 },
    };
    for (const auto& c : clicks)
    {
        // Cleared before each click, so a menu left over from the one before cannot pass for this
        // one. THE ICE has no parameter to offer: no menu opens and both stay at their cleared
        // values.
        menuIndex = -1;
        menuNear = nullptr;
        view.mouseDown (mouseAt (view, c.at, c.at, right));
        view.mouseUp (mouseAt (view, c.at, c.at, juce::ModifierKeys()));
        EXPECT_EQ (menuIndex, c.index);
        EXPECT_EQ (menuNear, c.index >= 0 ? &view : nullptr);
    }
}

TEST_F (LayerFrontTest, AClickOnACrackOpensTheFloorUnlessItMovedOrWasNotAPlainClick)
{
    vyra::test::LookScope look (vyra::corvessa::ACERO);
    // Paint until THE ICE shows a crack below the horizon, away from any wind.
    juce::Point<float> crack;
    // The cracks depend on the view's clock, so it is moved two seconds a frame until a painting
    // has one whose middle is plain ice. The origin stands for none found yet, and 400 frames
    // bound the search. Nothing is painted afterwards, so the clicks below meet the same cracks.
    for (int frame = 0; frame < 400 && crack.isOrigin(); ++frame)
    {
        view.clock = 2.0 * frame;
        vyra::test::paintComponent (view, juce::Colours::black);
        for (const auto& s : view.cracks)
        {
            const juce::Point<float> middle ((s.x0 + s.x1) / 2.0f, (s.y0 + s.y1) / 2.0f);
            if (view.partAt (middle) == 5 && middle.y > view.horizon() + 2.0f && middle.y < 160.0f)
                crack = middle;
        }
    }
    ASSERT_FALSE (crack.isOrigin());
    EXPECT_LE (view.distanceToCrack (crack), 0.01f);

    // Presses on the crack, drags only if the target differs, and releases there. The count is
    // reset on each call, so the result is the number of openings from this click alone.
    const auto click = [&] (juce::Point<float> to, juce::ModifierKeys mods, int clicks) {
        floorsOpened = 0;
        view.mouseDown (mouseAt (view, crack, crack, mods, clicks));
        if (to != crack)
            view.mouseDrag (mouseAt (view, to, crack, mods, clicks));
        view.mouseUp (mouseAt (view, to, crack, juce::ModifierKeys(), clicks));
        return floorsOpened;
    };
    EXPECT_EQ (click (crack, left, 1), 1);
    // 4.4 pixels round to 4, which is still a click; 4.6 round to 5, which is a move.
    EXPECT_EQ (click (crack + juce::Point<float> (4.4f, 0.0f), left, 1), 1);
    EXPECT_EQ (click (crack + juce::Point<float> (4.6f, 0.0f), left, 1), 0); // 5 pixels, rounded
    EXPECT_EQ (click (crack, right, 1), 0);
    EXPECT_EQ (click (crack, left, 2), 0);
    EXPECT_EQ (click ({ 60.0f, 20.0f }, left, 1), 0); // pressed on the crack, let go in the sky: it moved

    // A press off every crack opens nothing.
    floorsOpened = 0;
    const juce::Point<float> far (crack.x, view.horizon() + 1.0f);
    // Which crack was found depends on the painting, so this point may lie near another one. The
    // check runs only when it is more than 7 pixels from the nearest.
    if (view.distanceToCrack (far) > 7.0f)
    {
        view.mouseDown (mouseAt (view, far, far));
        view.mouseUp (mouseAt (view, far, far, juce::ModifierKeys()));
        EXPECT_EQ (floorsOpened, 0);
    }
}

TEST_F (LayerFrontTest, AWheelStepIsAnUpDragOfItsOwnAndAlwaysSaysSomething)
{
    setPlain (pidx::windRow (0, row::on), 1.0f);
    const int level = pidx::windRow (0, row::level);
    setPlain (level, 0.5f);
    processor.parameterState.copyState();
    const auto dot = view.windDotPosition (0);

    juce::MouseWheelDetails wheel {};
    // A full unit of wheel is worth 60 pixels of drag, so this step adds 30 / 132.8 = 0.226 and
    // LEVEL goes from 0.5 to about 0.726.
    wheel.deltaY = 0.5f; // 30 pixels up
    statuses.clear();
    view.mouseWheelMove (mouseAt (view, dot, dot, juce::ModifierKeys()), wheel);
    processor.parameterState.copyState();
    EXPECT_NEAR (plain (level), 0.5f + 30.0f / (0.8f * 166.0f), 1.0e-5f);
    EXPECT_EQ (lastStepLabel(), "NORTE  LEVEL  (LA TESSARIN)");
    ASSERT_EQ (statuses.size(), 1);
    // The wheel leaves the wind marked as pressed; the release that follows clears it.
    EXPECT_EQ (view.pressedWind, 0);
    view.mouseUp (mouseAt (view, dot, dot, juce::ModifierKeys()));
    EXPECT_EQ (view.pressedWind, -1);

    // Over the sky nothing takes it and nothing is said.
    statuses.clear();
    view.mouseWheelMove (mouseAt (view, { 100.0f, 30.0f }, { 100.0f, 30.0f }, juce::ModifierKeys()), wheel);
    EXPECT_TRUE (statuses.isEmpty());
}

TEST_F (LayerFrontTest, TheEditorsTickAdvancesTheClockOnlyWhileTheFrontShows)
{
    vyra::WindsDisplay display;
    display.level = { 0.1f, 0.0f, 0.0f, 0.0f };
    // The first tick has no earlier one to measure from, so it counts as one thirtieth of a
    // second.
    view.takeTick (display, 1000.0, true);
    EXPECT_FLOAT_EQ (view.tickSeconds, 1.0f / 30.0f);
    EXPECT_NEAR (view.clock, 1.0 / 30.0, 1.0e-6);
    EXPECT_EQ (view.glitch.tick, 1);
    EXPECT_FLOAT_EQ (view.display.level[0], 0.1f);

    view.takeTick (display, 1500.0, true); // a stall: at most 0.2 s
    EXPECT_FLOAT_EQ (view.tickSeconds, 0.2f);
    // Hidden, the clock and the glitch stand still, but the time of the tick is still noted.
    // Without that, the first tick after showing again would count the hidden time as elapsed, up
    // to the 0.2 s limit.
    view.takeTick (display, 1533.0, false); // hidden: nothing runs
    EXPECT_FLOAT_EQ (view.tickSeconds, 0.0f);
    EXPECT_NEAR (view.clock, 1.0 / 30.0 + 0.2, 1.0e-6);
    EXPECT_EQ (view.glitch.tick, 2);
    EXPECT_EQ (view.lastTick, 1533.0);
}

//==============================================================================
TEST (LayerFrontPaint, ColoursTimeCodeAndTopLeftText)
{
    for (int skin = 0; skin < 4; ++skin)
    {
        const auto& pal = vyra::corvessa::skinPalette (skin);
        const auto colours = vyra::corvessa::ui::frontColours (pal);
        // Entries 0 and 3 come from the palette on each skin. Entries 1 and 2 switch to fixed
        // colours when the palette has a red ground, which skin 3 does.
        EXPECT_EQ (colours[0], pal.colour (3).withAlpha (1.0f)) << skin;
        EXPECT_EQ (colours[1], pal.redGround ? juce::Colour (0xFFF4F7F8) : pal.colour (8).withAlpha (1.0f)) << skin;
        EXPECT_EQ (colours[2], pal.redGround ? juce::Colour (0xFFFFD27A) : pal.colour (10).withAlpha (1.0f)) << skin;
        EXPECT_EQ (colours[3], pal.colour (9).withAlpha (1.0f)) << skin;
    }
    EXPECT_TRUE (vyra::corvessa::skinPalette (3).redGround);

    // A copy, so changing its colour 3 leaves the shared palette as it is. Colour 3 is the ground,
    // and entries 4 and 5 take a darker pair over a light ground and a brighter pair over a dark
    // one.
    auto light = vyra::corvessa::skinPalette (0);
    light.colours[3] = juce::Colour (0xFFF0F0F0);
    EXPECT_EQ (vyra::corvessa::ui::frontColours (light)[4], juce::Colour (0xFFC42E26));
    EXPECT_EQ (vyra::corvessa::ui::frontColours (light)[5], juce::Colour (0xFF147896));
    light.colours[3] = juce::Colour (0xFF101010);
    EXPECT_EQ (vyra::corvessa::ui::frontColours (light)[4], juce::Colour (0xFFFF3A4A));
    EXPECT_EQ (vyra::corvessa::ui::frontColours (light)[5], juce::Colour (0xFF3AE6FF));

    // Minutes, seconds and thirtieths: 0.5 s is 15, and 0.25 s is 7.5, cut to 07. Minutes run on
    // past 59 instead of turning into hours, so 3725.25 s reads 62:05:07.
    const std::pair<double, const char*> times[] = { { 0.0, "00:00:00" }, { 61.5, "01:01:15" }, { 3600.0, "60:00:00" }, { 3725.25, "62:05:07" } };
    for (const auto& [seconds, text] : times)
        EXPECT_EQ (vyra::corvessa::ui::frontTimeCode (seconds), text) << seconds;

    VyraCorvessaProcessor processor;
    TessarinView view (processor);
    const auto set = [&] (int index, float plain) {
        auto* parameter = processor.parameters[(size_t) index];
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    };
    for (int w = 0; w < 4; ++w)
        set (pidx::windRow (w, row::on), 0.0f);
    EXPECT_EQ (view.topLeftText(), "LA TESSARIN   EVERY WIND IS STILL: TURN ONE ON ABOVE");
    set (pidx::windRow (0, row::on), 1.0f);
    set (pidx::windRow (0, row::level), 0.8f);
    set (pidx::windRow (2, row::on), 1.0f);
    set (pidx::windRow (2, row::level), 0.555f);
    set (pidx::hold, 1.0f);
    // Winds that are off are left out, the others follow in wind order, and LEVEL is rounded to
    // whole percent: 0.555 reads 56%. HOLD comes last.
    EXPECT_EQ (view.topLeftText(), "LA TESSARIN   NORTE 80%   ORIENTE 56%   HOLD");
}

TEST (LayerFrontPaint, TheNoiseIsSmoothAndMeetsItsLatticeAtWholeNumbers)
{
    using namespace vyra::corvessa::ui::front;
    for (int x = -3; x <= 3; ++x)
        for (int z : { 0, 1, 77 })
        {
            // Negative coordinates are included because rounding towards zero instead of down
            // would pick the wrong lattice cell there.
            const float v = latticeValue (x, 2 * x, z);
            EXPECT_GE (v, 0.0f);
            EXPECT_LE (v, 1.0f);
            EXPECT_FLOAT_EQ (valueNoise ((float) x, (float) (2 * x), (float) z), v);
        }
    float low = 1.0f, high = 0.0f;
    for (int i = 0; i < 400; ++i)
    {
        const float x = (float) i * 0.037f - 5.0f;
        const float n = terrainNoise (x, 1.3f, 5.3f);
        low = std::min (low, n);
        high = std::max (high, n);
        // Smooth: a small step moves it a little.
        EXPECT_LT (std::abs (valueNoise (x + 0.001f, 0.4f, 0.5f) - valueNoise (x, 0.4f, 0.5f)), 0.01f);
    }
    EXPECT_GE (low, 0.0f);
    EXPECT_LE (high, 1.0f);
    // Noise that always returned the same value would pass the range and smoothness checks, so a
    // real spread is asked for too.
    EXPECT_GT (high - low, 0.2f);
}

TEST (LayerFrontPaint, TheSunShowsItsUpperHalfAndFadesWhileTheGlitchInverts)
{
    vyra::test::LookScope look (vyra::corvessa::VYRA);
    VyraCorvessaProcessor processor;
    TessarinView view (processor);
    view.setSize (800, 168);
    for (int w = 0; w < 4; ++w)
    {
        auto* on = processor.parameters[(size_t) pidx::windRow (w, row::on)];
        on->setValueNotifyingHost (0.0f);
    }
    const int cutoff = pidx::windRow (0, row::cutoff);
    processor.parameters[(size_t) cutoff]->setValueNotifyingHost (processor.parameters[(size_t) cutoff]->convertTo0to1 (vyra::fromNormalised (cutoff, 0.5f)));

    const auto sun = view.sunPosition();
    const auto centre = sun.getCentre();
    const float r = sun.getWidth() / 2.0f;
    const auto colours = vyra::corvessa::ui::frontColours (vyra::corvessa::currentPalette());

    const auto image = vyra::test::paintComponent (view, juce::Colours::black);
    const auto top = image.getPixelAt ((int) centre.x, (int) (centre.y - 0.8f * r));
    const auto lowerHalf = image.getPixelAt ((int) centre.x, (int) (centre.y + 0.5f * r));
    // The sky is compared on the same pixel row, since its colour changes with height. The row
    // lies half a radius below the centre, near y 76, still above the horizon at 107.24.
    const auto skyBeside = image.getPixelAt (200, (int) (centre.y + 0.5f * r));
    EXPECT_TRUE (vyra::test::colourNear (lowerHalf, skyBeside, 2));
    EXPECT_GT (vyra::test::channelDistance (top, skyBeside), 60);
    EXPECT_LT (vyra::test::channelDistance (top, colours[2]), vyra::test::channelDistance (top, colours[0]));

    // Full inversion is set by hand, with no tick to change it before painting. The same pixel
    // must come at least 15 closer to the sky beside it.
    view.glitch.invert = 1.0f;
    const auto faded = vyra::test::paintComponent (view, juce::Colours::black).getPixelAt ((int) centre.x, (int) (centre.y - 0.8f * r));
    EXPECT_LT (vyra::test::channelDistance (faded, skyBeside), vyra::test::channelDistance (top, skyBeside) - 15);
}

TEST (LayerFrontPaint, ResCutsAreTheGroundsColourEvenBelowTheSunsHalf)
{
    // The ninth and tenth cuts lie under THE SUN's half, across open sky: drawn in the ground's
    // colour they show there as dark lines; in the sky's own gradient they would not show.
    vyra::test::LookScope look (vyra::corvessa::ACERO);
    VyraCorvessaProcessor processor;
    TessarinView view (processor);
    view.setSize (800, 168);
    const auto setPlain = [&processor] (int index, float plain) {
        auto* parameter = processor.parameters[(size_t) index];
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    };
    for (int w = 0; w < 4; ++w)
        setPlain (pidx::windRow (w, row::on), 0.0f);
    const int cutoff = pidx::windRow (0, row::cutoff);
    setPlain (cutoff, vyra::fromNormalised (cutoff, 0.5f));

    const auto sun = view.sunPosition();
    const int x = (int) sun.getCentreX(), besideX = (int) sun.getX() - 20;
    // Makes sure both cuts are over open sky: THE SUN's top is at 26.73 and the tenth cut at 26.73
    // + 0.6 x 66.4 = 66.57, against a limit of 82.24. Nearer the horizon other painting could hide
    // them.
    ASSERT_LT (sun.getY() + 0.6f * sun.getHeight() + 2.0f, view.horizon() - 25.0f);

    const auto ground = vyra::corvessa::ui::frontColours (vyra::corvessa::currentPalette())[0];
    // RES 1 draws the cuts and RES 0 does not, so the second pass shows that the dark rows come
    // from RES and not from the sky.
    for (const float res : { 1.0f, 0.0f })
    {
        setPlain (pidx::windRow (0, row::res), res);
        const auto image = vyra::test::paintComponent (view, juce::Colours::black);
        for (const int k : { 9, 10 })
        {
            // The pixel row that holds the middle of the 0.8-pixel cut.
            const int y = (int) std::floor (sun.getY() + (float) k * 0.06f * sun.getHeight() + 0.4f);
            const auto cut = image.getPixelAt (x, y), sky = image.getPixelAt (besideX, y);
            SCOPED_TRACE ("RES " + juce::String (res) + ", cut " + juce::String (k));
            if (res > 0.5f)
            {
                EXPECT_GE (vyra::test::channelDistance (cut, sky), 4);
                EXPECT_LT (vyra::test::channelDistance (cut, ground), vyra::test::channelDistance (sky, ground));
            }
            else
            {
                EXPECT_TRUE (vyra::test::colourNear (cut, sky, 1));
            }
        }
    }
}

TEST (LayerFrontPaint, AWindThatIsOnDrawsItsLinesIntoItsDot)
{
    vyra::test::LookScope look (vyra::corvessa::NOCHE);
    VyraCorvessaProcessor processor;
    TessarinView view (processor);
    view.setSize (800, 168);
    auto* northOn = processor.parameters[(size_t) pidx::windRow (0, row::on)];
    for (int w = 1; w < 4; ++w)
        processor.parameters[(size_t) pidx::windRow (w, row::on)]->setValueNotifyingHost (0.0f);

    // Sums the brightness of a patch 13 pixels wide and 20 high that ends above the dot, so the
    // dot's own light stays out of it. A gain of 20 over these 260 pixels is about 0.08 each, more
    // than a stray bright pixel could give.
    const auto brightnessAbove = [&] (bool on) {
        northOn->setValueNotifyingHost (on ? 1.0f : 0.0f);
        const auto image = vyra::test::paintComponent (view, juce::Colours::black);
        const auto dot = view.windDotPosition (0);
        float sum = 0.0f;
        for (int y = (int) dot.y - 30; y < (int) dot.y - 10; ++y)
            for (int x = (int) dot.x - 6; x <= (int) dot.x + 6; ++x)
                sum += image.getPixelAt (x, y).getBrightness();
        return sum;
    };
    EXPECT_GT (brightnessAbove (true), brightnessAbove (false) + 20.0f);
}
