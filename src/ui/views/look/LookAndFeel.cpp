/*
 * Buttons, combo boxes, menus and tooltips are painted from the current skin palette, which the
 * drawing methods read afresh each time. Colours that the framework looks up by id are instead
 * copied in by applySkinColours, so that has to run again whenever the skin changes. A button's
 * background and its text are painted by separate methods that branch on the same style property
 * and must agree on where the lamp or dot sits. Tooltips are measured and drawn through one shared
 * layout function.
 */
#include "ui/views/look/LookAndFeel.h"

#include "assets/EmbeddedFonts.h"
#include "ui/views/look/Contrast.h"
#include "ui/views/look/Skin.h"
#include "ui/views/look/SkinFont.h"
#include "ui/views/params/Heard.h"

namespace vyra::corvessa
{

namespace
{
// Colour::withAlpha is overloaded for a byte and a float, so a plain int would be ambiguous; the
// cast here lets callers write 0 to 255 directly.
juce::Colour withAlpha (juce::Colour c, int alpha) { return c.withAlpha ((juce::uint8) alpha); }

juce::String styleOf (const juce::Component& c)
{
    // Both values are built once, since this runs on button paints. A button without the property
    // counts as "pill", a name the drawing methods don't test for: it takes their final else
    // branches.
    static const juce::Identifier style ("style");
    static const juce::var pill ("pill");
    return c.getProperties().getWithDefault (style, pill).toString();
}

/** The default font at a height, with the look's usual letter spacing. */
juce::Font plainFont (float height, float kerning = 0.06f)
{
    return juce::Font (height, juce::Font::plain).withExtraKerningFactor (kerning);
}

juce::Font monospacedFont (float height, float kerning, bool bold)
{
    return juce::Font (juce::Font::getDefaultMonospacedFontName(), height, bold ? juce::Font::bold : juce::Font::plain)
        .withExtraKerningFactor (kerning);
}

/** Muted text on the raised ground, legible at the ratio the look asks of secondary text. */
juce::Colour mutedInk (const SkinPalette& pal)
{
    // The ratio is measured against colour 1, although the text may be painted on another of the
    // skin's grounds.
    return ensureContrast (pal.colour (7), pal.colour (1), 5.0f);
}

/** Disabled text: the muted ink pulled towards the raised ground, kept at a ratio of 3. */
juce::Colour disabledInk (const SkinPalette& pal)
{
    const auto ink = pal.colour (7).withAlpha (1.0f).interpolatedWith (pal.colour (1), 0.35f);
    return contrastRatio (ink, pal.colour (1)) < 3.0f ? ensureContrast (ink, pal.colour (1), 3.0f) : ink;
}
} // namespace

//==============================================================================
LookAndFeel::LookAndFeel()
{
    const auto file = assets::interfaceFont();
    uiTypeface = juce::Typeface::createSystemTypefaceFor (file.data, file.size);
    // A null typeface means the font data could not be loaded; the framework's default sans-serif
    // then stays in use.
    if (uiTypeface != nullptr)
        setDefaultSansSerifTypeface (uiTypeface);
    applySkinColours();
}

LookAndFeel::~LookAndFeel()
{
    uiTypeface = nullptr;
}

void LookAndFeel::applySkinColours()
{
    const auto& pal = currentPalette();
    // setColour stores values, not links to the palette. The highlighted menu row swaps the normal
    // pair: colour 8 at 85 percent becomes the ground and colour 3 the text.
    const std::pair<int, juce::Colour> table[] = {
        { juce::ResizableWindow::backgroundColourId, pal.colour (0) },
        { juce::PopupMenu::backgroundColourId, pal.colour (3) },
        { juce::PopupMenu::textColourId, pal.colour (8) },
        { juce::PopupMenu::headerTextColourId, pal.colour (7) },
        { juce::PopupMenu::highlightedBackgroundColourId, withAlpha (pal.colour (8), 0xd9) },
        { juce::PopupMenu::highlightedTextColourId, pal.colour (3) },
        { juce::TooltipWindow::backgroundColourId, pal.colour (3) },
        { juce::TooltipWindow::textColourId, pal.colour (8) },
        { juce::AlertWindow::backgroundColourId, pal.colour (1) },
        { juce::AlertWindow::textColourId, pal.colour (8) },
        { juce::TextEditor::backgroundColourId, pal.colour (3) },
        { juce::TextEditor::textColourId, pal.colour (8) },
        { juce::TextEditor::outlineColourId, pal.colour (6) },
        { juce::TextEditor::focusedOutlineColourId, pal.colour (8) },
        { juce::TextButton::buttonColourId, pal.colour (4) },
        { juce::TextButton::textColourOffId, pal.colour (8) },
        { juce::BubbleComponent::backgroundColourId, pal.colour (3) },
        { juce::BubbleComponent::outlineColourId, pal.colour (2) },
        // Lists (HISTORY, the menus' long runs) scroll with a thumb in the skin's quiet ink,
        // not the framework's blue.
        { juce::ScrollBar::thumbColourId, withAlpha (pal.colour (6), 0xc0) },
        { juce::ScrollBar::trackColourId, juce::Colours::transparentBlack },
    };
    // Setting an id again replaces its earlier colour, so running this repeatedly is harmless.
    for (const auto& [id, colour] : table)
        setColour (id, colour);
}

//==============================================================================
void drawPanelFrame (juce::Graphics& g, juce::Rectangle<float> r, bool highlighted)
{
    const auto& pal = currentPalette();
    // Hard frames keep their fill under the mouse and only strengthen the light line below, from
    // about 10 to 25 percent white. Soft frames change both fill and outline.
    if (pal.hardFrames)
    {
        g.setColour (pal.colour (3));
        g.fillRoundedRectangle (r, 2.0f);
        g.setColour (juce::Colours::black);
        g.drawRoundedRectangle (r, 2.0f, 1.2f);
        g.setColour (withAlpha (juce::Colours::white, highlighted ? 0x40 : 0x1a));
        // The line lies half a pixel below the rectangle's lower edge and stops 2 short of each
        // side, matching the corner radius.
        g.drawLine (r.getX() + 2.0f, r.getBottom() + 0.5f, r.getRight() - 2.0f, r.getBottom() + 0.5f, 0.8f);
        return;
    }

    g.setColour (highlighted ? pal.colour (4).brighter (0.06f) : pal.colour (3));
    g.fillRoundedRectangle (r, 3.0f);
    g.setColour (highlighted ? withAlpha (pal.colour (8), 0x73) : pal.colour (2));
    g.drawRoundedRectangle (r, 3.0f, 1.0f);
}

juce::TextLayout makeTooltipLayout (const juce::String& text, float maxWidth)
{
    juce::AttributedString s;
    s.setJustification (juce::Justification::topLeft);
    s.setWordWrap (juce::AttributedString::byWord);
    // The text colour is fixed in the layout at this point, so a layout kept across a skin change
    // would show the old ink.
    s.append (text, plainFont (14.0f), currentPalette().colour (8));
    juce::TextLayout layout;
    layout.createLayout (s, maxWidth);
    return layout;
}

//==============================================================================
void LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                        bool highlighted, bool down)
{
    const auto& pal = currentPalette();
    const auto style = styleOf (button);
    // Two different states are in play: the lit and outlined flags come from switchLook, while the
    // raw toggle state is used only for tabs.
    const auto look = ui::switchLook (button);
    const bool heard = look.lit;
    const bool on = button.getToggleState();
    const float width = (float) button.getWidth(), height = (float) button.getHeight();
    const float w1 = std::max (0.0f, width - 1.0f), h1 = std::max (0.0f, height - 1.0f);

    if (style == "tab")
    {
        if (on)
        {
            g.setColour (pal.colour (8));
            // The underline is 20 wide and centred: a tab 81 wide has w1 = 80, so it runs from
            // 30.5 to 50.5.
            g.fillRect (0.5f + w1 / 2.0f - 10.0f, 0.5f + h1 - 2.0f, 20.0f, 2.0f);
        }
        return;
    }
    // Preset buttons have no background at all; their text carries the whole look.
    if (style == "preset")
        return;
    if (style == "icon")
    {
        if (highlighted || down)
        {
            g.setColour (withAlpha (pal.colour (8), 0x14));
            g.fillRect (0.5f, 0.5f, w1, h1);
        }
        return;
    }

    // The three dotted styles show a small lamp in the soft skins and get a text indent in
    // drawButtonText; a style added here needs adding there too.
    const bool dotted = style == "roll" || style == "player" || style == "light";
    const auto accent = style == "light" ? pal.colour (10) : dotted ? pal.colour (9)
                                                                    : pal.colour (8);
    // The "light" style already uses colour 10 as its accent, so its outline switches to colour 8
    // to stay distinguishable.
    const auto difference = style == "light" ? pal.colour (8) : pal.colour (10);

    // This branch paints the whole key and returns, so the code after it only ever meets soft
    // frames.
    if (pal.hardFrames)
    {
        const float w2 = std::max (0.0f, width - 2.0f), h2 = std::max (0.0f, height - 2.0f);
        const juce::Rectangle<float> body (1.0f, 1.0f, w2, h2);

        g.setColour (withAlpha (juce::Colours::black, 0x80));
        // The shadow has the body's size but sits 1.2 lower, and it is painted first so that only
        // its lower rim remains visible.
        g.fillRoundedRectangle (1.0f, 2.2f, w2, h2, 3.0f);

        // A pressed key loses the brightened top of its gradient, which makes it look flatter.
        const auto top = down ? pal.colour (4) : pal.colour (4).brighter (0.15f);
        g.setGradientFill (juce::ColourGradient (top, 0.0f, 1.0f, pal.colour (4).darker (0.35f), 0.0f, 1.0f + h2, false));
        g.fillRoundedRectangle (body, 3.0f);

        g.setColour (withAlpha (juce::Colours::white, highlighted ? 0x33 : 0x14));
        g.drawRoundedRectangle (body, 3.0f, 0.8f);

        // The lamp's centre is 8 from the left and its glow spans 2.5 to 13.5. Every button
        // reaching this branch gets a lamp, so drawButtonText indents the text of all of them by
        // 10 under hard frames.
        const juce::Point<float> lamp (8.0f, 1.0f + h2 / 2.0f);
        if (heard)
        {
            g.setColour (withAlpha (pal.colour (9), 0x59));
            g.fillEllipse (lamp.x - 5.5f, lamp.y - 5.5f, 11.0f, 11.0f);
            g.setColour (pal.colour (9));
        }
        else
        {
            g.setColour (juce::Colour (0xff3a1612));
        }
        g.fillEllipse (lamp.x - 2.5f, lamp.y - 2.5f, 5.0f, 5.0f);

        // The outline comes last so that neither body nor lamp covers it.
        if (look.outlined)
        {
            g.setColour (difference);
            g.drawRoundedRectangle (1.5f, 1.5f, std::max (0.0f, w2 - 1.0f), std::max (0.0f, h2 - 1.0f), 3.0f, 1.2f);
        }
        return;
    }

    // The half-pixel inset puts a stroke one pixel wide exactly on the outermost pixel row instead
    // of spreading it over two.
    const juce::Rectangle<float> box (0.5f, 0.5f, w1, h1);
    if (heard)
    {
        g.setColour (withAlpha (accent, 0xd9));
        g.fillRoundedRectangle (box, 3.0f);
    }
    else
    {
        drawPanelFrame (g, box, highlighted);
    }

    if (dotted)
    {
        // On a lit button the fill is the accent itself, so the dot takes colour 3 to remain
        // visible.
        g.setColour (heard ? pal.colour (3) : withAlpha (accent, 0x73));
        g.fillEllipse (4.5f, 0.5f + h1 / 2.0f - 2.0f, 4.0f, 4.0f);
    }

    if (look.outlined)
    {
        g.setColour (difference);
        g.drawRoundedRectangle (1.0f, 1.0f, std::max (0.0f, w1 - 1.0f), std::max (0.0f, h1 - 1.0f), 3.0f, 1.4f);
    }
}

void LookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool)
{
    const auto& pal = currentPalette();
    const auto style = styleOf (button);
    // The lit state matters only for the last case below, where the text sits on the accent fill
    // and needs colour 3, the same as the dot.
    const bool heard = ui::heardOn (button);
    const bool on = button.getToggleState();
    const bool hard = pal.hardFrames;

    juce::Colour ink;
    if (style == "tab")
        ink = on ? pal.colour (8) : highlighted ? withAlpha (pal.colour (8), 0xcc)
                                                : mutedInk (pal);
    else if (style == "icon")
        ink = highlighted ? pal.colour (8) : mutedInk (pal);
    else if (style == "preset")
        ink = hard ? pal.colour (9) : highlighted ? pal.colour (8)
                                                  : withAlpha (pal.colour (8), 0xe6);
    else if (hard)
        ink = highlighted ? pal.colour (8) : withAlpha (pal.colour (8), 0xe0);
    else
        ink = heard ? pal.colour (3) : highlighted ? pal.colour (8)
                                                   : mutedInk (pal);

    // This comes after the choice by style, so a disabled button of any style ends up with the
    // same ink.
    if (! button.isEnabled())
        ink = disabledInk (pal);

    // The indent keeps the centred text clear of the lamp or dot. In a button 60 wide an indent of
    // 10 leaves 50, which moves the text's centre from 30 to 35.
    int indent = 0;
    if (style == "roll" || style == "player" || style == "light")
        indent = hard ? 10 : 6;
    else if (style != "tab" && style != "preset" && style != "icon" && hard)
        indent = 10;
    // In a button narrower than the indent this keeps the remaining text width at 0 rather than
    // negative.
    indent = std::min (indent, button.getWidth());

    juce::Font font;
    if (style == "tab")
        font = skinFont (pal.ownTypeface ? 11.0f : 14.0f);
    else if (style == "preset")
        font = hard ? monospacedFont (16.0f, 0.04f, true) : plainFont (15.5f);
    else if (style == "icon")
        font = plainFont (16.0f);
    else
        font = plainFont (14.0f);

    g.setFont (font);
    g.setColour (ink);
    // The text stays on one line and may be squeezed to three quarters of its width before it is
    // shortened.
    g.drawFittedText (button.getButtonText(), indent, 0, button.getWidth() - indent, button.getHeight(),
                      juce::Justification::centred, 1, 0.75f);
}

