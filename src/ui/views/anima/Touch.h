#pragma once
// The gesture engine that THE TALVEN view and the layer front share. A view describes the
// regions that can be touched as Zones, registers them once in the Touch it owns, forwards its
// mouse events to it and repaints when the Touch says something was taken. The Touch picks the
// zone a press belongs to, locks a drag to one axis, scales it for fine work with Shift, turns
// wheel steps into one-step drags, names the undo step at a drag's first move and keeps one
// change gesture open per parameter it touches until the touch ends.
//
// Message thread only, inside the view's mouse handlers. The Touch knows no processor: the
// zones hand it the framework's parameter objects, and the view names undo steps through
// onStepName.

#include "ui/views/params/ChangeGestures.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

namespace vyra::anima
{

class Touch;

/** One press or wheel step as a zone's onDrag sees it. */
struct Drag
{
    juce::Point<float> start;    // where the press was (a wheel step: the pointer)
    juce::Point<float> delta;    // offset from the press in whole pixels, scaled while Shift is held
    juce::Point<float> position; // start + delta (a wheel step: the pointer)
    int axis = 0;                // 0 not yet decided, 1 up/down, 2 sideways
    bool wheel = false;
};

/** A region of a view that can be touched. Every function may be left empty. */
struct Zone
{
    juce::String id;
    juce::String hint;
    std::function<bool (juce::Point<float>)> hitTest;
    bool twoAxes = false;                               // lock each drag to its first axis
    int cursor = juce::MouseCursor::DraggingHandCursor; // a standard cursor type
    std::function<void (juce::Point<float>)> onPress;
    std::function<void (const Drag&, Touch&)> onDrag;
    std::function<juce::String (int axis)> stepName;
    std::function<juce::RangedAudioParameter*(int axis)> parameter;
};

class Touch
{
public:
    Touch() = default;
    /** Ends any change gesture a touch still holds, so a host never keeps a parameter in a
        gesture that will not end (a view closed in the middle of a drag). */
    ~Touch();

    /** Registers a zone; call only while the view is being built, before any event. */
    void addZone (Zone zone);

    /** The first zone whose hit test holds at `point`, or null. */
    const Zone* zoneAt (juce::Point<float> point) const;

    /** Begins a touch; true when a left press landed in a zone. A right press calls
        onRightClick with the zone's up/down parameter and changes nothing else. */
    bool press (const juce::MouseEvent& e);

    /** One drag event; true when it was taken (the view repaints). */
    bool drag (const juce::MouseEvent& e);

    /** One wheel step, a whole press-name-drag-end cycle of its own; true when a zone took it. */
    bool wheel (const juce::MouseEvent& e, const juce::MouseWheelDetails& details);

    /** Sets a parameter from a zone's onDrag, opening its change gesture on first touch. */
    void setValue (juce::RangedAudioParameter* parameter, float plainValue);

    /** Mouse move: follows the hovered zone; true when it changed (the view repaints). */
    bool hover (juce::Point<float> point);

    /** The pointer to show at `point`: the zone's cursor, or the normal pointer. */
    juce::MouseCursor cursorAt (juce::Point<float> point) const;

    /** Mouse exit: forgets the hovered zone unless a touch is under way; true when it did. */
    bool leave();

    /** Mouse up: ends the touch and its gestures; the zone under `point` becomes hovered. */
    void release (juce::Point<float> point);

    /** Double-click: calls onDoubleClick when `point` lies in a zone; true when it did. */
    bool doubleClick (juce::Point<float> point);

    //==============================================================================
    std::vector<Zone> zones;
    std::function<void (const juce::String&)> onStepName;
    std::function<void()> onDoubleClick;
    std::function<void (juce::RangedAudioParameter*, const juce::MouseEvent&)> onRightClick;

    juce::String readout;
    float fineFactor = 0.25f;
    float wheelStep = 60.0f;

    const Zone* hovered = nullptr;
    const Zone* active = nullptr;
    bool named = false;
    Drag current;
    vyra::corvessa::ui::HeldGestures touched; // the gestures the touch under way holds open

private:
    void endGestures();

    JUCE_DECLARE_NON_COPYABLE (Touch)
};

} // namespace vyra::anima
