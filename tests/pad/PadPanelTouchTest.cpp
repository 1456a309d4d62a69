// Playing the pad by hand: which presses count, what a touch moves (X and Y, or Z and W with
// Alt and Shift), what the release does with HOLD and DRIVE, the wheel, Escape, the trail the
// timer keeps, and a panel that goes while a finger is still down.
#include "PadPanelTestRig.h"

using namespace vyra;
using namespace vyra::pad;
using namespace vyra::padtest;

namespace
{
const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
const auto alt = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
const auto shift = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
const auto altShift = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier
                                          | juce::ModifierKeys::shiftModifier);

/** Puts the four axes somewhere and lets the engine take the move and close its gesture, so
    that a touch starts from rest. */
void placeAxes (PanelRig& rig, float x, float y, float z, float w)
{
    const float v[4] { x, y, z, w };
    for (int k = 0; k < 4; ++k)
        rig.setAxis (k, v[k]);
    rig.tick();
    rig.engine->endTargetGesture();
}
} // namespace

TEST (PadPanelTouch, OnlyAPressInsideThePadStartsATouch)
{
    PanelRig rig;
    struct Case
    {
        juce::Point<float> at;
        bool counts;
    };
    const Case cases[] = {
        { { 218.0f, 42.0f }, true },   // the top left pixel
        { { 549.0f, 287.0f }, true },  // the last pixel inside
        { { 550.0f, 150.0f }, false }, // the right edge is outside
        { { 300.0f, 288.0f }, false }, // so is the bottom one
        { { 212.0f, 150.0f }, false }, // between the keys and the pad
        { { 100.0f, 60.0f }, false },  // over a target key's place
    };
    // The owner hears of a touch before it moves anything (the editor opens its undo step there).
    int starts = 0;
    float xAtStart = -1.0f;
    rig.panel->onPressStarts = [&] {
        ++starts;
        xAtStart = rig.axisValue (0);
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.at.toString());
        placeAxes (rig, 0.5f, 0.5f, 0.0f, 0.0f);
        starts = 0;
        xAtStart = -1.0f;
        rig.touch (c.at);
        EXPECT_EQ (rig.engine->dragging, c.counts);
        EXPECT_EQ (rig.axisValue (0) != 0.5f, c.counts);
        EXPECT_EQ (starts, c.counts ? 1 : 0);
        if (c.counts)
        {
            EXPECT_EQ (xAtStart, 0.5f);
        }
        rig.release (c.at);
        EXPECT_FALSE (rig.engine->dragging);
    }
    EXPECT_EQ (rig.gestures.begins[rig.axis (0).getParameterIndex()], 2);
    EXPECT_EQ (rig.gestures.ends[rig.axis (0).getParameterIndex()], 2);
}

