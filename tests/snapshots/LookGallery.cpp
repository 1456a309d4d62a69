/*
 * Shows the current skin's controls in many states on one 900 x 830 component. Sliders, boxes and
 * icon keys are real children, set up once in the constructor; key states, chips, a menu, a
 * tooltip and font samples are drawn by paint, partly through direct calls to the look-and-feel.
 * Both halves share one hand-made layout of fixed coordinates, so moving or enlarging a block
 * means checking its neighbours in the other half. Children that should look disabled sit in a
 * disabled holder that spans the gallery.
 */
#include "LookGallery.h"

#include "ui/views/look/LookAndFeel.h"
#include "ui/views/look/Skin.h"
#include "ui/views/look/SkinChip.h"
#include "ui/views/look/SkinFont.h"

namespace vyra::snapshots
{

using namespace corvessa;

namespace
{
const char* skinName (int skin)
{
    switch (skin)
    {
        case VYRA: return "VYRA";
        case NOCHE: return "NOCHE";
        case ACERO: return "ACERO";
        case ROJO: return "ROJO";
        default: return "?";
    }
}

// The vector owns the slider, since a JUCE parent does not own its children. The returned pointer
// stays valid when the vector grows, because only the unique_ptr moves.
juce::Slider* makeSlider (std::vector<std::unique_ptr<juce::Slider>>& into, juce::Component& parent,
                          juce::Slider::SliderStyle style, juce::Rectangle<int> bounds, double min, double max,
                          double value)
{
    auto slider = std::make_unique<juce::Slider> (style, juce::Slider::NoTextBox);
    // The range comes before the value, as a slider clamps a new value to the range it has at that
    // moment.
    slider->setRange (min, max);
    slider->setValue (value, juce::dontSendNotification);
    slider->setBounds (bounds);
    parent.addAndMakeVisible (*slider);
    into.push_back (std::move (slider));
    return into.back().get();
}
} // namespace

LookGallery::LookGallery()
{
    // The size has to be set first: the holder copies these bounds below, and an empty holder
    // would clip away its children.
    setSize (900, 830);
    addAndMakeVisible (disabledHolder);
    // A component counts as disabled when its parent is, so everything placed in here draws
    // disabled without a flag of its own.
    disabledHolder.setEnabled (false);
    // Same origin and size as the gallery, so children of either parent use the same coordinates.
    disabledHolder.setBounds (getLocalBounds());
    disabledHolder.setInterceptsMouseClicks (false, false);

    // After label and style come on, highlighted, down, enabled and heard, where heard is 1, 0 or
    // left out. The 21 cells fill three rows of seven; a full fourth row, y 146 to 172, would run
    // into the faders that start at y 150.
    keyCells = {
        { "PILL", "", false },
        { "PILL HOVER", "", false, true },
        { "PILL ON", "pill", true },
        { "HEARD", "pill", true, false, false, true, 1 },
        { "ON, NOT HEARD", "pill", true, false, false, true, 0 },
        { "HEARD, OFF", "pill", false, false, false, true, 1 },
        { "DOWN", "pill", false, false, true },
        { "LIGHT", "light", false, false, false, true, 0 },
        { "LIGHT ON", "light", true, false, false, true, 1 },
        { "LIGHT ON, NOT HEARD", "light", true, false, false, true, 0 },
        { "ROLL", "roll", false },
        { "ROLL HEARD", "roll", true, false, false, true, 1 },
        { "PLAYER ON", "player", true, false, false, true, 0 },
        { "DISABLED", "pill", false, false, false, false },
        { "TAB", "tab", false },
        { "TAB HOVER", "tab", false, true },
        { "TAB ON", "tab", true },
        { "ROMPEHIELOS", "preset", false },
        { "PRESET HOVER", "preset", false, true },
        { "<", "icon", false },
        { ">", "icon", false, true },
    };

    // Knobs: the size thresholds (side 40 / 42 and 44 / 45), accents, bipolar and heard.
    int x = 12;
    // Each knob moves x on by its width plus 14, so the loop ends at x 333; the five 56 px knobs
    // after it stand 70 apart, the last at 613.
    for (int w : { 44, 46, 48, 49, 64 })
    {
        makeSlider (sliders, *this, juce::Slider::RotaryHorizontalVerticalDrag, { x, 196, w, w }, 0.0, 1.0, 0.62);
        x += w + 14;
    }
    auto* bipolar = makeSlider (sliders, *this, juce::Slider::RotaryHorizontalVerticalDrag, { x, 196, 56, 56 }, -1.0, 1.0, 0.4);
    bipolar->getProperties().set ("bipolar", true);
    bipolar->getProperties().set ("heard", 0.35);
    x += 70;
    auto* light = makeSlider (sliders, *this, juce::Slider::RotaryHorizontalVerticalDrag, { x, 196, 56, 56 }, 0.0, 1.0, 0.5);
    light->getProperties().set ("side", "light");
    light->getProperties().set ("heard", 0.8);
    x += 70;
    auto* roll = makeSlider (sliders, *this, juce::Slider::RotaryHorizontalVerticalDrag, { x, 196, 56, 56 }, 0.0, 1.0, 0.75);
    roll->getProperties().set ("side", "roll");
    x += 70;
    // Bipolar on a 0 to 1 range, where the middle is 0.5 and not 0; the heard value lies exactly
    // there.
    auto* centred = makeSlider (sliders, *this, juce::Slider::RotaryHorizontalVerticalDrag, { x, 196, 56, 56 }, 0.0, 1.0, 0.9);
    centred->getProperties().set ("bipolar", true);
    centred->getProperties().set ("heard", 0.5);
    x += 70;
    auto* off = std::make_unique<juce::Slider> (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox).release();
    // Ownership passes to the vector here, and the raw pointer stays usable for the setup below.
    sliders.emplace_back (off);
    off->setRange (0.0, 1.0);
    off->setValue (0.7, juce::dontSendNotification);
    off->setBounds (x, 196, 56, 56);
    disabledHolder.addAndMakeVisible (*off);

    // Faders: vertical with a heard value below the control, horizontal from the middle.
    auto* fader = makeSlider (sliders, *this, juce::Slider::LinearVertical, { 740, 150, 30, 130 }, 0.0, 1.0, 0.8);
    fader->getProperties().set ("heard", 0.45);
    makeSlider (sliders, *this, juce::Slider::LinearVertical, { 780, 150, 30, 130 }, 0.0, 1.0, 0.3);
    makeSlider (sliders, *this, juce::Slider::LinearHorizontal, { 12, 290, 180, 20 }, -1.0, 1.0, 0.45);
    makeSlider (sliders, *this, juce::Slider::LinearHorizontal, { 210, 290, 180, 20 }, 0.0, 1.0, 0.7);

    // Choice boxes: plain, heard (what plays differs), disabled.
    const char* choices[] = { "SINE", "POLY 32", "HALL" };
    // The three boxes start at x 420, 530 and 640. Item ids start at 1, because a ComboBox uses 0
    // for no selection.
    for (int i = 0; i < 3; ++i)
    {
        auto box = std::make_unique<juce::ComboBox>();
        box->addItem (choices[i], 1);
        box->setSelectedId (1, juce::dontSendNotification);
        box->setBounds (420 + i * 110, 288, 100, 24);
        if (i == 1)
            box->getProperties().set ("heard", true);
        (i == 2 ? disabledHolder : *this).addAndMakeVisible (*box);
        boxes.push_back (std::move (box));
    }

    // Icon keys: off, on, and disabled while on; then the sizes 14 x 14 and 20 x 19.
    for (int row = 0; row < 3; ++row)
        for (int icon = 0; icon < 8; ++icon)
        {
            // Rows start at y 470, 498 and 526. Row 2 is on like row 1, but goes into the disabled
            // holder.
            auto key = std::make_unique<ui::IconKey> ("KEY", icon);
            key->setBounds (12 + icon * 34, 470 + row * 28, 28, 22);
            key->setToggleState (row > 0, juce::dontSendNotification);
            (row == 2 ? disabledHolder : *this).addAndMakeVisible (*key);
            iconKeys.push_back (std::move (key));
        }
    // Each entry is width, height and x. These keys and the two skin buttons below stay between
    // the icon grid, which ends at x 278, and the menu at x 420.
    for (auto [w, h, px] : { std::tuple { 14, 14, 300 }, { 20, 19, 324 }, { 28, 22, 354 } })
    {
        auto key = std::make_unique<ui::IconKey> ("UNDO", 1);
        key->setBounds (px, 470, w, h);
        addAndMakeVisible (*key);
        iconKeys.push_back (std::move (key));
    }
    for (int i = 0; i < 2; ++i)
    {
        auto key = std::make_unique<ui::SkinButton>();
        key->setBounds (300 + i * 30, 500, 24, 24);
        key->setToggleState (i == 1, juce::dontSendNotification);
        addAndMakeVisible (*key);
        skinKeys.push_back (std::move (key));
    }
}

// JUCE paints a component before its children, so the background filled here lies under the
// sliders, boxes and icon keys.
void LookGallery::paint (juce::Graphics& g)
{
    const auto& pal = currentPalette();
    g.fillAll (pal.colour (0));

    g.setColour (pal.colour (8));
    g.setFont (skinFont (24.0f));
    g.drawText (juce::String ("SKIN  ") + skinName (currentSkin), 12, 6, 500, 32, juce::Justification::centredLeft);

    paintKeys (g, { 12, 44 });

    // Panel frames beside the faders.
    drawPanelFrame (g, { 830.0f, 150.0f, 56.0f, 40.0f }, false);
    drawPanelFrame (g, { 830.0f, 200.0f, 56.0f, 40.0f }, true);

    paintChips (g, { 12, 330 });
    // The menu's six rows end at y 604 plus two borders, and the font samples start at y 630, so a
    // border of up to 13 px fits.
    paintMenu (g, { 420, 460 });
    paintTooltip (g, { 12, 770 });
    paintFonts (g, { 12, 630 });
}

void LookGallery::paintKeys (juce::Graphics& g, juce::Point<int> origin)
{
    auto& lf = getLookAndFeel();
    const int w = 120, h = 26, columns = 7;
    for (size_t i = 0; i < keyCells.size(); ++i)
    {
        const auto& cell = keyCells[i];
        // One button stands in for every cell, so each turn has to set all of its state again.
        keyPainter.setBounds (0, 0, w, h);
        keyPainter.setButtonText (cell.label);
        keyPainter.setToggleState (cell.on, juce::dontSendNotification);
        keyPainter.setEnabled (cell.enabled);
        auto& props = keyPainter.getProperties();
        // Otherwise a property would carry over: DOWN sets no heard value and would keep the one
        // from the cell before it.
        props.clear();
        if (cell.style.isNotEmpty())
            props.set ("style", cell.style);
        // Three states: a negative value sets no property at all, 0 sets false and 1 sets true.
        if (cell.heard >= 0)
            props.set ("heard", cell.heard == 1);

        juce::Graphics::ScopedSaveState saved (g);
        // Cell 9 lies in column 2 of row 1, so it is moved by (252, 34) and lands at (264, 78).
        g.setOrigin (origin + juce::Point<int> ((int) (i % columns) * (w + 6), (int) (i / columns) * (h + 8)));
        // Hover and press are passed as arguments, so no mouse is needed to show them. The
        // background goes first, or it would cover the text.
        lf.drawButtonBackground (g, keyPainter, {}, cell.highlighted, cell.down);
        lf.drawButtonText (g, keyPainter, cell.highlighted, cell.down);
    }
}

void LookGallery::paintChips (juce::Graphics& g, juce::Point<int> o)
{
    // The escapes are UTF-8 bytes, which juce::String needs wrapped in CharPointer_UTF8. A hex
    // escape runs on through any hex digits after it, so take care when changing the letter that
    // follows one.
    const juce::String titles[] = { juce::CharPointer_UTF8 ("10  ECHO \xc2\xb7 SPACE"), juce::CharPointer_UTF8 ("VAIV\xc3\x89N"), "07" };
    for (int i = 0; i < 3; ++i)
    {
        // Columns start at x 12, 304 and 596; the last ends at 876, inside the gallery's 900.
        const float x = (float) o.x + (float) i * 292.0f;
        drawSkinChip (g, { x, (float) o.y + 8.0f, 280.0f, 52.0f }, titles[i], true);
        drawSkinChip (g, { x, (float) o.y + 72.0f, 280.0f, 52.0f }, titles[i], false);
    }
}

void LookGallery::paintMenu (juce::Graphics& g, juce::Point<int> o)
{
    auto& lf = getLookAndFeel();
    juce::Graphics::ScopedSaveState saved (g);
    g.setOrigin (o);
    const int w = 200, border = lf.getPopupMenuBorderSize();
    const int itemH = 24;
    struct Item
    {
        const char* text;
        bool separator, active, highlighted, ticked, header;
    };
    const Item items[] = {
        { "SKIN", false, true, false, false, true },
        { "ACERO", false, true, false, true, false },
        { "ROJO", false, true, true, false, false },
        { "", true, true, false, false, false },
        { "NOCHE", false, false, false, false, false },
        { "VYRA", false, true, false, false, false },
    };
    // Each row is 24 px high, headers and separators included, so six rows make 144 px plus the
    // two borders.
    const int h = 2 * border + itemH * (int) std::size (items);
    g.reduceClipRegion (0, 0, w, h); // a menu's window is its clip: the background fills it all
    lf.drawPopupMenuBackground (g, w, h);
    int y = border;
    for (const auto& item : items)
    {
        const juce::Rectangle<int> area (border, y, w - 2 * border, itemH);
        if (item.header)
            lf.drawPopupMenuSectionHeader (g, area, item.text);
        else
            lf.drawPopupMenuItem (g, area, item.separator, item.active, item.highlighted, item.ticked, false,
                                  item.text, {}, nullptr, nullptr);
        y += itemH;
    }
}

void LookGallery::paintTooltip (juce::Graphics& g, juce::Point<int> o)
{
    auto& lf = getLookAndFeel();
    const juce::String tip = "HISTORY: every change, newest at the top; click one to go back to it";
    // The area is far larger than the tip, to leave room for its natural size. Only width and
    // height are used; the origin set below decides the place.
    const auto bounds = lf.getTooltipBounds (tip, { 0, 0 }, { 0, 0, 2000, 2000 });
    juce::Graphics::ScopedSaveState saved (g);
    g.setOrigin (o);
    lf.drawTooltip (g, tip, bounds.getWidth(), bounds.getHeight());
}

void LookGallery::paintFonts (juce::Graphics& g, juce::Point<int> o)
{
    const auto& pal = currentPalette();
    int y = o.y;
    for (float size : { 10.5f, 14.0f, 24.0f })
    {
        const auto font = skinFont (size);
        g.setFont (font);
        g.setColour (pal.colour (8));
        g.drawText (juce::String (juce::CharPointer_UTF8 ("VYRA CORVESSA  LA FUNDICI\xc3\x93N  skinFont ")) + juce::String (size)
                        + "  h " + juce::String (font.getHeight(), 2),
                    o.x, y, 870, (int) std::ceil (font.getHeight()) + 4, juce::Justification::centredLeft);
        // The step follows the font's real height, which may differ from the size asked for. A
        // height of 10.5 gives a 15 px text box and moves y by 21, leaving a 6 px gap.
        y += (int) std::ceil (font.getHeight()) + 10;
    }
    // The kerning factor is a share of the font height: 0.06 * 14 adds 0.84 px after each
    // character.
    g.setFont (juce::Font (14.0f).withExtraKerningFactor (0.06f));
    g.setColour (pal.colour (7));
    g.drawText ("Default font 14, kerning 0.06: the quick brown fox jumps over the lazy dog 0123456789",
                o.x, y, 870, 20, juce::Justification::centredLeft);
}

} // namespace vyra::snapshots
