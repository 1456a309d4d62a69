#pragma once
// The round key that opens the editor's skin and size menu. Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyra::corvessa::ui
{

class SkinButton : public juce::Button
{
public:
    SkinButton();

    /** A circle with its right half filled, in main ink when highlighted, else muted ink;
        the same whether the key is on or off, enabled or not. */
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SkinButton)
};

} // namespace vyra::corvessa::ui