TEST (PadPanelTouch, APressMovesXAndYOrPicksZOrWByItsKeys)
{
    PanelRig rig;
    struct Case
    {
        const char* what;
        bool corners;
        juce::ModifierKeys mods;
        int axis; // -1 X and Y
    };
    const Case cases[] = {
        { "plain", false, left, -1 },
        { "alt", false, alt, 2 },
        { "shift", false, shift, 3 },
        { "alt before shift", false, altShift, 2 },
        { "corners ignore alt", true, alt, -1 },
        { "corners ignore shift", true, shift, -1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        rig.store ("corners", c.corners);
        placeAxes (rig, 0.5f, 0.5f, 0.3f, 0.6f);

        const juce::Point<float> at (305.0f, 211.0f); // pad values (0.25, 0.3)
        rig.touch (at, c.mods);
        EXPECT_EQ (rig.panel->touchAxis, c.axis);
        EXPECT_TRUE (rig.engine->gestureActive); // the targets' gesture opens at the press
        if (c.axis < 0)
        {
            EXPECT_NEAR (rig.axisValue (0), 0.25f, 1.0e-5f);
            EXPECT_NEAR (rig.axisValue (1), 0.3f, 1.0e-5f);
        }
        else
        {
            // Nothing moves yet; then a drag up by half the pad's height (246 px) adds a half,
            // wherever it goes sideways.
            const float start = c.axis == 2 ? 0.3f : 0.6f;
            EXPECT_FLOAT_EQ (rig.axisValue (0), 0.5f);
            EXPECT_FLOAT_EQ (rig.panel->pressValue, start);
            EXPECT_EQ (rig.panel->pressY, 211);
            rig.drag ({ 500.0f, 211.0f - 123.0f }, at, c.mods);
            EXPECT_NEAR (rig.axisValue (c.axis), std::min (1.0f, start + 0.5f), 1.0e-5f);
            EXPECT_FLOAT_EQ (rig.axisValue (0), 0.5f); // X and Y stay
            EXPECT_FLOAT_EQ (rig.axisValue (1), 0.5f);
        }
        rig.release (at);
    }
}

TEST (PadPanelTouch, DraggingBeyondThePadPinsTheAxes)
{
    PanelRig rig;
    rig.touch (padPoint (0.5f, 0.5f));
    const std::pair<juce::Point<float>, juce::Point<float>> moves[] = {
        { { 700.0f, -50.0f }, { 1.0f, 1.0f } },
        { { 0.0f, 299.0f }, { 0.0f, 0.0f } },
        { padPoint (0.1f, 0.9f), { 0.1f, 0.9f } },
    };
    for (const auto& [to, expected] : moves)
    {
        rig.drag (to, padPoint (0.5f, 0.5f));
        EXPECT_NEAR (rig.axisValue (0), expected.x, 1.0e-5f);
        EXPECT_NEAR (rig.axisValue (1), expected.y, 1.0e-5f);
    }
}

TEST (PadPanelTouch, WithThePadOffAPressSpeaksAndARightPressStillOpensMidiLearn)
{
    PanelRig rig;
    rig.store ("on", false);
    placeAxes (rig, 0.5f, 0.5f, 0.0f, 0.0f);

    rig.touch (padPoint (0.2f, 0.2f));
    EXPECT_FALSE (rig.engine->dragging);
    EXPECT_FALSE (rig.engine->gestureActive);
    EXPECT_FLOAT_EQ (rig.axisValue (0), 0.5f);
    EXPECT_EQ (rig.statuses, juce::StringArray ("PAD IS OFF  |  PRESS ON"));

    for (const bool on : { false, true })
    {
        rig.store ("on", on);
        rig.midiCalls.clear();
        rig.touch (padPoint (0.2f, 0.2f), right);
        ASSERT_EQ (rig.midiCalls.size(), 1u);
        EXPECT_EQ (rig.midiCalls[0].axes, (std::vector<int> { 0, 1, 2, 3 }));
        EXPECT_EQ (rig.midiCalls[0].title, "THE PAD");
        EXPECT_EQ (rig.midiCalls[0].target, rig.panel.get());
        EXPECT_FALSE (rig.engine->dragging);
        EXPECT_FLOAT_EQ (rig.axisValue (0), 0.5f);
    }
    EXPECT_EQ (rig.gestures.totalBegins(), 0);
}

TEST (PadPanelTouch, TheReleaseSpringsBackHoldsOrHandsBackToTheDrive)
{
    struct Case
    {
        const char* what;
        bool hold, drive;
    };
    for (const auto& c : { Case { "spring back", false, false }, Case { "HOLD", true, false }, Case { "DRIVE", false, true } })
    {
        SCOPED_TRACE (c.what);
        PanelRig rig;
        auto& e = *rig.engine;
        rig.store ("hold", c.hold);
        placeAxes (rig, 0.4f, 0.6f, 0.2f, 0.3f);
        rig.setValue (pidx::cutoff, 0.7f);
        rig.setValue (pidx::resonance, 0.1f);
        if (c.drive)
        {
            e.setDrive (true);
            e.freePhase = 0.3;
            e.driftStep = 5;
        }

        rig.touch (padPoint (0.2f, 0.9f));
        EXPECT_FLOAT_EQ (e.touchStartX, 0.4f);
        EXPECT_FLOAT_EQ (e.touchStartY, 0.6f);
        rig.drag (padPoint (0.8f, 0.3f), padPoint (0.2f, 0.9f));
        rig.setAxis (2, 0.9f); // the host moves Z meanwhile
        rig.tick();
        EXPECT_NEAR (rig.value (pidx::cutoff), 0.8f, 1.0e-5f);

        const int changes = e.changeCount;
        rig.release (padPoint (0.8f, 0.3f));
        EXPECT_FALSE (e.dragging);
        EXPECT_FALSE (e.gestureActive);
        EXPECT_TRUE (e.snapshot.empty());
        EXPECT_EQ (e.changeCount, changes + 1);
        EXPECT_EQ (rig.panel->touchAxis, -1);
        EXPECT_EQ (rig.gestures.totalBegins(), rig.gestures.totalEnds());
        EXPECT_FLOAT_EQ (rig.axisValue (2), 0.9f); // Z and W never spring back

        if (! c.hold && ! c.drive)
        {
            EXPECT_FLOAT_EQ (rig.value (pidx::cutoff), 0.7f);
            EXPECT_FLOAT_EQ (rig.value (pidx::resonance), 0.1f);
            EXPECT_FLOAT_EQ (rig.axisValue (0), 0.4f);
            EXPECT_FLOAT_EQ (rig.axisValue (1), 0.6f);
            // The engine does not take the spring-back for a move of the hand.
            EXPECT_FALSE (e.axisMoved[0].load());
            EXPECT_FALSE (e.axisMoved[1].load());
            EXPECT_FLOAT_EQ (e.axisValue[0], 0.4f);
            rig.tick();
            EXPECT_FALSE (e.gestureActive);
            EXPECT_FLOAT_EQ (rig.value (pidx::cutoff), 0.7f);
        }
        else
        {
            EXPECT_NEAR (rig.value (pidx::cutoff), 0.8f, 1.0e-5f);
            EXPECT_NEAR (rig.axisValue (0), 0.8f, 1.0e-5f);
        }

        if (c.drive)
        {
            EXPECT_NEAR (e.driveCentreX, 0.8f, 1.0e-5f);
            EXPECT_NEAR (e.driveCentreY, 0.3f, 1.0e-5f);
            EXPECT_EQ (e.freePhase, 0.0);
            EXPECT_EQ (e.driftStep, -1);
        }
    }
}

TEST (PadPanelTouch, APanelThatGoesMidTouchEndsTheTouch)
{
    // A skin change rebuilds the panel, and a RANDOM dock opened from MIDI replaces it, while a
    // finger may still be on the pad: no mouse-up ever reaches the panel then.
    for (const bool hold : { false, true })
    {
        SCOPED_TRACE (hold ? "HOLD" : "spring back");
        PanelRig rig;
        auto& e = *rig.engine;
        rig.store ("hold", hold);
        placeAxes (rig, 0.5f, 0.5f, 0.0f, 0.0f);
        rig.setValue (pidx::cutoff, 0.5f);

        rig.touch (padPoint (0.9f, 0.9f));
        rig.tick();
        EXPECT_TRUE (e.dragging);
        EXPECT_GT (rig.gestures.totalBegins(), rig.gestures.totalEnds());

        rig.panel.reset();
        EXPECT_FALSE (e.dragging);
        EXPECT_FALSE (e.gestureActive);
        EXPECT_EQ (rig.gestures.totalBegins(), rig.gestures.totalEnds());
        EXPECT_NEAR (rig.value (pidx::cutoff), hold ? 0.9f : 0.5f, 1.0e-5f);

        // The engine goes on as before: its idle close and DRIVE are no longer held up.
        e.setDrive (true);
        const float x = rig.axisValue (0);
        rig.tick();
        rig.tick();
        EXPECT_NE (rig.axisValue (0), x);
    }
}

TEST (PadPanelTouch, TheWheelStepsZOrWInAxesModeOnly)
{
    PanelRig rig;
    struct Case
    {
        const char* what;
        bool corners;
        juce::Point<float> at;
        juce::ModifierKeys mods;
        float dx, dy;
        float z, w;
    };
    const auto inside = padPoint (0.5f, 0.5f);
    const Case cases[] = {
        { "up", false, inside, {}, 0.0f, 0.2f, 0.6f, 0.5f },
        { "shift moves W", false, inside, juce::ModifierKeys::shiftModifier, 0.0f, -0.2f, 0.5f, 0.4f },
        { "the larger delta", false, inside, {}, -0.3f, 0.1f, 0.35f, 0.5f },
        { "a tie takes the horizontal one", false, inside, {}, 0.1f, -0.1f, 0.55f, 0.5f },
        { "pinned at 1", false, inside, {}, 0.0f, 4.0f, 1.0f, 0.5f },
        { "pinned at 0", false, inside, {}, 0.0f, -4.0f, 0.0f, 0.5f },
        { "outside the pad", false, { 600.0f, 200.0f }, {}, 0.0f, 0.2f, 0.5f, 0.5f },
        { "CORNERS", true, inside, {}, 0.0f, 0.2f, 0.5f, 0.5f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        rig.store ("corners", c.corners);
        placeAxes (rig, 0.5f, 0.5f, 0.5f, 0.5f);
        juce::MouseWheelDetails wheel {};
        wheel.deltaX = c.dx;
        wheel.deltaY = c.dy;
        rig.panel->mouseWheelMove (test::mouseAt (*rig.panel, c.at, c.at, c.mods), wheel);
        EXPECT_NEAR (rig.axisValue (2), c.z, 1.0e-5f);
        EXPECT_NEAR (rig.axisValue (3), c.w, 1.0e-5f);
    }
    for (int k = 0; k < 4; ++k) // the wheel opens no gesture on the axes
        EXPECT_EQ (rig.gestures.begins[rig.axis (k).getParameterIndex()], 0);
    EXPECT_FALSE (rig.engine->dragging);
}

TEST (PadPanelTouch, PlainEscapeAsksToClose)
{
    PanelRig rig;
    int closes = 0;
    struct Case
    {
        juce::KeyPress key;
        bool used;
    };
    const Case cases[] = {
        { juce::KeyPress (juce::KeyPress::escapeKey), true },
        { juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier, 0), false },
        { juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0), false },
        { juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::altModifier, 0), false },
        { juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0), false },
    };
    EXPECT_FALSE (rig.panel->keyPressed (cases[0].key)); // nothing to close it with
    rig.panel->onClose = [&closes] { ++closes; };
    int expected = 0;
    for (const auto& c : cases)
    {
        EXPECT_EQ (rig.panel->keyPressed (c.key), c.used) << c.key.getTextDescription();
        expected += c.used ? 1 : 0;
        EXPECT_EQ (closes, expected);
    }
    rig.panel->closeKey.triggerClick();
    pumpMessages (20);
    EXPECT_EQ (closes, expected + 1);
}

