#pragma once
// The editor's look: draws the framework's buttons, switches, knobs, faders, choice boxes,
// pop-up menus and tooltips in the current skin. Controls choose their look through component
// properties read at paint time ("style", "side", "bipolar", and the "heard" mark, read as
// ui/views/params/Heard.h says: a control without one is heard as it is set), never by subclassing,
// and every colour is fetched from the current palette when drawing, so a skin change needs
// only applySkinColours and a repaint. Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyra::corvessa
{

class LookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** Makes the interface typeface from the embedded font, installs it as the default
        sans-serif face and copies the current skin's colours into the colour table. */
    LookAndFeel();
    ~LookAndFeel() override;

    /** Writes the current skin's palette into the framework colour ids this look uses. */
    void applySkinColours();

    /** The interface typeface (Saira Condensed SemiBold); null only if the font data could
        not be read, in which case the framework's own sans-serif face stands in. */
    juce::Typeface::Ptr uiTypeface;

    //==============================================================================
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool highlighted, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    juce::Font getPopupMenuFont() override;
    int getPopupMenuBorderSize() override;

    void drawComboBox (juce::Graphics&, int width, int height, bool buttonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle,
                           float rotaryEndAngle, juce::Slider&) override;

    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

private:
    // Scratch paths for the knobs, emptied and refilled on each paint so that a knob that
    // repaints every tick (its heard value moving) draws its ring in a few fills and allocates
    // nothing once they have grown.
    juce::Path ringLit, ringUnlit, knobMarks;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeel)
};

/** The standard panel box in the current skin (filled, outlined; a lit variant). */
void drawPanelFrame (juce::Graphics& g, juce::Rectangle<float> r, bool highlighted);

/** A tooltip's text laid out at most `maxWidth` wide in the tooltip font and ink. */
juce::TextLayout makeTooltipLayout (const juce::String& text, float maxWidth);

} // namespace vyra::corvessa
