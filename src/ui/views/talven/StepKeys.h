#pragma once
// The row of keys under THE TALVEN page's lane controls: four lane headers that choose the
// LAS VETAS lane being edited, a page cell that switches between steps 1..16 and 17..32, and
// sixteen step keys that show and set the selected lane's step acts. A left click turns a step
// between ON and REST; a right click opens the menu of all eight acts. The keys light for the
// steps that play, dim the rests, name the acts that are neither ON nor REST and show the play
// position while the lanes run.
//
// A class template over the processor type (built for VyraCorvessaProcessor). Message thread
// only: it reads raw and heard values as atomics and the engine only through the snapshot copy
// the editor's timer writes; it sets acts with setWithinGesture, one host gesture a click.

#include "engine/EngineSnapshot.h"
#include "ui/views/look/ShownInputs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vyra::corvessa::ui
{

template <typename Processor>
class StepKeys : public juce::Component
{
public:
    explicit StepKeys (Processor& processor);
    ~StepKeys() override;

    /** Called with the lane 0..3 when a lane header is clicked. */
    std::function<void (int)> onLaneChosen;

    /** Called at a left press before the keys change anything (see CorvessaView). */
    std::function<void()> onPressStarts;

    Processor& processor;
    EngineSnapshot snapshot; // written by the editor's timer
    int selectedLane = 0;
    int page = 0; // 0 steps 1..16, 1 steps 17..32
    int hoveredPart = -1;
    int pressedPart = -1;

    /** The part under a point: 0..3 lane headers, 4 the page cell, 5..20 step keys, -1 none. */
    int partAt (juce::Point<float> point) const noexcept;

    /** Left edge and width of part `part`'s cell. */
    juce::Range<float> cellOf (int part) const noexcept;

    /** The value shown for a parameter: heard while the last audio callback is at most
        399 ms old, else raw. */
    float shownValue (int index) const;

    /** True when anything the keys show from outside (the selected lane's acts and length as
        shown, the play position, the skin) differs from the previous call; the editor's timer
        asks once a tick and repaints the keys only then. */
    bool shownChanged();

    /** The act menu of step `step` (0..31) of the selected lane, as it would open now. */
    juce::PopupMenu buildActMenu (int step) const;
    /** Carries out item `result` for (lane, step): one undo step named after the act. */
    void applyActChoice (int lane, int step, int result);
    /** The menu's result callback: nothing when the keys have gone or the menu was dismissed. */
    static void actMenuResult (juce::Component::SafePointer<StepKeys> keys, int lane, int step, int result);

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

protected:
    /** Shows the act menu of `step` asynchronously with the keys as target. Virtual only so a
        test sees which menu a press opens. */
    virtual void showActMenu (int step);

private:
    float rawValue (int index) const;
    juce::Font labelFont;
    ShownInputs<32> inputs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepKeys)
};

} // namespace vyra::corvessa::ui