TEST (PadPanelTouch, TheTrailFollowsTheDotWhoeverMovesItAndFades)
{
    PanelRig rig;
    auto& p = *rig.panel;
    const auto visible = [&p] {
        return (int) std::count_if (p.trail.begin(), p.trail.end(), [] (const auto& t) { return t.age < 1.0f; });
    };

    p.timerCallback(); // the first tick always records the dot
    EXPECT_EQ (visible(), 1);
    EXPECT_EQ (p.trailNext, 1);
    for (int i = 0; i < 5; ++i)
        p.timerCallback();
    EXPECT_EQ (p.trailNext, 1); // a dot at rest adds nothing
    EXPECT_NEAR (p.trail[0].age, 0.24f, 1.0e-5f);

    // 40 moves by the host: the ring keeps 32, the newest where trailNext was.
    for (int i = 0; i < 40; ++i)
    {
        rig.setAxis (0, 0.01f * (float) i);
        p.timerCallback();
    }
    EXPECT_EQ (p.trailNext, 41 % 32);
    EXPECT_FLOAT_EQ (p.trail[8].x, 0.39f);
    EXPECT_FLOAT_EQ (p.trail[8].y, rig.axisValue (1));

    // The newest point fades over 25 ticks, the one that recorded it included.
    for (int i = 0; i < 23; ++i)
        p.timerCallback();
    EXPECT_EQ (visible(), 1);
    p.timerCallback();
    EXPECT_EQ (visible(), 0);
}

