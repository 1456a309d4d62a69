/*
 * Turns mouse, wheel and Escape input into pad parameter changes, and shows the stored setup on
 * the keys. A press raises the engine's drag flag and opens the gestures, drags write axis values,
 * and endTouch closes it all and either hands over to DRIVE, keeps the targets or springs them
 * back. The timer closes the loop: it follows the axis parameters for the trail and compares the
 * engine's change count with the last one seen to decide when the keys need a refresh.
 */
#include "pad/ui/PadPanel.h"

#include "pad/PadState.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace vyra::pad
{

namespace
{
// Axis 0 is X but corner 0 is W, so the same key changes its letter with the mode.
constexpr const char* axisLetters[4] { "X", "Y", "Z", "W" };
constexpr const char* cornerLetters[4] { "W", "X", "Y", "Z" };

// A not-a-number fails the first comparison and comes out as 0.
float clampUnit (float v) noexcept
{
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

/** Takes `amount` from the top of `r`, or what is left. */
juce::Rectangle<int> takeTop (juce::Rectangle<int>& r, int amount) { return r.removeFromTop (amount); }

/** A key's bounds in a row cell: 1 off the sides, 2 off top and bottom. */
juce::Rectangle<int> keyInCell (juce::Rectangle<int> cell) { return cell.reduced (1, 2); }
} // namespace

//==============================================================================
Panel::Panel (Engine& engineToUse, Style styleToUse, MidiMenu midiMenuToUse, Status statusToUse)
    : engine (engineToUse),
      style (std::move (styleToUse)),
      midiMenu (std::move (midiMenuToUse)),
      status (std::move (statusToUse)),
      onKey ("ON"),
      modeKey ("AXES"),
      holdKey ("HOLD"),
      resetKey ("RESET"),
      templatesKey ("TEMPLATES"),
      randomKey ("RANDOM"),
      closeKey ("CLOSE"),
      driveKey ("DRIVE"),
      titleFont (style.makeFont (14.0f)),
      hintFont (style.makeFont (11.0f)),
      labelFont (style.makeFont (10.5f))
{
    random.setSeedRandomly();

    // A null parameter still gets an entry, "-", so positions here match those in targetParams.
    targetNames.reserve (engine.setup.targetParams.size());
    for (auto* p : engine.setup.targetParams)
        targetNames.push_back (p != nullptr ? p->getName (40).toUpperCase() : juce::String ("-"));

    // No key takes the keyboard focus: a press on one leaves it with the panel, so Escape still
    // closes, and a later Return is not taken by the key as a press of itself (ON flipped back,
    // RANDOM rolled again, a target's menu opened after a right click on its key).
    for (int i = 0; i < 4; ++i)
    {
        auto& target = targetKeys[(size_t) i];
        target.onClick = [this, i] { showTargetMenu (i); };
        target.setWantsKeyboardFocus (false);
        addAndMakeVisible (target);

        auto& direction = directionKeys[(size_t) i];
        direction.onClick = [this, i] { toggleCornerDirection (i); };
        direction.setWantsKeyboardFocus (false);
        direction.setTooltip ("+ pulls this corner's control up as the dot comes near, - pulls it down");
        // Added hidden; refreshPadPanel shows it in CORNERS mode.
        addChildComponent (direction);
    }

    // Every toggle state comes from "PAD" through refreshPadPanel; no key flips its own.
    const std::pair<juce::TextButton*, std::pair<std::function<void()>, const char*>> singles[] = {
        { &onKey, { [this] { togglePadOn(); }, "The pad ON / OFF (OFF: moving it changes nothing; every setting stays)" } },
        { &modeKey, { [this] { toggleCornersMode(); }, "AXES: X, Y, Z and W each move one control.  CORNERS: W X Y Z are four corners; the dot blends them" } },
        { &holdKey, { [this] { togglePadHold(); }, "HOLD off: let go and the controls spring back.  On: they stay where you leave them" } },
        { &resetKey, { [this] { resetPad(); }, "RESET: the dot back to the middle, Z and W to 0, DRIVE off (the targets stay; UNDO takes it back)" } },
        { &templatesKey, { [this] { showTemplates(); }, "TEMPLATES: ready-made pad setups, and yours (SAVE THIS PAD AS A TEMPLATE)" } },
        { &randomKey, { [this] { randomPadTargets(); }, "RANDOM: four new targets for the pad (UNDO takes them back)" } },
        { &closeKey, { [this] { closePadPanel(); }, "Close the pad (ESC). It keeps working: MIDI and the DAW still move it" } },
        { &driveKey, { [this] { toggleDrive(); }, "DRIVE: the dot moves by itself in a shape, in time with the song. Touch the pad: your hand takes over; let go and the drive carries on from there" } },
        { &shapeKey, { [this] { chooseDriveShape(); }, "The shape the dot draws: CIRCLE, FIGURE 8, SWEEP, BOUNCE, SQUARE (corner to corner), DRIFT (wanders)" } },
        { &rateKey, { [this] { chooseDriveRate(); }, "How long one turn of the shape takes, in time with the tempo: 1/4 note .. 8 bars" } },
    };
    for (const auto& [key, action] : singles)
    {
        key->setClickingTogglesState (false);
        key->onClick = action.first;
        key->setTooltip (action.second);
        key->setWantsKeyboardFocus (false);
    }

    sizeSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    sizeSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // An interval of 0 makes the slider continuous.
    sizeSlider.setRange (0.1, 1.0, 0.0);
    sizeSlider.onValueChange = [this] { setDriveSize(); };
    // Looks the panel's callback up at the time of the press, so it may be set after construction
    // or left empty.
    sizeSlider.onPressStarts = [this] {
        if (onPressStarts)
            onPressStarts();
    };
    sizeSlider.setTooltip ("DRIVE SIZE: how far the shape reaches from where the dot was");

    for (auto* key : { &onKey, &modeKey, &holdKey, &resetKey, &templatesKey, &closeKey, &driveKey, &shapeKey, &rateKey })
        addAndMakeVisible (*key);
    // Without RANDOM the key never becomes a child of the panel, and resized gives its space to
    // TEMPLATES.
    if (engine.setup.allowRandom)
        addAndMakeVisible (randomKey);
    addAndMakeVisible (sizeSlider);

    // The panel itself must be able to take the focus for keyPressed to receive Escape.
    setWantsKeyboardFocus (true);
    refreshPadPanel();
    startTimer (timerIntervalMs);
}

Panel::~Panel()
{
    stopTimer();
    // A touch still down would leave the engine's drag flag up (DRIVE and the idle close of the
    // targets' gesture would wait for ever) and the host's gestures open.
    endTouch();
}

//==============================================================================
float Panel::axisValue (int axis) const
{
    const auto* p = engine.axisParam[(size_t) axis];
    return p != nullptr ? p->getValue() : 0.0f;
}

// Clamping here lets callers pass a position or travel beyond the pad's edge; the axis then rests
// at 0 or 1.
void Panel::setAxis (int axis, float value)
{
    if (auto* p = engine.axisParam[(size_t) axis])
        p->setValueNotifyingHost (clampUnit (value));
}

const juce::String& Panel::targetName (int target) const
{
    // Static because the function returns a reference, which must outlive the call.
    static const juce::String none ("-");
    return target >= 0 && target < (int) targetNames.size() ? targetNames[(size_t) target] : none;
}

//==============================================================================
void Panel::resized()
{
    // Each removal shrinks the rectangle it is taken from, so the order of the steps below is the
    // layout.
    auto area = getLocalBounds().reduced (12);

    auto titleRow = takeTop (area, 24);
    closeKey.setBounds (titleRow.removeFromRight (64).reduced (0, 1));

    takeTop (area, 6);
    auto body = area;

    // The left column depends on the mode, which is why refreshPadPanel lays out again when the
    // mode changes.
    const bool corners = readPadCorners (engine.apvts);
    auto left = body.removeFromLeft (196);
    for (int i = 0; i < 4; ++i)
    {
        auto row = takeTop (left, 28).reduced (0, 2);
        // In CORNERS the direction key takes 28 of the 196 pixels, 3 of them a gap, leaving 168
        // for the target key. In AXES the target key has the full 196.
        if (corners)
            directionKeys[(size_t) i].setBounds (row.removeFromRight (28).withTrimmedLeft (3));
        targetKeys[(size_t) i].setBounds (row);
    }

    takeTop (left, 8);
    auto modeRow = takeTop (left, 26);
    const int quarter = modeRow.getWidth() / 4;
    onKey.setBounds (keyInCell (modeRow.removeFromLeft (quarter)));
    modeKey.setBounds (keyInCell (modeRow.removeFromLeft (quarter)));
    holdKey.setBounds (keyInCell (modeRow.removeFromLeft (quarter)));
    // The last key takes what remains, so a width that does not divide by four leaves no strip
    // unused.
    resetKey.setBounds (keyInCell (modeRow));

    auto templatesRow = takeTop (left, 26);
    if (engine.setup.allowRandom)
    {
        templatesKey.setBounds (keyInCell (templatesRow.removeFromLeft (templatesRow.getWidth() / 2)));
        randomKey.setBounds (keyInCell (templatesRow));
    }
    else
    {
        templatesKey.setBounds (keyInCell (templatesRow));
    }

    auto right = body.removeFromRight (128);
    driveKey.setBounds (takeTop (right, 30));
    takeTop (right, 6);
    shapeKey.setBounds (takeTop (right, 24));
    takeTop (right, 4);
    rateKey.setBounds (takeTop (right, 24));
    takeTop (right, 22); // the size text
    sizeSlider.setBounds (takeTop (right, 22));

    // The pad gets what the two columns leave. A panel 768 wide loses 24 to margins, 196 and 128
    // to the columns and 20 to gaps, so the pad is 400 wide.
    padArea = body.withTrimmedRight (10).withTrimmedLeft (10);
}

//==============================================================================
void Panel::refreshPadPanel()
{
    auto& state = engine.apvts;
    const bool corners = readPadCorners (state);
    const auto& targets = engine.setup.targetParams;

    for (int i = 0; i < 4; ++i)
    {
        const juce::String letter (corners ? cornerLetters[i] : axisLetters[i]);
        const int target = engine.readActiveTarget (i);
        juce::String name ("-");
        // An index outside the list or a null parameter leaves the name at "-".
        if (target >= 0 && target < (int) targets.size() && targets[(size_t) target] != nullptr)
            name = targets[(size_t) target]->getName (40).toUpperCase();

        auto& key = targetKeys[(size_t) i];
        key.setButtonText (letter + "   " + name);
        key.setTooltip ("What " + letter + " moves (click to choose; MIDI LEARN is in the same menu)");

        auto& direction = directionKeys[(size_t) i];
        direction.setVisible (corners);
        direction.setButtonText (readCornerDown (state, i) ? "-" : "+");
    }

    const bool on = readPadOn (state);
    onKey.setButtonText (on ? "ON" : "OFF");
    // Toggle states are set without notification, so showing the stored state is not taken for a
    // click.
    onKey.setToggleState (on, juce::dontSendNotification);
    modeKey.setButtonText (corners ? "CORNERS" : "AXES");
    holdKey.setToggleState (readPadHold (state), juce::dontSendNotification);

    const bool drive = readPadDrive (state);
    driveKey.setButtonText (drive ? "DRIVE ON" : "DRIVE");
    driveKey.setToggleState (drive, juce::dontSendNotification);
    shapeKey.setButtonText (driveShapeName (readPadShape (state)));
    rateKey.setButtonText (driveRateName (readPadRate (state)));
    // A size stored as no number plays as the default (DRIVE, the size text): the slider shows
    // that too rather than a value it cannot place.
    const float size = readPadSize (state);
    sizeSlider.setValue (std::isfinite (size) ? size : 0.7f, juce::dontSendNotification);

    // Laying out is needed only when the mode differs from the one last laid out; other changes
    // just alter texts and states.
    if (corners != shownCorners)
    {
        shownCorners = corners;
        resized();
    }

    repaint();
}

//==============================================================================
void Panel::timerCallback()
{
    // While a host's call holds the engine's shared lock (it may be replacing the state this
    // reads), the panel waits for its next tick.
    std::optional<juce::ScopedTryLock> hold;
    if (engine.setup.workLock != nullptr)
    {
        // The optional makes the lock conditional, and once taken it is held until the function
        // returns, so the refresh below is covered too.
        hold.emplace (*engine.setup.workLock);
        if (! hold->isLocked())
            return;
    }

    const juce::Point<float> dot (axisValue (0), axisValue (1));
    // A resting dot adds no points, so its trail fades out instead of filling up with copies of
    // one place.
    if (dot != lastDot)
    {
        lastDot = dot;
        trail[(size_t) trailNext] = { dot.x, dot.y, 0.0f };
        // The trail is a ring: once full, the newest point replaces the oldest.
        trailNext = (trailNext + 1) % (int) trail.size();
    }

    // Age grows by 0.04 a tick and stops at 1, which takes about 25 ticks. A point added in this
    // tick is aged at once.
    for (auto& point : trail)
        point.age = std::min (1.0f, point.age + 0.04f);

    if (engine.changeCount != seenChangeCount)
    {
        seenChangeCount = engine.changeCount;
        refreshPadPanel();
        // The refresh has already asked for a full repaint, so the smaller one below would add
        // nothing.
        return;
    }

    const auto area = padArea.expanded (4).getIntersection (getLocalBounds());
    if (! area.isEmpty())
        repaint (area);
}

//==============================================================================
// Touch

juce::Point<float> Panel::padValueAt (juce::Point<float> position) const
{
    // The values span an area inset by 8 pixels on each side. In a pad 216 wide the inner width is
    // 200, so a press 58 pixels from the left edge gives (58 - 8) / 200 = 0.25.
    const float iw = (float) std::max (0, padArea.getWidth() - 16);
    const float ih = (float) std::max (0, padArea.getHeight() - 16);
    const float ix = (float) padArea.getX() + 8.0f, iy = (float) padArea.getY() + 8.0f;
    // A pad with no inside in one direction holds that axis in the middle.
    const float x = iw > 0.0f ? (position.x - ix) / iw : 0.5f;
    // Screen y grows downwards, so it is measured from the bottom edge: the bottom gives 0 and the
    // top 1.
    const float y = ih > 0.0f ? (iy + ih - position.y) / ih : 0.5f;
    return { clampUnit (x), clampUnit (y) };
}

void Panel::mouseDown (const juce::MouseEvent& e)
{
    if (! padArea.contains (e.getPosition()))
        return;

    // A right press opens the menu, if there is one, and returns before the drag flag is raised,
    // so it moves nothing.
    if (e.mods.isRightButtonDown())
    {
        if (midiMenu)
            midiMenu ({ 0, 1, 2, 3 }, "THE PAD", this);
        return;
    }

    if (! readPadOn (engine.apvts))
    {
        if (status)
            status ("PAD IS OFF  |  PRESS ON");
        return;
    }

    if (onPressStarts)
        onPressStarts();

    // mouseDrag and endTouch do nothing without this flag, so it marks the point from which a
    // press counts as a touch and must be closed.
    engine.dragging = true;
    engine.beginTargetGesture();
    // Gestures open on all four axes, whichever of them this touch will move; endTouch closes them
    // together.
    for (auto* p : engine.axisParam)
        axisGestures.begin (p);

    const bool corners = readPadCorners (engine.apvts);
    // Alt picks Z and Shift picks W, with Alt winning when both are held. -1 means the dot itself,
    // which is what CORNERS always gets. The choice is made at the press and holds for the whole
    // touch, even if the modifier is let go.
    touchAxis = (! corners && e.mods.isAltDown()) ? 2 : (! corners && e.mods.isShiftDown()) ? 3
                                                                                            : -1;

    if (touchAxis < 0)
    {
        const auto v = padValueAt (e.position);
        setAxis (0, v.x);
        setAxis (1, v.y);
    }
    else
    {
        // A Z or W touch is relative: the press changes nothing and just notes where the value and
        // the pointer start.
        pressValue = axisValue (touchAxis);
        pressY = e.getPosition().y;
    }
}

void Panel::mouseDrag (const juce::MouseEvent& e)
{
    if (! engine.dragging)
        return;

    if (touchAxis < 0)
    {
        const auto v = padValueAt (e.position);
        setAxis (0, v.x);
        setAxis (1, v.y);
        return;
    }

    // Travel over the pad's full height is worth 1.0, upwards positive. In a pad 200 high, a press
    // at 0.3 dragged up 50 pixels gives 0.3 + 0.25 = 0.55. The minimum of 1 avoids a division by
    // zero.
    const float travel = ((float) pressY - e.position.y) / (float) std::max (1, padArea.getHeight());
    setAxis (touchAxis, pressValue + travel);
}

void Panel::mouseUp (const juce::MouseEvent&)
{
    endTouch();
}

// Reached from mouseUp and from the destructor. With no drag under way it returns early, so a
// second call does no harm.
void Panel::endTouch()
{
    touchAxis = -1;
    if (! engine.dragging)
        return;

    engine.dragging = false;
    axisGestures.endAll();

    auto& state = engine.apvts;
    // With DRIVE on, HOLD is not consulted: the dot's present place becomes the new centre, and
    // nothing is sprung back here.
    if (readPadDrive (state))
    {
        // The drive carries on from where the hand let go.
        engine.driveCentreX = axisValue (0);
        engine.driveCentreY = axisValue (1);
        engine.freePhase = 0.0;
        engine.driftStep = -1;
        engine.endTargetGesture();
        return;
    }

    if (! engine.gestureActive)
        return;

    engine.gestureActive = false;
    const bool hold = readPadHold (state);
    // Each entry holds a target's position in targetParams and a value to restore. The restoring
    // write comes before endChangeGesture, so the host sees it as part of the same gesture.
    for (const auto& s : engine.snapshot)
    {
        auto* target = engine.setup.targetParams[(size_t) s.target];
        if (! hold)
            target->setValueNotifyingHost (s.value);
        target->endChangeGesture();
    }

    if (! hold)
    {
        // The dot springs back where the touch began; the engine must not take that for a move
        // of the hand, or it would drive the targets there again.
        const float start[2] { engine.touchStartX, engine.touchStartY };
        // Only X and Y spring back; Z and W keep the values the touch gave them.
        for (size_t k = 0; k < 2; ++k)
        {
            auto* p = engine.axisParam[k];
            if (p == nullptr)
                continue;
            // Listeners are called during the write itself, so the flag has to be up just around
            // it.
            engine.suppressAxisEvents = true;
            p->setValueNotifyingHost (start[k]);
            engine.suppressAxisEvents = false;
            engine.axisMoved[k] = false;
            // Read back from the parameter, so the engine's copy matches what the parameter
            // reports after the write.
            engine.axisValue[k] = p->getValue();
        }
    }

    // Cleared after the loop that reads it, so these values cannot be restored a second time.
    engine.snapshot.clear();
    // The next timer tick that gets past the lock sees the new count and refreshes the keys.
    ++engine.changeCount;
}

void Panel::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The wheel moves just Z and W, which have no axis of their own in CORNERS.
    if (! padArea.contains (e.getPosition()) || readPadCorners (engine.apvts))
        return;

    const int axis = e.mods.isShiftDown() ? 3 : 2;
    // Takes the stronger direction, since some systems report a wheel turned with Shift held as
    // horizontal.
    const float delta = std::abs (wheel.deltaY) > std::abs (wheel.deltaX) ? wheel.deltaY : wheel.deltaX;
    // Half the wheel's delta is added: 0.2 moves the axis by 0.1, and setAxis stops it at the
    // ends.
    if (engine.axisParam[(size_t) axis] != nullptr)
        setAxis (axis, axisValue (axis) + delta * 0.5f);
}

// Takes Escape only without modifiers and with a close callback set. Other keys return false,
// which leaves them to the parent components.
bool Panel::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (key.getKeyCode() == juce::KeyPress::escapeKey && ! mods.isShiftDown() && ! mods.isCtrlDown()
        && ! mods.isCommandDown() && ! mods.isAltDown() && onClose)
    {
        onClose();
        return true;
    }
    return false;
}

} // namespace vyra::pad
