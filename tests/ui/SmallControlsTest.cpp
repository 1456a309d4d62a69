// The small controls: right clicks that never act on learnable controls nor on plain keys (whose
// other buttons and Return still click them), the icon keys' plate and ink, and the skin key.

#include "EditorTestSupport.h"

#include "ui/views/look/IconKey.h"
#include "ui/views/look/Learnable.h"
#include "ui/views/look/NoRightClick.h"
#include "ui/views/look/SkinButton.h"

using namespace vyra::corvessa;
using namespace vyra::corvessa::ui;
using namespace vyra::test;

namespace
{
const auto rightButton = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
const auto leftButton = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);

template <typename Control>
void click (Control& c, juce::ModifierKeys mods)
{
    const juce::Point<float> p (5.0f, 5.0f);
    c.mouseDown (mouseAt (c, p, p, mods));
    c.mouseUp (mouseAt (c, p, p, mods));
}

template <typename Key>
juce::Image paintKey (Key& key, juce::Colour ground, bool highlighted = false, bool down = false)
{
    return paintImage (key.getWidth(), key.getHeight(), ground, [&] (juce::Graphics& g) {
        key.paintButton (g, highlighted, down);
    });
}

/** The bounds of every pixel that differs from `ground`. */
juce::Rectangle<int> inkBounds (const juce::Image& image, juce::Colour ground)
{
    juce::Rectangle<int> bounds;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (channelDistance (image.getPixelAt (x, y), ground) > 8)
                bounds = bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : bounds.getUnion ({ x, y, 1, 1 });
    return bounds;
}
} // namespace

TEST (Learnable, RightButtonNeverMovesASlider)
{
    LookScope scope (ACERO);
    Learnable<juce::Slider> slider;
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setRange (0.0, 1.0);
    slider.setValue (0.5, juce::dontSendNotification);
    slider.setBounds (0, 0, 200, 20);
    slider.setVisible (true);
    int starts = 0;
    slider.onDragStart = [&] { ++starts; };

    const juce::Point<float> down (20.0f, 10.0f), far (180.0f, 10.0f);
    slider.mouseDown (mouseAt (slider, down, down, rightButton));
    slider.mouseDrag (mouseAt (slider, far, down, rightButton));
    slider.mouseUp (mouseAt (slider, far, down, rightButton));
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.5);
    EXPECT_EQ (starts, 0);

    // A left press and drag reach the slider as usual.
    slider.mouseDown (mouseAt (slider, down, down, leftButton));
    slider.mouseDrag (mouseAt (slider, far, down, leftButton));
    slider.mouseUp (mouseAt (slider, far, down, leftButton));
    EXPECT_EQ (starts, 1);
    EXPECT_GT (slider.getValue(), 0.8);
}

TEST (Learnable, RightClickNeverPressesAKey)
{
    auto check = [] (auto& key) {
        key.setClickingTogglesState (true);
        key.setBounds (0, 0, 40, 20);
        key.setVisible (true);
        int clicks = 0;
        key.onClick = [&] { ++clicks; };

        click (key, rightButton);
        EXPECT_FALSE (key.getToggleState());
        EXPECT_EQ (clicks, 0);

        click (key, leftButton);
        EXPECT_TRUE (key.getToggleState());
        EXPECT_EQ (clicks, 1);
    };
    Learnable<juce::TextButton> text ("ON");
    Learnable<IconKey> icon ("RANDOM", 0);
    check (text);
    check (icon);
}

