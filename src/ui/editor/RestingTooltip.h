#pragma once
// The editor's tooltip window, which polls the pointer only while a poll can change what it
// shows. The framework's window asks where the pointer is every 123 ms for as long as it lives
// (a round trip to the display each time), and registers itself as a global mouse listener,
// which makes the desktop poll the pointer every 100 ms as well. This one hears the pointer
// through the editor instead (tips show only for the editor's components) and lets its poll
// rest once the poll has settled: no tip is due, none needs hiding, no button is held. A pointer
// event in the editor wakes it, and so does the editor's tick when the tip under a still pointer
// changes (a tooltip rewritten, another component under the pointer). Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyra::corvessa::editor
{

class RestingTooltip : public juce::TooltipWindow
{
public:
    static constexpr int pollMs = 123; // the framework's own poll

    /** A tooltip window for the components inside `watched`; add it to `watched` as a child. */
    RestingTooltip (juce::Component& watched, int delayMs);
    ~RestingTooltip() override;

    /** Called every editor tick: wakes the resting poll when what a poll would read under the
        pointer differs from what it read last. Cheap: no display round trip. */
    void lookAgain();

    /** True while the poll runs. */
    bool polling() const noexcept { return poll.isTimerRunning(); }

    /** One poll, as its timer makes it: the framework's, then the rest when it settled. */
    void pollOnce();

private:
    void wake();
    /** The tip a poll would take now, and the component it would take it from. */
    juce::String tipUnderPointer (juce::Component*& component);
    /** The framework window's own timer, which this one replaces. */
    juce::Timer& frameworkTimer() noexcept;

    struct Poll : juce::Timer
    {
        explicit Poll (RestingTooltip& t) : tooltip (t) {}
        void timerCallback() override { tooltip.pollOnce(); }
        RestingTooltip& tooltip;
    };
    /** Any pointer event in the editor wakes the poll. */
    struct Waker : juce::MouseListener
    {
        explicit Waker (RestingTooltip& t) : tooltip (t) {}
        void mouseEnter (const juce::MouseEvent&) override { tooltip.wake(); }
        void mouseExit (const juce::MouseEvent&) override { tooltip.wake(); }
        void mouseMove (const juce::MouseEvent&) override { tooltip.wake(); }
        void mouseDown (const juce::MouseEvent&) override { tooltip.wake(); }
        void mouseDrag (const juce::MouseEvent&) override { tooltip.wake(); }
        void mouseUp (const juce::MouseEvent&) override { tooltip.wake(); }
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { tooltip.wake(); }
        RestingTooltip& tooltip;
    };

    juce::Component& watched;
    const bool hovers;
    Poll poll { *this };
    Waker waker { *this };
    juce::Component::SafePointer<juce::Component> lastComponent; // what the last poll read
    juce::String lastTip;

    JUCE_DECLARE_NON_COPYABLE (RestingTooltip)
};

} // namespace vyra::corvessa::editor
