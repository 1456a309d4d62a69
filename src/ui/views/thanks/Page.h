#pragma once
// The credits page: laid over the whole editor content, a dark backdrop with a slowly
// wandering glow, "THANK YOU", a line naming the product, a featured entry, four sections of
// names in centred rows and a closing line, fading in one after the other. The layout shrinks
// its base size from 17 down to 11 until the content fits; what still does not fit scrolls
// with the wheel and the arrow and page keys. A click anywhere, Space, Return or Escape closes
// it. Its own timer runs every 33 ms for the first 3 seconds on screen, every 66 ms after.
//
// Message thread only. The texts are laid out into kept glyph arrangements on every resize, so
// a repaint (once a tick while open) only draws them.

#include "ui/views/thanks/Credits.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace vyra::thanks
{

class Page : public juce::Component,
             private juce::Timer
{
public:
    enum class Style : int
    {
        bright, // the featured name, the first closing line
        mid,    // the product line, the featured and closing second lines
        dim,    // "THANK YOU" and the section headings
        name    // each name in a row; the pointer highlights it
    };

    /** One laid-out text; y is in content coordinates, before scrolling. */
    struct CreditItem
    {
        juce::String text;
        juce::Font font;
        float x = 0, y = 0, width = 0, height = 0;
        Style style = Style::name;
        float order = 0;               // its place in the fade-in sequence
        float textWidth = 0;           // glyph bounds of the text on one line
        juce::GlyphArrangement glyphs; // the text fitted into its rounded rectangle, top at 0
    };

    /** A page showing `credits` (the instrument's own table unless a test gives another). */
    explicit Page (const std::vector<Credit>& credits = creditsTable());
    ~Page() override;

    /** Called when the page is to close; showOver makes it hide the page when left empty. */
    std::function<void()> onClose;

    const juce::String productName { "VYRA CORVESSA" };

    /** Lays the page over the whole of `over` (adding it as a child the first time), scrolled to
        the top, fading in from the start, focused, with its timer at 33 ms. */
    void showOver (juce::Component& over);

    /** Stops the timer, hides the page and lets its backdrop images go (what onClose does
        unless set otherwise). */
    void hide();

    //==============================================================================
    const std::vector<CreditItem>& getItems() const noexcept { return items; }
    float getScroll() const noexcept { return scroll; }
    float getElapsed() const noexcept { return elapsed; }
    float getContentHeight() const noexcept { return contentHeight; }
    float getBaseSize() const noexcept { return baseSize; }
    int getHoveredItem() const noexcept { return hoveredItem; }
    int getTimerIntervalMs() const noexcept { return getTimerInterval(); }

    /** How far the content can scroll: max(0, content height - (page height - 30)). */
    float maxScroll() const noexcept;

    /** The footer's text for the present layout. */
    juce::String footerText() const;

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    /** Advances the fade-in by the nominal interval and repaints (the page's own timer). */
    void timerCallback() override;

private:
    /** One layout pass at base size g (17 .. 11); sets items and contentHeight. */
    void build (float g);
    void addCreditLine (const juce::String& text, const juce::Font& font, float lineHeight, Style style,
                        float widthLimit);
    void flushNameRow();
    void setScroll (float newScroll);
    void close();
    void paintBackdropImages();

    const std::vector<Credit> credits;

    std::vector<CreditItem> items;
    float scroll = 0, elapsed = 0, contentHeight = 0, baseSize = 17;
    int hoveredItem = -1;

    // Layout state of one build.
    struct PendingName
    {
        juce::String text;
        float width = 0;
    };
    std::vector<PendingName> row;
    float rowWidth = 0, y = 0, k = 1, rowFont = 17, maxWidth = 0, rowLeft = 0, nextOrder = 0;

    // The backdrop's gradients painted once per opening and size: the vertical ground, and the
    // glow's disc, which each frame only moves sideways.
    juce::Image backdrop, glow;
    juce::GlyphArrangement footer;
    juce::String footerShown;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Page)
};

} // namespace vyra::thanks