//==============================================================================
void LookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const auto& pal = currentPalette();
    g.fillAll (pal.colour (3));
    g.setColour (withAlpha (pal.colour (8), 0x4c));
    g.drawRect (0, 0, width, height, 1);
}

juce::Font LookAndFeel::getPopupMenuFont()
{
    return plainFont (15.0f);
}

int LookAndFeel::getPopupMenuBorderSize()
{
    return 4;
}

//==============================================================================
void LookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    const auto& pal = currentPalette();
    const float w1 = std::max (0.0f, (float) width - 1.0f), h1 = std::max (0.0f, (float) height - 1.0f);

    // Passing true counts the child components as well: the box's label covers most of it and
    // would otherwise end the highlight.
    drawPanelFrame (g, { 0.5f, 0.5f, w1, h1 }, box.isMouseOver (true));

    if (ui::choiceDiffers (box))
    {
        g.setColour (pal.colour (10));
        g.drawRoundedRectangle (1.0f, 1.0f, std::max (0.0f, w1 - 1.0f), std::max (0.0f, h1 - 1.0f), 3.0f, 1.2f);
    }

    // In a box 100 wide the arrow is centred at 90.5. positionComboBoxText ends the label at 88,
    // so moving one calls for checking the other.
    const float cx = w1 + 0.5f - 9.0f, cy = h1 / 2.0f + 0.5f;
    juce::Path arrow;
    arrow.addTriangle (cx - 3.0f, cy - 1.5f, cx + 3.0f, cy - 1.5f, cx, cy + 2.0f);
    g.setColour (box.isEnabled() ? withAlpha (pal.colour (8), 0x99) : withAlpha (pal.colour (7), 0x66));
    g.fillPath (arrow);
}

