#include "ui/editor/RestingTooltip.h"

namespace vyra::corvessa::editor
{

RestingTooltip::RestingTooltip (juce::Component& watchedComponent, int delayMs)
    : juce::TooltipWindow (nullptr, delayMs), watched (watchedComponent),
      hovers (juce::Desktop::getInstance().getMainMouseSource().canHover())
{
    // The window still hears every pointer event inside the editor (its press and wheel
    // dismiss a tip), through the editor rather than the desktop.
    frameworkTimer().stopTimer();
    juce::Desktop::getInstance().removeGlobalMouseListener (this);
    watched.addMouseListener (this, true);
    watched.addMouseListener (&waker, true);
    wake();
}

RestingTooltip::~RestingTooltip()
{
    watched.removeMouseListener (&waker);
    watched.removeMouseListener (this);
}

juce::Timer& RestingTooltip::frameworkTimer() noexcept
{
    // The framework keeps its timer a private base; the cast reaches it all the same.
    return *(juce::Timer*) static_cast<juce::TooltipWindow*> (this);
}

juce::String RestingTooltip::tipUnderPointer (juce::Component*& component)
{
    const auto source = juce::Desktop::getInstance().getMainMouseSource();
    component = source.isTouch() ? nullptr : source.getComponentUnderMouse();
    return component != nullptr ? getTipFor (*component) : juce::String();
}

void RestingTooltip::pollOnce()
{
    frameworkTimer().timerCallback();

    // What the next poll would do with the pointer where it is and the same tip under it: show
    // a tip that is due, hide one whose component or text went, or nothing. Only nothing rests.
    juce::Component* component = nullptr;
    lastTip = tipUnderPointer (component);
    lastComponent = component;
    if (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        return;
    const bool elsewhere = component != nullptr && component->getPeer() != getPeer(); // a poll leaves tips there alone
    if (elsewhere || (isVisible() ? lastTip.isNotEmpty() : lastTip.isEmpty()))
        poll.stopTimer();
}

void RestingTooltip::wake()
{
    if (hovers && ! poll.isTimerRunning())
        poll.startTimer (pollMs);
}

void RestingTooltip::lookAgain()
{
    if (poll.isTimerRunning())
        return;
    juce::Component* component = nullptr;
    const auto tip = tipUnderPointer (component);
    if (component != lastComponent.getComponent() || tip != lastTip)
        wake();
}

} // namespace vyra::corvessa::editor
