/*
 * Lays the credits out when the size changes and afterwards only moves and fades the finished
 * glyphs. resized() runs build() at falling base sizes until the content fits, centres a short
 * layout and sets the glyphs; paint() then shifts them by the scroll and fades them by elapsed
 * time. showOver() restarts that clock and timerCallback() advances it. Within build(),
 * addCreditLine() and flushNameRow() append to one item list and push down a shared y, so entries
 * must be handled in table order. Closing goes through onClose, which may end in hide().
 */
#include "ui/views/thanks/Page.h"

#include <algorithm>
#include <cmath>

namespace vyra::thanks
{

namespace
{
constexpr float footerSpace = 30.0f; // the strip below the content that the footer keeps
constexpr float nameGap = 30.0f;     // between two names of a row, at base size 17

juce::Colour baseColour (Page::Style style)
{
    switch (style)
    {
        case Page::Style::bright: return juce::Colour (0xffdcd8cc);
        case Page::Style::mid: return juce::Colour (0xff8a877e);
        case Page::Style::dim: return juce::Colour (0xff56544e);
        case Page::Style::name: break;
    }
    return juce::Colour (0xffdcd8cc);
}

juce::Font font (float height, float kerning)
{
    return juce::Font (height).withExtraKerningFactor (kerning);
}

/** The width of the text's glyphs set on one line. */
float glyphWidth (const juce::Font& f, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (f, text, 0.0f, 0.0f);
    // The count of -1 takes in the glyphs up to the end, and the last argument counts white space
    // too.
    return glyphs.getBoundingBox (0, -1, true).getWidth();
}
} // namespace

Page::Page (const std::vector<Credit>& table)
    : credits (table)
{
    // Without this the focus grab in showOver() would fail and keyPressed() would get no keys.
    setWantsKeyboardFocus (true);
}

Page::~Page() = default;

//==============================================================================
void Page::showOver (juce::Component& over)
{
    // Added hidden, so nothing shows before the bounds are set below. Opening again over the same
    // parent skips this.
    if (getParentComponent() != &over)
        over.addChildComponent (this);
    // A callback the owner has set is kept; only an empty one gets the default.
    if (onClose == nullptr)
        onClose = [this] { hide(); };

    // This reaches resized() only if the size changed. At the same size the earlier layout is used
    // again, and paint() remakes the images that hide() dropped.
    setBounds (over.getLocalBounds());
    setVisible (true);
    scroll = 0.0f;
    elapsed = 0.0f;
    startTimer (33);
    toFront (true);
    grabKeyboardFocus();
}

void Page::hide()
{
    stopTimer();
    setVisible (false);
    backdrop = {}; // the page keeps no images while it is closed
    glow = {};
}

void Page::paintBackdropImages()
{
    const int w = getWidth(), h = getHeight();
    // The image needs no clearing, because the opaque gradient fills all of it.
    backdrop = juce::Image (juce::Image::RGB, w, h, false);
    {
        juce::Graphics ground (backdrop);
        ground.setGradientFill (juce::ColourGradient (juce::Colour (0xff161615), 0.0f, 0.0f, juce::Colour (0xff0c0c0b),
                                                      0.0f, (float) h, false));
        ground.fillAll();
    }

    // At a width of 1000 the radius is 550 and the image 1100 pixels square. The floor of 1 keeps
    // the image valid on a very narrow page.
    const int radius = std::max (1, juce::roundToInt (0.55f * (float) w));
    glow = juce::Image (juce::Image::ARGB, 2 * radius, 2 * radius, true);
    {
        juce::Graphics disc (glow);
        const juce::Point<float> centre ((float) radius, (float) radius);
        // Both ends share one colour and differ only in alpha, 0x12 to 0, so the disc fades out at
        // its rim without a tint.
        disc.setGradientFill (juce::ColourGradient (juce::Colour (0x12fff4dc), centre, juce::Colour (0x00fff4dc),
                                                    centre.translated ((float) radius, 0.0f), true));
        disc.fillAll();
    }
}

void Page::close()
{
    // Stopped before the callback, so the ticks end even if the owner's onClose does not hide the
    // page.
    stopTimer();
    if (onClose != nullptr)
        onClose();
}

void Page::timerCallback()
{
    const int interval = getTimerInterval();
    // Counts nominal intervals, not measured time, so late ticks slow the fade instead of making
    // it jump.
    elapsed += (float) interval / 1000.0f;
    // The interval test lets the switch to 66 ms happen once per opening; from then on the timer
    // is not restarted at each tick.
    if (elapsed > 3.0f && interval < 60)
        startTimer (66);
    repaint();
}

//==============================================================================
float Page::maxScroll() const noexcept
{
    // Content of 900 in a page 700 high scrolls by 900 - 670 = 230; content that fits gives 0.
    return std::max (0.0f, contentHeight - ((float) getHeight() - footerSpace));
}

void Page::setScroll (float newScroll)
{
    scroll = juce::jlimit (0.0f, maxScroll(), newScroll);
    repaint();
}

juce::String Page::footerText() const
{
    return contentHeight > (float) getHeight() - footerSpace ? "SCROLL = MOVE   CLICK OR ESC = CLOSE"
                                                             : "CLICK OR ESC = CLOSE";
}

bool Page::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Returning false leaves these combinations to the parent components.
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
        return false;