juce::Font LookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return plainFont (14.0f);
}

void LookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    const auto& pal = currentPalette();
    label.setBounds (4, 0, box.getWidth() - 16, box.getHeight());
    // Asking the box's own look for the font, rather than calling getComboBoxFont here directly,
    // respects a different look set on that box.
    label.setFont (box.getLookAndFeel().getComboBoxFont (box));
    label.setColour (juce::Label::textColourId, pal.hardFrames ? pal.colour (9) : pal.colour (8));
    if (label.getJustificationType() != juce::Justification::centredLeft)
    {
        label.setJustificationType (juce::Justification::centredLeft);
        label.repaint();
    }
}

//==============================================================================
juce::Rectangle<int> LookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                    juce::Rectangle<int> parentArea)
{
    const auto layout = makeTooltipLayout (tipText, 300.0f);
    // Rounding up is needed: drawTooltip lays the text out again at this width, and a narrower one
    // could wrap a word onto an extra line.
    const int tw = (int) std::ceil (layout.getWidth());
    const int th = (int) std::ceil (layout.getHeight());

    // The tip opens towards the larger free side. Right of the centre its right edge ends 12
    // before the pointer, as the box is tw + 22 wide; otherwise it starts 16 after it. Vertically
    // the gaps are 8 above or 20 below.
    const int x = screenPos.x > parentArea.getCentreX() ? screenPos.x - 34 - tw : screenPos.x + 16;
    const int y = screenPos.y > parentArea.getCentreY() ? screenPos.y - 24 - th : screenPos.y + 20;

    // The added 22 and 16 are margins of 11 and 8 on each side, which drawTooltip takes off again;
    // the two must change together.
    return juce::Rectangle<int> (x, y, tw + 22, th + 16).constrainedWithin (parentArea);
}

void LookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto& pal = currentPalette();
    g.setColour (pal.colour (3));
    g.fillRect (0, 0, width, height);
    g.setColour (withAlpha (pal.colour (8), 0x66));
    g.drawRect (0, 0, width, height, 1);
    // The bar on the left is 3 wide, and the text starts at 11, well clear of it.
    g.fillRect (0, 0, 3, height);

    // The size may have been cut down to fit the parent area, so the inner sizes are kept from
    // going below 0.
    const float innerW = std::max (0.0f, (float) width - 22.0f);
    makeTooltipLayout (text, innerW).draw (g, { 11.0f, 8.0f, innerW, std::max (0.0f, (float) height - 16.0f) });
}

} // namespace vyra::corvessa
