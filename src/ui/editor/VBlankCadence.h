#pragma once
// When a tick of about `periodMs` falls due on a stream of window refreshes (vblanks): on the
// refresh nearest to each due time, so that the ticks keep the period on average (at 100 Hz
// refreshes 30 and 40 ms apart, as a 33 ms timer's repaints land today; at 60 Hz every second
// refresh) and the refresh rate is learnt from the refreshes themselves. After a stall the
// next refresh ticks once and the count starts again from it, without a burst to catch up.
// Plain data; the message thread's FrameTick feeds it.

namespace vyra::corvessa::editor
{

struct VBlankCadence
{
    double periodMs = 33.0;
    double refreshMs = 0.0; // the refreshes' period as measured; 0 until two have come
    double lastRefreshMs = -1.0;
    double dueMs = -1.0; // when the next tick falls due; -1: at the next refresh

    /** The tick ran at `nowMs` some other way (its timer): the next falls due a period later. */
    void ticked (double nowMs) { dueMs = nowMs + periodMs; }

    /** A refresh at `nowMs`. Returns true when the tick runs on it. */
    bool refresh (double nowMs)
    {
        if (lastRefreshMs >= 0.0)
        {
            // A gap longer than two ticks is a stall, not the refresh rate.
            if (const double gap = nowMs - lastRefreshMs; gap > 0.0 && gap < 2.0 * periodMs)
                refreshMs = refreshMs == 0.0 ? gap : refreshMs + (gap - refreshMs) / 8.0;
        }
        lastRefreshMs = nowMs;

        // The refresh that comes within half a refresh of the due time takes the tick.
        if (dueMs >= 0.0 && nowMs < dueMs - 0.5 * refreshMs)
            return false;
        const bool late = dueMs < 0.0 || nowMs > dueMs + (refreshMs > 0.0 ? refreshMs : 0.5 * periodMs);
        dueMs = (late ? nowMs : dueMs) + periodMs;
        return true;
    }
};

} // namespace vyra::corvessa::editor