    const int code = key.getKeyCode();
    if (code == juce::KeyPress::escapeKey || code == juce::KeyPress::returnKey || code == juce::KeyPress::spaceKey)
    {
        close();
        return true;
    }

    float step = 0.0f;
    if (code == juce::KeyPress::downKey)
        step = 120.0f;
    else if (code == juce::KeyPress::upKey)
        step = -120.0f;
    else if (code == juce::KeyPress::pageDownKey)
        step = 500.0f;
    else if (code == juce::KeyPress::pageUpKey)
        step = -500.0f;
    else
        return false;

    // The key counts as used even when the content is already at its end and the clamp leaves it
    // where it was.
    setScroll (scroll + step);
    return true;
}

void Page::mouseUp (const juce::MouseEvent&)
{
    close();
}

void Page::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // A positive deltaY is a turn upwards, which moves towards the top: 0.25 takes 40 pixels off
    // the scroll.
    setScroll (scroll - wheel.deltaY * 160.0f);
}

void Page::mouseMove (const juce::MouseEvent& e)
{
    int found = -1;
    for (int i = (int) items.size(); --i >= 0;)
    {
        const auto& item = items[(size_t) i];
        // Items are kept in content coordinates, so the scroll is taken off before comparing with
        // the pointer. Lines that are not names never highlight.
        if (item.style == Style::name
            && juce::Rectangle<float> (item.x, item.y - scroll, item.width, item.height).contains (e.position))
        {
            found = i;
            break;
        }
    }

    // Repaints only when the highlight passes to another item, not on each pointer move.
    if (found != hoveredItem)
    {
        hoveredItem = found;
        repaint();
    }
}

void Page::mouseExit (const juce::MouseEvent&)
{
    if (hoveredItem >= 0)
    {
        hoveredItem = -1;
        repaint();
    }
}

//==============================================================================
void Page::addCreditLine (const juce::String& text, const juce::Font& f, float lineHeight, Style style, float widthLimit)
{
    // A limit of 0, or one wider than the column, means the full column: on a page 600 wide the
    // column is 520, so a limit of 600 gives 520.
    const float width = (widthLimit > 0.0f && widthLimit <= maxWidth) ? widthLimit : maxWidth;

    CreditItem item;
    item.text = text;
    item.font = f;
    item.x = ((float) getWidth() - width) / 2.0f;
    item.y = y;
    item.width = width;
    item.height = lineHeight;
    item.style = style;
    item.order = nextOrder++;
    items.push_back (std::move (item));
    y += lineHeight;
}

void Page::flushNameRow()
{
    // build() flushes before each entry that is not a name, so two such entries in a row arrive
    // here with nothing pending.
    if (row.empty())
        return;

    float sum = 0.0f;
    for (const auto& name : row)
        sum += name.width;

    const float gap = nameGap * k;
    // Centres the names together with the gaps between them. Three names of 100 at k = 1 take 360,
    // so in a column of 1100 the row starts 370 from its left edge. A single name wider than the
    // column overhangs both sides equally.
    float x = rowLeft + (maxWidth - (sum + gap * (float) (row.size() - 1))) / 2.0f;
    const float height = 1.75f * rowFont;

    for (auto& name : row)
    {
        CreditItem item;
        item.text = std::move (name.text);
        item.font = font (rowFont, 0.1f);
        // Two pixels of room on each side for fitting the text and for the pointer; x advances by
        // the bare width, so the spacing is unaffected.
        item.x = x - 2.0f;
        item.y = y;
        item.width = name.width + 4.0f;
        item.height = height;
        item.style = Style::name;
        item.order = nextOrder++;
        items.push_back (std::move (item));
        x += name.width + gap;
    }

    y += height;
    row.clear();
    rowWidth = 0.0f;
}

