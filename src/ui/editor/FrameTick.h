#pragma once
// The editor's 33 ms tick, and what drives it. While the editor shows in a window it runs on
// the window's own refreshes (vblanks), on the refresh nearest each due time (VBlankCadence):
// the framework wakes the message thread for every refresh anyway, so the tick adds no wake-up
// of its own, and what it repaints goes out with that refresh. Without a window (a host that
// has not shown it, a test) a timer drives it. A slow watch timer notices refreshes that
// stopped without a word (a window taken off the screen keeps no refreshes coming) and hands
// the tick back to the timer. Message thread.

#include "ui/editor/VBlankCadence.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vyra::corvessa::editor
{

class FrameTick : private juce::Timer,
                  private juce::ComponentListener
{
public:
    static constexpr int periodMs = 33;
    /** How often the watch timer looks, and how long without a refresh counts as none. */
    static constexpr int watchMs = 500, silentMs = 200;

    struct Callbacks
    {
        /** One tick; `onRefresh` is true when a refresh drives it. */
        std::function<void (bool onRefresh)> tick;
        /** The tick moved to the refreshes (true) or to its timer (false). */
        std::function<void (bool onRefresh)> sourceChanged;
    };

    /** Starts on the timer; the first refresh of `owner`'s window takes the tick over. */
    FrameTick (juce::Component& owner, Callbacks callbacks);
    ~FrameTick() override;

    /** True while the window's refreshes drive the tick. */
    bool ridesOnRefresh() const noexcept { return onRefresh; }

private:
    /** One refresh of the window. */
    void refresh();
    void timerCallback() override;
    void componentParentHierarchyChanged (juce::Component&) override;
    void useTimer();

    juce::Component& owner;
    Callbacks callbacks;
    VBlankCadence cadence { (double) periodMs };
    bool onRefresh = false;
    double lastRefreshMs = 0.0;
    juce::VBlankAttachment attachment; // last: gone first, so no refresh reaches a part-destroyed tick

    JUCE_DECLARE_NON_COPYABLE (FrameTick)
};

} // namespace vyra::corvessa::editor
