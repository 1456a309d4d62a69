#pragma once
// The invisible spot over the editor's title that opens the credits page: it shows a tooltip
// and calls its click callback when a left (not right) press is let go inside it. Message
// thread.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vyra::thanks
{

class NameSpot : public juce::Component,
                 public juce::SettableTooltipClient
{
public:
    NameSpot();

    /** Called on a release inside the spot; the editor sets it to open the credits page. */
    std::function<void()> onClick;

    void mouseUp (const juce::MouseEvent& e) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NameSpot)
};

} // namespace vyra::thanks