TEST (PadPanelTouch, TheTimerRefreshesWhenThePadChanged)
{
    PanelRig rig;
    auto& p = *rig.panel;
    p.timerCallback();
    rig.store ("t0", "resonance"); // an undo, or a restored state
    EXPECT_EQ (p.targetKeys[0].getButtonText(), "X   CUTOFF");
    p.timerCallback();
    EXPECT_EQ (p.targetKeys[0].getButtonText(), "X   RESONANCE");
    EXPECT_EQ (p.seenChangeCount, rig.engine->changeCount);
}

TEST (PadPanelTouch, APadWithNoInsideHoldsThatAxisInTheMiddle)
{
    // 380 px wide leaves the pad 12 px wide: nothing inside its 8 px margins.
    PanelRig rig;
    rig.panel->setBounds (0, 0, 380, 300);
    ASSERT_EQ (rig.panel->padArea.getWidth(), 12);
    const auto at = rig.panel->padArea.getCentre().toFloat();
    rig.touch (at);
    EXPECT_FLOAT_EQ (rig.axisValue (0), 0.5f);
    rig.drag ({ 900.0f, at.y }, at);
    EXPECT_FLOAT_EQ (rig.axisValue (0), 0.5f);
    EXPECT_GE (rig.axisValue (1), 0.0f);
    EXPECT_LE (rig.axisValue (1), 1.0f);
    rig.release (at);
}
