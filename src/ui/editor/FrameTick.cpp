/*
 * Sends one tick callback from either of two sources, with `onRefresh` recording which is in
 * charge. refresh() claims the tick and slows the timer to a watch, while timerCallback() either
 * ticks or, once refreshes fall silent, takes the tick back through useTimer(). Both sources
 * report to the same cadence object.
 */
#include "ui/editor/FrameTick.h"

namespace vyra::corvessa::editor
{

FrameTick::FrameTick (juce::Component& o, Callbacks c)
    : owner (o), callbacks (std::move (c)), attachment (&o, [this] { refresh(); })
{
    owner.addComponentListener (this);
    startTimer (periodMs);
}

FrameTick::~FrameTick()
{
    owner.removeComponentListener (this);
    stopTimer();
}

void FrameTick::refresh()
{
    const double now = juce::Time::getMillisecondCounterHiRes();
    lastRefreshMs = now;
    if (! onRefresh)
    {
        onRefresh = true;
        startTimer (watchMs);
        if (callbacks.sourceChanged)
            callbacks.sourceChanged (true);
    }
    if (cadence.refresh (now))
        callbacks.tick (true);
}

void FrameTick::timerCallback()
{
    const double now = juce::Time::getMillisecondCounterHiRes();
    if (onRefresh)
    {
        // A refresh 150 ms old leaves the tick where it is; at 200 ms the timer takes over and
        // ticks in this same call.
        if (now - lastRefreshMs < silentMs)
            return;
        useTimer();
    }
    cadence.ticked (now);
    callbacks.tick (false);
}

void FrameTick::componentParentHierarchyChanged (juce::Component&)
{
    // Taken out of its window: no refresh comes any more.
    if (onRefresh && owner.getPeer() == nullptr)
        useTimer();
}

void FrameTick::useTimer()
{
    onRefresh = false;
    startTimer (periodMs);
    if (callbacks.sourceChanged)
        callbacks.sourceChanged (false);
}

} // namespace vyra::corvessa::editor