// Can run many times for one resize, so it first resets all layout state. Names and gaps scale
// with g, but several lines have fixed font sizes and do not shrink.
void Page::build (float g)
{
    const float w = (float) getWidth();
    items.clear();
    row.clear();
    rowWidth = 0.0f;
    nextOrder = 0.0f;
    k = g / 17.0f;
    rowFont = g;
    maxWidth = std::min (1100.0f, w - 80.0f);
    rowLeft = (w - maxWidth) / 2.0f;
    y = 34.0f * k;

    addCreditLine ("THANK YOU", font (12.0f, 0.5f), 18.0f, Style::dim, 0.0f);
    addCreditLine (productName + " exists because of these people.", font (11.5f, 0.05f), 18.0f, Style::mid, 0.0f);
    y += 22.0f * k;

    const auto nameFont = font (g, 0.1f);
    const float gap = nameGap * k;

    for (const auto& entry : credits)
    {
        if (entry.kind == Credit::name)
        {
            auto text = juce::String::fromUTF8 (entry.text).toUpperCase();
            const float width = glyphWidth (nameFont, text);
            // The test for an empty row lets a name wider than the column have a row of its own.
            // At k = 1, a row of 1000 plus gap 30 plus a name of 80 makes 1110, over 1100, so the
            // name starts the next row.
            if (! row.empty() && rowWidth + gap + width > maxWidth)
                flushNameRow();
            // The row is checked again because the flush may just have emptied it, and a first
            // name has no gap before it.
            rowWidth += (row.empty() ? 0.0f : gap) + width;
            row.push_back ({ std::move (text), width });
            continue;
        }

        flushNameRow();
        const auto text = juce::String::fromUTF8 (entry.text);
        const auto second = juce::String::fromUTF8 (entry.second);

        switch (entry.kind)
        {
            case Credit::featured:
                addCreditLine (text.toUpperCase(), font (2.1f * g, 0.22f), 2.6f * g, Style::bright, 0.0f);
                // Up to 90 characters get the height of one line; from 91 on the item is 38 high,
                // room for a second line.
                addCreditLine (second, font (13.0f, 0.0f), second.length() < 91 ? 20.0f : 38.0f, Style::mid, 600.0f);
                break;
            case Credit::heading:
                y += 18.0f * k;
                addCreditLine (text, font (10.5f, 0.6f), 20.0f, Style::dim, 0.0f);
                y += 8.0f * k;
                break;
            case Credit::closing:
                y += 34.0f * k;
                addCreditLine (text.toUpperCase(), font (1.15f * g, 0.16f), 1.9f * g, Style::bright, 0.0f);
                addCreditLine (second, font (13.0f, 0.0f), 20.0f, Style::mid, 600.0f);
                break;
            case Credit::name:
                break;
        }
    }

    // Places the last names when the table ends with a name entry.
    flushNameRow();
    contentHeight = y + 24.0f * k;
}

void Page::resized()
{
    // A page without area keeps its previous layout.
    if (getWidth() < 1 || getHeight() < 1)
        return;

    const float available = (float) getHeight() - footerSpace;

    // The largest base size of 17, 16.5, ... 11 whose layout fits; 11 when none does.
    float g = 17.0f;
    build (g);
    // Steps of 0.5 are exact in float, so the loop ends at exactly 11, after at most 13 layouts in
    // all.
    while (contentHeight > available && g > 11.0f)
    {
        g -= 0.5f;
        build (g);
    }
    baseSize = g;

    // With 670 available and content of 600, everything moves down 35. contentHeight stays as it
    // was, so maxScroll() remains 0.
    if (contentHeight < available)
        for (auto& item : items)
            item.y += (available - contentHeight) / 2.0f;

    // The texts are set once here: each into its rectangle rounded to whole pixels, top at 0,
    // so a repaint only moves them to where the scroll puts them.
    for (auto& item : items)
    {
        // The one-line width, which can differ from the item's box; paint() places the rules
        // beside headings by it.
        item.textWidth = glyphWidth (item.font, item.text);
        item.glyphs.clear();
        item.glyphs.addFittedText (item.font, item.text, (float) juce::roundToInt (item.x), 0.0f,
                                   (float) juce::roundToInt (item.width), (float) juce::roundToInt (item.height),
                                   juce::Justification::centred, 3, 0.9f);
    }

    // The backdrop is painted anew for the new size at the next paint.
    backdrop = {};
    glow = {};

    const float h = (float) getHeight();
    footer.clear();
    // Must follow build(), since footerText() depends on contentHeight. The glyphs are in page
    // coordinates, so the footer stays put while the content scrolls.
    footer.addCurtailedLineOfText (font (10.0f, 0.0f), footerText(), 0.0f, 0.0f, (float) getWidth(), true);
    footer.justifyGlyphs (0, footer.getNumGlyphs(), 0.0f, h - 24.0f, (float) getWidth(), 16.0f, juce::Justification::centred);

    // A larger page or a smaller layout can lower the limit below the old scroll.
    scroll = juce::jlimit (0.0f, maxScroll(), scroll);
}

