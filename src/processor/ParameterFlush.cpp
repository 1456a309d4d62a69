#include "processor/ParameterFlush.h"

namespace vyra
{

namespace
{
// The state's timer is a private base of it, and the copy its timer makes is private too. A
// C-style cast is the one conversion the language allows to an inaccessible base; it is exact
// (it adjusts the pointer as a static_cast would), and through the base the timer's own public
// callback is reached.
juce::Timer& timerOf (juce::AudioProcessorValueTreeState& state)
{
    return (juce::Timer&) state;
}
} // namespace

ParameterFlush::ParameterFlush (juce::AudioProcessorValueTreeState& state) : stateTimer (timerOf (state))
{
    stateTimer.stopTimer();
}

void ParameterFlush::run()
{
    // The callback copies, then starts its timer again at the pace it would have ticked next;
    // it is stopped before this thread, the only one it could run on, can see it fire.
    stateTimer.timerCallback();
    stateTimer.stopTimer();
}

} // namespace vyra