TEST (NoRightClick, OnlyTheRightButtonIsKeptFromAKey)
{
    auto check = [] (auto& key) {
        SCOPED_TRACE (key.getName());
        key.setClickingTogglesState (true);
        key.setBounds (0, 0, 40, 20);
        key.setVisible (true);
        int clicks = 0;
        key.onClick = [&] { ++clicks; };

        // Pressed, dragged and released with the right button: not even shown down.
        const juce::Point<float> p (5.0f, 5.0f);
        key.mouseDown (mouseAt (key, p, p, rightButton));
        key.mouseDrag (mouseAt (key, p, p, rightButton));
        EXPECT_FALSE (key.isDown());
        key.mouseUp (mouseAt (key, p, p, rightButton));
        EXPECT_FALSE (key.getToggleState());
        EXPECT_EQ (clicks, 0);

        click (key, leftButton);
        EXPECT_TRUE (key.getToggleState());
        click (key, juce::ModifierKeys (juce::ModifierKeys::middleButtonModifier));
        EXPECT_EQ (clicks, 2);

        // Return clicks it a message-loop turn later.
        EXPECT_TRUE (static_cast<juce::Component&> (key).keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
        pumpMessages (20);
        EXPECT_EQ (clicks, 3);
    };
    PlainKey text ("LOAD");
    NoRightClick<IconKey> icon ("MIDI", 5);
    NoRightClick<SkinButton> skin;
    check (text);
    check (icon);
    check (skin);
}

TEST (IconKey, PlateAndInkFollowTheKeysState)
{
    for (int skin = 0; skin < 4; ++skin)
    {
        SCOPED_TRACE (skin);
        LookScope scope (skin);
        const auto& pal = skinPalette (skin);
        const auto ground = pal.colour (0);
        IconKey key ("UNDO", 1);
        key.setBounds (0, 0, 28, 20);
        const auto plate = over (ground, pal.colour (9).withAlpha ((juce::uint8) (pal.ownTypeface ? 0x24 : 0x33)));

        // Off: no plate, the icon in muted ink (colour 7), main ink when highlighted.
        auto image = paintKey (key, ground);
        EXPECT_TRUE (colourNear (image.getPixelAt (3, 10), ground));
        EXPECT_TRUE (colourNear (strongestInk (image, ground), pal.colour (7), 40));
        image = paintKey (key, ground, true);
        EXPECT_TRUE (colourNear (strongestInk (image, ground), pal.colour (8), 40));

        // On: the colour-9 plate and the icon in colour 9, highlighted or not.
        key.setToggleState (true, juce::dontSendNotification);
        image = paintKey (key, ground);
        EXPECT_TRUE (colourNear (image.getPixelAt (3, 10), plate));
        const juce::Rectangle<int> iconBox (7, 3, 14, 14);
        EXPECT_TRUE (colourNear (strongestInk (image, plate, iconBox), pal.colour (9), 40));

        // Disabled while on: the plate stays, the icon dims to colour 7 at 0x59.
        key.setEnabled (false);
        image = paintKey (key, ground);
        EXPECT_TRUE (colourNear (image.getPixelAt (3, 10), plate));
        const auto dim = strongestInk (image, plate, iconBox);
        EXPECT_LT (channelDistance (dim, over (plate, pal.colour (7).withAlpha ((juce::uint8) 0x59))), 12);

        // The plate's corner: a 3-pixel rounding in NOCHE, a pill elsewhere.
        key.setEnabled (true);
        image = paintKey (key, ground);
        if (pal.ownTypeface)
            EXPECT_TRUE (colourNear (image.getPixelAt (2, 2), plate));
        else
            EXPECT_TRUE (colourNear (image.getPixelAt (2, 2), ground));

        // Down alone shows the plate too.
        key.setToggleState (false, juce::dontSendNotification);
        image = paintKey (key, ground, false, true);
        EXPECT_TRUE (colourNear (image.getPixelAt (3, 10), plate));
    }
}

TEST (IconKey, IconsSitInACentredBox)
{
    LookScope scope (VYRA);
    const auto ground = skinPalette (VYRA).colour (0);
    // The clock is a 14-pixel circle drawn with a 1.3 line: it fills its box.
    IconKey flush ("HISTORY", 3), centred ("HISTORY", 3);
    flush.setBounds (0, 0, 14, 14);
    centred.setBounds (0, 0, 20, 19);
    EXPECT_EQ (inkBounds (paintKey (flush, ground), ground), juce::Rectangle<int> (0, 0, 14, 14));
    const auto image = paintKey (centred, ground);
    EXPECT_EQ (inkBounds (image, ground).getX(), 2);
    EXPECT_EQ (inkBounds (image, ground).getRight(), 18);
    // The box starts half way down a pixel (2.5), so the ring's top and bottom rows are
    // covered alike; a box snapped to 2 or 3 would cover one far more than the other.
    auto rowInk = [&] (int y) {
        int sum = 0;
        for (int x = 0; x < 20; ++x)
            sum += channelDistance (image.getPixelAt (x, y), ground);
        return sum;
    };
    EXPECT_GT (rowInk (2), 100);
    EXPECT_NEAR (rowInk (2), rowInk (16), rowInk (2) / 8);
    EXPECT_NEAR (rowInk (1), rowInk (17), 30);

    // Every icon draws something about the key's centre; an index outside 0..7 draws nothing.
    for (int icon = 0; icon < 8; ++icon)
    {
        IconKey key ("KEY", icon);
        key.setBounds (0, 0, 24, 24);
        const auto bounds = inkBounds (paintKey (key, ground), ground);
        EXPECT_GE (bounds.getWidth(), 10) << icon;
        EXPECT_GE (bounds.getHeight(), 8) << icon;
        EXPECT_NEAR (bounds.toFloat().getCentreX(), 12.0f, 3.0f) << icon << " " << bounds.toString();
        EXPECT_NEAR (bounds.toFloat().getCentreY(), 12.0f, 3.0f) << icon << " " << bounds.toString();
    }
    IconKey none ("KEY", 8);
    none.setBounds (0, 0, 24, 24);
    EXPECT_TRUE (inkBounds (paintKey (none, ground), ground).isEmpty());
    none.setToggleState (true, juce::dontSendNotification);
    EXPECT_FALSE (inkBounds (paintKey (none, ground), ground).isEmpty()); // the plate alone
}

TEST (SkinButton, LooksTheSameOnOrOffAndInksByHighlight)
{
    for (int skin = 0; skin < 4; ++skin)
    {
        LookScope scope (skin);
        const auto& pal = skinPalette (skin);
        SkinButton key;
        EXPECT_EQ (key.getName(), "skin");
        key.setBounds (0, 0, 24, 24);
        const auto off = paintKey (key, pal.colour (0));
        key.setToggleState (true, juce::dontSendNotification);
        key.setEnabled (false);
        const auto on = paintKey (key, pal.colour (0));
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                ASSERT_EQ (off.getPixelAt (x, y), on.getPixelAt (x, y)) << skin;

        // The right half is filled: its centre shows the ink, the left half's centre the ground.
        EXPECT_TRUE (colourNear (off.getPixelAt (15, 12), pal.colour (7), 4));
        EXPECT_TRUE (colourNear (off.getPixelAt (8, 12), pal.colour (0), 4));
        EXPECT_TRUE (colourNear (paintKey (key, pal.colour (0), true).getPixelAt (15, 12), pal.colour (8), 4));
    }
}