//==============================================================================
void Page::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    // The glow swings between 0.08 and 0.92 of the width, taking about 90 seconds there and back.
    const float glowX = (0.5f + 0.42f * std::sin (0.07f * elapsed)) * w;

    if (! backdrop.isValid() || backdrop.getWidth() != getWidth() || backdrop.getHeight() != getHeight())
        paintBackdropImages();
    g.drawImageAt (backdrop, 0, 0);
    g.drawImageAt (glow, juce::roundToInt (glowX) - glow.getWidth() / 2, juce::roundToInt (0.35f * h) - glow.getHeight() / 2);

    // Grooves at the quarters of the width: a dark pixel column with a faint light one to its
    // right.
    for (int i = 1; i <= 3; ++i)
    {
        const int x = juce::roundToInt ((float) i * w / 4.0f);
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x59));
        g.fillRect (x, 0, 1, getHeight());
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x06));
        g.fillRect (x + 1, 0, 1, getHeight());
    }

    for (int i = 0; i < (int) items.size(); ++i)
    {
        const auto& item = items[(size_t) i];
        const float top = item.y - scroll;
        if (top + item.height < 0.0f || top > h)
            continue;

        // Item 0 starts at 0.25 s and is full at 0.85 s; item 10 starts at 0.43 s and is full at
        // 1.03 s.
        const float fade = juce::jlimit (0.0f, 1.0f, (elapsed - 0.25f - 0.018f * item.order) / 0.6f);
        if (fade <= 0.0f)
            continue;

        float brightness = 1.25f;
        if (i != hoveredItem)
        {
            // An item under the glow gets 1.06 times its brightness, falling to 0.86 at half a
            // page width away or more. The hovered item gets 1.25 wherever the glow is.
            const float d = std::abs (item.x + item.width / 2.0f - glowX) / (0.5f * w);
            brightness = 0.86f + 0.2f * (1.0f - std::min (1.0f, d));
        }
        const auto base = baseColour (item.style);
        const auto ink = base.withBrightness (std::min (1.0f, base.getBrightness() * brightness));

        // Whole pixels keep the text sharp while scrolling. The dark copy above and the light one
        // below go first, so the ink lies over both and looks engraved.
        const float rowTop = (float) juce::roundToInt (top);
        g.setColour (juce::Colours::black.withAlpha (0.75f * fade));
        item.glyphs.draw (g, juce::AffineTransform::translation (0.0f, rowTop - 1.0f));
        g.setColour (juce::Colours::white.withAlpha (0.05f * fade));
        item.glyphs.draw (g, juce::AffineTransform::translation (0.0f, rowTop + 1.0f));
        g.setColour (ink.withAlpha (fade));
        item.glyphs.draw (g, juce::AffineTransform::translation (0.0f, rowTop));

        if (item.style == Style::dim)
        {
            const float centre = item.x + item.width / 2.0f, middle = top + item.height / 2.0f;
            g.setColour (juce::Colour (0xff56544e).withAlpha (0.6f * fade));
            // Each rule is 56 wide and ends 18 from the text, hence 18 + 56 = 74 on the left.
            g.fillRect (juce::Rectangle<float> (centre - item.textWidth / 2.0f - 74.0f, middle, 56.0f, 1.0f));
            g.fillRect (juce::Rectangle<float> (centre + item.textWidth / 2.0f + 18.0f, middle, 56.0f, 1.0f));
        }
    }

    // The footer appears from 1.5 s and stops at 0.8 alpha, reached at 2.3 s.
    g.setColour (juce::Colour (0x0056544e).withAlpha (juce::jlimit (0.0f, 0.8f, elapsed - 1.5f)));
    footer.draw (g);
}

} // namespace vyra::thanks
