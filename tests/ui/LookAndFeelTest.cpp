// The look-and-feel: its colour table per skin, panel frames, buttons and switches by style,
// knobs and faders, choice boxes, pop-up menus and tooltips.

#include "UiTestSupport.h"

#include "ui/views/look/Contrast.h"
#include "ui/views/look/SkinFont.h"
#include "ui/views/params/Heard.h"

#include <cmath>

using namespace vyra::corvessa;
using namespace vyra::test;

namespace
{
juce::Colour alpha (juce::Colour c, int a) { return c.withAlpha ((juce::uint8) a); }

/** A text button styled by properties, laid out at w x h. */
struct Key
{
    Key (const juce::String& style, bool on, std::optional<bool> heard, int w = 80, int h = 24, const juce::String& text = {})
    {
        button.setButtonText (text);
        button.setBounds (0, 0, w, h);
        button.setVisible (true);
        if (style.isNotEmpty())
            button.getProperties().set ("style", style);
        if (heard)
            button.getProperties().set ("heard", *heard);
        button.setToggleState (on, juce::dontSendNotification);
    }

    juce::Image paint (juce::Colour ground, bool highlighted = false)
    {
        return paintImage (button.getWidth(), button.getHeight(), ground, [&] (juce::Graphics& g) {
            auto& lf = button.getLookAndFeel();
            lf.drawButtonBackground (g, button, {}, highlighted, false);
            lf.drawButtonText (g, button, highlighted, false);
        });
    }

    juce::TextButton button;
};

/** A knob of w x w pixels at `value` (0..1), with optional look properties. */
struct Knob
{
    explicit Knob (int w, double value, const juce::NamedValueSet& properties = {})
    {
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider.setRange (0.0, 1.0);
        slider.setValue (value, juce::dontSendNotification);
        slider.setBounds (0, 0, w, w);
        for (const auto& p : properties)
            slider.getProperties().set (p.name, p.value);
    }

    juce::Slider slider;
};

/** How many of the ring's segments are lit: walks the ring at the lit segments' mid radius
    and counts runs of pixels nearer the accent than the ground or the heard mark's colour. */
int litSegments (const juce::Image& image, int w, juce::Colour ground, juce::Colour accent, juce::Colour mark)
{
    const float side = (float) w - 4.0f;
    const float radius = side / 2.0f - 3.0f;
    const juce::Point<float> c (2.0f + side / 2.0f, 2.0f + side / 2.0f);
    const float start = juce::MathConstants<float>::pi * 1.2f, end = juce::MathConstants<float>::pi * 2.8f;
    int runs = 0;
    bool inRun = false;
    for (int i = 0; i <= 4000; ++i)
    {
        const float a = start + (end - start) * (float) i / 4000.0f;
        const auto p = c + juce::Point<float> (radius * std::sin (a), -radius * std::cos (a));
        const auto px = image.getPixelAt ((int) std::floor (p.x), (int) std::floor (p.y));
        const int toAccent = channelDistance (px, accent);
        const bool lit = toAccent < channelDistance (px, ground) && toAccent < channelDistance (px, mark);
        if (lit && ! inRun)
            ++runs;
        inRun = lit;
    }
    return runs;
}

/** The summed coverage of a horizontal line of pixels between `ground` and `ink`: the width,
    in pixels, of what is drawn across that row. */
float coveredWidth (const juce::Image& image, int row, int x0, int x1, juce::Colour ground, juce::Colour ink)
{
    float sum = 0.0f;
    const float span = (float) ink.getRed() - (float) ground.getRed();
    for (int x = x0; x < x1; ++x)
        sum += ((float) image.getPixelAt (x, row).getRed() - (float) ground.getRed()) / span;
    return sum;
}
} // namespace

// The framework's own widgets (menus, tooltips, alerts, text fields, buttons) take their colours
// from the skin: each one is a colour of the skin's palette, never the framework's default, and
// every text reads on its ground.
TEST (LookAndFeel, ColourTableFollowsTheSkin)
{
    using juce::AlertWindow, juce::BubbleComponent, juce::PopupMenu, juce::ResizableWindow, juce::TextButton,
        juce::TextEditor, juce::TooltipWindow;

    for (int skin = 0; skin < 4; ++skin)
    {
        SCOPED_TRACE (testing::Message() << "skin " << skin);
        LookScope scope (skin);
        const auto& pal = skinPalette (skin);
        const auto colour = [&scope] (int id) { return scope.look.findColour (id); };

        const int ids[] = { ResizableWindow::backgroundColourId, PopupMenu::backgroundColourId, PopupMenu::textColourId,
                            PopupMenu::headerTextColourId, PopupMenu::highlightedBackgroundColourId,
                            PopupMenu::highlightedTextColourId, TooltipWindow::backgroundColourId, TooltipWindow::textColourId,
                            AlertWindow::backgroundColourId, AlertWindow::textColourId, TextEditor::backgroundColourId,
                            TextEditor::textColourId, TextEditor::outlineColourId, TextEditor::focusedOutlineColourId,
                            TextButton::buttonColourId, TextButton::textColourOffId, BubbleComponent::backgroundColourId,
                            BubbleComponent::outlineColourId };

        for (int id : ids)
        {
            const auto opaque = colour (id).withAlpha (1.0f);
            bool inPalette = false;

            for (int n = 0; n < 12; ++n)
                inPalette = inPalette || pal.colour (n).withAlpha (1.0f) == opaque;

            EXPECT_TRUE (inPalette) << "id " << juce::String::toHexString (id) << " is " << colour (id).toDisplayString (true);
        }

        const auto menuGround = colour (PopupMenu::backgroundColourId);
        const struct
        {
            int text;
            juce::Colour ground;
            float minimum; // the usual floor for text; the menus' section headers are a quieter ink
        } texts[] = {
            { PopupMenu::textColourId, menuGround, 4.5f },
            { PopupMenu::headerTextColourId, menuGround, 3.0f },
            { PopupMenu::highlightedTextColourId, menuGround.overlaidWith (colour (PopupMenu::highlightedBackgroundColourId)), 4.5f },
            { TooltipWindow::textColourId, colour (TooltipWindow::backgroundColourId), 4.5f },
            { AlertWindow::textColourId, colour (AlertWindow::backgroundColourId), 4.5f },
            { TextEditor::textColourId, colour (TextEditor::backgroundColourId), 4.5f },
            { TextButton::textColourOffId, colour (TextButton::buttonColourId), 4.5f },
        };

        for (const auto& t : texts)
            EXPECT_GE (contrastRatio (colour (t.text), t.ground), t.minimum) << "text id " << juce::String::toHexString (t.text);
    }

    // A skin change reaches the table only through applySkinColours.
    LookScope scope (VYRA);
    currentSkin = ROJO;
    EXPECT_EQ (scope.look.findColour (juce::ResizableWindow::backgroundColourId), skinPalette (VYRA).colour (0));
    scope.look.applySkinColours();
    EXPECT_EQ (scope.look.findColour (juce::ResizableWindow::backgroundColourId), skinPalette (ROJO).colour (0));
}

TEST (LookAndFeel, PanelFrames)
{
    for (int skin = 0; skin < 4; ++skin)
        for (bool highlighted : { false, true })
        {
            SCOPED_TRACE (testing::Message() << "skin " << skin << " highlighted " << highlighted);
            LookScope scope (skin);
            const auto& pal = skinPalette (skin);
            const auto ground = pal.colour (0);
            const auto image = paintImage (60, 40, ground, [&] (juce::Graphics& g) {
                drawPanelFrame (g, { 10.0f, 10.0f, 40.0f, 20.0f }, highlighted);
            });
            if (pal.hardFrames)
            {
                EXPECT_TRUE (colourNear (image.getPixelAt (30, 20), pal.colour (3)));
                EXPECT_TRUE (colourNear (image.getPixelAt (30, 10), juce::Colours::black, 40));
                // The bevel along the bottom edge is whiter when highlighted.
                const auto other = paintImage (60, 40, ground, [&] (juce::Graphics& g) {
                    drawPanelFrame (g, { 10.0f, 10.0f, 40.0f, 20.0f }, ! highlighted);
                });
                const auto bevel = image.getPixelAt (30, 30), otherBevel = other.getPixelAt (30, 30);
                EXPECT_EQ (bevel.getBrightness() > otherBevel.getBrightness(), highlighted);
            }
            else
            {
                // Highlighted: the control ground lifted a little towards white, a lighter outline.
                const auto fill = highlighted ? pal.colour (4).brighter (0.06f) : pal.colour (3);
                EXPECT_TRUE (colourNear (image.getPixelAt (30, 20), fill));
                if (highlighted)
                {
                    EXPECT_GT (fill.getPerceivedBrightness(), pal.colour (4).getPerceivedBrightness());
                }
                // The 1-px outline on the edge covers the upper half of the frame's first row.
                const auto outline = highlighted ? alpha (pal.colour (8), 0x73) : pal.colour (2);
                EXPECT_TRUE (colourNear (image.getPixelAt (30, 10), over (fill, outline.withMultipliedAlpha (0.5f)), 6));
            }
        }
}

TEST (LookAndFeel, PillKeysOutsideAceroAndTheHardKeyInAcero)
{
    {
        LookScope scope (VYRA);
        const auto& pal = skinPalette (VYRA);
        Key key ({}, false, std::nullopt, 80, 24, "MMMM");
        const auto image = key.paint (pal.colour (0));
        // A panel frame, no dot, and the text in muted ink, not indented (centred on 40).
        EXPECT_TRUE (colourNear (image.getPixelAt (5, 12), pal.colour (3)));
        const auto muted = ensureContrast (pal.colour (7), pal.colour (1), 5.0f);
        EXPECT_TRUE (colourNear (strongestInk (image, pal.colour (3), { 2, 2, 76, 20 }), muted, 12));
        int left = 80, right = 0;
        for (int x = 0; x < 80; ++x)
            if (channelDistance (image.getPixelAt (x, 12), pal.colour (3)) > 40)
                left = std::min (left, x), right = std::max (right, x);
        EXPECT_NEAR ((left + right) / 2.0f, 40.0f, 1.5f);
    }
    {
        LookScope scope (ACERO);
        const auto& pal = skinPalette (ACERO);
        Key plain ({}, false, std::nullopt, 80, 24);
        auto image = plain.paint (pal.colour (0));
        // The dark lamp at (8, 1 + H2 / 2).
        EXPECT_TRUE (colourNear (image.getPixelAt (8, 12), juce::Colour (0xff3a1612)));

        Key heard ({}, true, true, 80, 24);
        image = heard.paint (pal.colour (0));
        EXPECT_TRUE (colourNear (image.getPixelAt (8, 12), pal.colour (9)));
        // The halo around it: colour 9 at 0x59 over the body.
        EXPECT_GT (image.getPixelAt (12, 12).getRed(), image.getPixelAt (20, 12).getRed() + 20);

        // Text indented by 10: the glyphs centre on 45, not 40.
        Key text ({}, false, std::nullopt, 80, 24, "MMMM");
        image = text.paint (pal.colour (0));
        juce::Colour lampless = image.getPixelAt (60, 3);
        int left = 80, right = 0;
        for (int x = 14; x < 78; ++x)
            if (image.getPixelAt (x, 12).getBrightness() > 0.6f)
                left = std::min (left, x), right = std::max (right, x);
        EXPECT_NEAR ((left + right) / 2.0f, 45.0f, 1.5f) << lampless.toDisplayString (true);
    }
}

TEST (LookAndFeel, SwitchesShowWhatIsHeardAndWhenItDiffers)
{
    struct Case
    {
        const char* style;
        bool on, heard;
        int dotColour; // palette colour of the dot, -1 none
        int dotAlpha;
        int outlineColour; // difference outline, -1 none
    };
    const Case cases[] = {
        { "light", true, false, 10, 0x73, 8 }, // the accent is colour 10, so the difference shows in 8
        { "light", false, true, 3, 0xff, 8 },
        { "roll", true, false, 9, 0x73, 10 },
        { "player", false, false, 9, 0x73, -1 },
        { "pill", true, true, -1, 0, -1 },
    };
    for (int skin : { VYRA, NOCHE, ROJO })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << "skin " << skin << " " << c.style << " on " << c.on << " heard " << c.heard);
            LookScope scope (skin);
            const auto& pal = skinPalette (skin);
            Key key (c.style, c.on, c.heard, 80, 24);
            const auto image = key.paint (pal.colour (0));

            const auto accent = juce::String (c.style) == "light"  ? pal.colour (10)
                                : juce::String (c.style) == "pill" ? pal.colour (8)
                                                                   : pal.colour (9);
            const auto body = c.heard ? over (pal.colour (0), alpha (accent, 0xd9)) : pal.colour (3);
            EXPECT_TRUE (colourNear (image.getPixelAt (40, 4), body));

            if (c.dotColour >= 0)
                EXPECT_TRUE (colourNear (image.getPixelAt (6, 11), over (body, alpha (pal.colour (c.dotColour), c.dotAlpha)), 6));
            else
                EXPECT_TRUE (colourNear (image.getPixelAt (6, 11), body));

            // The difference outline runs 1 px in: against the same key whose switch agrees with
            // what is heard, the edge moves towards the difference colour and not the other.
            if (c.outlineColour >= 0)
            {
                Key agreeing (c.style, c.heard, c.heard, 80, 24);
                const auto base = agreeing.paint (pal.colour (0)).getPixelAt (40, 1);
                const auto edge = image.getPixelAt (40, 1);
                const auto other = c.outlineColour == 8 ? pal.colour (10) : pal.colour (8);
                EXPECT_TRUE (colourNear (edge, base.interpolatedWith (pal.colour (c.outlineColour), 0.7f), 8));
                EXPECT_GT (channelDistance (edge, base.interpolatedWith (other, 0.7f)), 12);
            }
        }
}

TEST (LookAndFeel, ASwitchWithoutAMarkIsHeardAsItIsSet)
{
    // Each switch on or off, heard as set or not, marked as the editor's timer marks it (no mark
    // when they agree): lit exactly when heard on, outlined exactly when heard and set differ,
    // in the look's decision and on the painted switch.
    for (int skin : { VYRA, NOCHE, ACERO, ROJO })
        for (const char* style : { "pill", "light", "roll" })
            for (bool on : { false, true })
                for (bool heardOn : { false, true })
                {
                    SCOPED_TRACE (testing::Message() << "skin " << skin << " " << style << " on " << on << " heard " << heardOn);
                    LookScope scope (skin);
                    const auto& pal = skinPalette (skin);
                    Key key (style, on, std::nullopt, 80, 24);
                    ui::putSwitchMark (key.button, ui::switchMarkFor (true, heardOn ? 1.0f : 0.0f, on ? 1.0f : 0.0f));
                    EXPECT_EQ (key.button.getProperties().contains ("heard"), on != heardOn);

                    const auto look = ui::switchLook (key.button);
                    EXPECT_EQ (look.lit, heardOn);
                    EXPECT_EQ (look.outlined, on != heardOn);

                    const auto image = key.paint (pal.colour (0));
                    if (pal.hardFrames)
                    {
                        EXPECT_TRUE (colourNear (image.getPixelAt (8, 12), heardOn ? pal.colour (9) : juce::Colour (0xff3a1612)));
                    }
                    else
                    {
                        const auto accent = juce::String (style) == "light"  ? pal.colour (10)
                                            : juce::String (style) == "pill" ? pal.colour (8)
                                                                             : pal.colour (9);
                        EXPECT_TRUE (colourNear (image.getPixelAt (40, 4), heardOn ? over (pal.colour (0), alpha (accent, 0xd9)) : pal.colour (3)));
                    }

                    // The outline 1 px in: against the same switch set as it is heard (no mark),
                    // the edge differs exactly when this one is outlined.
                    Key agreeing (style, heardOn, std::nullopt, 80, 24);
                    const int edge = channelDistance (image.getPixelAt (40, 1), agreeing.paint (pal.colour (0)).getPixelAt (40, 1));
                    if (on != heardOn)
                        EXPECT_GT (edge, 12);
                    else
                        EXPECT_LE (edge, 2);
                }
}

TEST (LookAndFeel, TabsDrawOnlyTheirBarAndUseTheSkinFont)
{
    for (int skin = 0; skin < 4; ++skin)
    {
        LookScope scope (skin);
        const auto& pal = skinPalette (skin);
        const auto ground = pal.colour (0);

        Key off ("tab", false, std::nullopt, 60, 30);
        const auto blank = off.paint (ground);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 60; ++x)
                ASSERT_EQ (blank.getPixelAt (x, y), ground) << skin;

        Key on ("tab", true, std::nullopt, 60, 30);
        const auto bar = on.paint (ground);
        // The bar (0.5 + 59 / 2 - 10, 0.5 + 29 - 2, 20, 2) covers x 20..39 on rows 27 and 28.
        EXPECT_TRUE (colourNear (bar.getPixelAt (25, 28), pal.colour (8), 4)) << skin;
        EXPECT_TRUE (colourNear (bar.getPixelAt (25, 25), ground)) << skin;
        EXPECT_TRUE (colourNear (bar.getPixelAt (5, 28), ground)) << skin;

        // The label is drawn in skinFont (11 in NOCHE, else 14): compare with that font drawn alike.
        Key labelled ("tab", true, std::nullopt, 90, 30, "VIENTOS");
        const auto drawn = labelled.paint (ground);
        const auto expected = paintImage (90, 30, ground, [&] (juce::Graphics& g) {
            g.setColour (pal.colour (8));
            g.fillRect (0.5f + 89.0f / 2.0f - 10.0f, 0.5f + 29.0f - 2.0f, 20.0f, 2.0f);
            g.setFont (skinFont (pal.ownTypeface ? 11.0f : 14.0f));
            g.drawFittedText ("VIENTOS", 0, 0, 90, 30, juce::Justification::centred, 1, 0.75f);
        });
        int differing = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 90; ++x)
                differing += drawn.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;
        EXPECT_EQ (differing, 0) << skin;
    }
}

TEST (LookAndFeel, PresetTextAndDisabledText)
{
    {
        LookScope scope (ACERO);
        const auto& pal = skinPalette (ACERO);
        Key preset ("preset", false, std::nullopt, 200, 30, "ROMPEHIELOS");
        const auto image = preset.paint (pal.colour (0));
        EXPECT_TRUE (colourNear (strongestInk (image, pal.colour (0)), pal.colour (9), 8));
        // Monospaced bold at 16: every glyph takes the same advance, so "IIII" and "MMMM" match.
        const auto font = juce::Font (juce::Font::getDefaultMonospacedFontName(), 16.0f, juce::Font::bold).withExtraKerningFactor (0.04f);
        EXPECT_FLOAT_EQ (font.getStringWidthFloat ("IIII"), font.getStringWidthFloat ("MMMM"));
        const auto expected = paintImage (200, 30, pal.colour (0), [&] (juce::Graphics& g) {
            g.setColour (pal.colour (9));
            g.setFont (font);
            g.drawFittedText ("ROMPEHIELOS", 0, 0, 200, 30, juce::Justification::centred, 1, 0.75f);
        });
        int differing = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 200; ++x)
                differing += image.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;
        EXPECT_EQ (differing, 0);
    }

    for (int skin = 0; skin < 4; ++skin)
    {
        LookScope scope (skin);
        const auto& pal = skinPalette (skin);
        juce::Component parent;
        Key key ({}, false, std::nullopt, 120, 24, "MMMMMM");
        parent.addAndMakeVisible (key.button);
        parent.setEnabled (false); // disabled through an ancestor
        const auto image = key.paint (pal.colour (0));
        const auto ground = pal.hardFrames ? image.getPixelAt (60, 3) : pal.colour (3);
        const auto ink = strongestInk (image, ground, { 20, 4, 100, 16 });
        auto expected = pal.colour (7).interpolatedWith (pal.colour (1), 0.35f);
        if (contrastRatio (expected, pal.colour (1)) < 3.0f)
            expected = ensureContrast (expected, pal.colour (1), 3.0f);
        EXPECT_TRUE (colourNear (ink, expected, 14)) << skin;
        EXPECT_GE (contrastRatio (expected, pal.colour (1)), 3.0f);
    }
}

TEST (LookAndFeel, RingKnobSegmentsFollowTheSizeAndTheHeardValue)
{
    LookScope scope (VYRA);
    const auto& pal = skinPalette (VYRA);
    const auto ground = pal.colour (0);
    const auto accent = alpha (pal.colour (8), 0xcc);

    struct Case
    {
        int width;
        double value;
        bool bipolar;
        std::optional<double> heard;
        int lit;
    };
    const Case cases[] = {
        { 48, 1.0, false, std::nullopt, 20 }, // side 44: 20 segments
        { 49, 1.0, false, std::nullopt, 28 }, // side 45: 28
        { 60, 0.5, false, std::nullopt, 14 },
        { 60, 0.0, false, std::nullopt, 0 },
        { 60, 1.0, true, 0.5, 0 },  // bipolar heard at its centre lights nothing
        { 60, 0.5, true, 1.0, 14 }, // the lit arc follows what is heard
        { 60, 0.0, false, 0.25, 7 },
    };
    for (const auto& c : cases)
    {
        juce::NamedValueSet props;
        if (c.bipolar)
            props.set ("bipolar", true);
        if (c.heard)
            props.set ("heard", *c.heard);
        Knob knob (c.width, c.value, props);
        const auto image = paintComponent (knob.slider, ground);
        EXPECT_EQ (litSegments (image, c.width, ground, over (ground, accent), pal.colour (10)), c.lit)
            << c.width << " value " << c.value << " bipolar " << c.bipolar;
    }

    // "side" picks the accent: "light" colour 10, "roll" colour 9.
    for (auto [side, colour] : { std::pair { "light", 10 }, { "roll", 9 } })
    {
        juce::NamedValueSet props;
        props.set ("side", side);
        Knob knob (60, 1.0, props);
        const auto image = paintComponent (knob.slider, ground);
        EXPECT_EQ (litSegments (image, 60, ground, pal.colour (colour), pal.colour (0)), 28) << side;
    }

    // A disabled knob lights nothing.
    Knob off (60, 1.0);
    off.slider.setEnabled (false);
    EXPECT_EQ (litSegments (paintComponent (off.slider, ground), 60, ground, over (ground, accent), pal.colour (10)), 0);
}

TEST (LookAndFeel, MachinedKnobPointerThickensAboveSide40)
{
    LookScope scope (ACERO);
    const auto& pal = skinPalette (ACERO);
    for (auto [width, thickness] : { std::pair { 44, 1.7f }, { 46, 2.2f }, { 80, 2.2f } })
    {
        // Value 0.5 points straight up: measure the pointer across a row of the cap.
        Knob knob (width, 0.5);
        const auto image = paintComponent (knob.slider, pal.colour (0));
        const float side = (float) width - 4.0f;
        const float F = 0.74f * side / 2.0f;
        const float cx = 2.0f + side / 2.0f, cy = 2.0f + side / 2.0f;
        const int row = (int) std::floor (cy - 0.55f * F);
        const int x0 = (int) (cx - 0.5f * F), x1 = (int) (cx + 0.5f * F);
        const auto cap = juce::Colour (0xff141516);
        EXPECT_NEAR (coveredWidth (image, row, x0, x1, cap, pal.colour (8)), thickness, 0.25f) << width;
    }
}

TEST (LookAndFeel, VerticalFaderShowsTheHeardFillAndMark)
{
    for (int skin : { VYRA, ACERO })
    {
        LookScope scope (skin);
        const auto& pal = skinPalette (skin);
        juce::Slider fader (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
        fader.setRange (0.0, 1.0);
        fader.setValue (0.8, juce::dontSendNotification);
        fader.getProperties().set ("heard", 0.25);
        fader.setBounds (0, 0, 30, 120);
        const auto image = paintComponent (fader, pal.colour (0));

        // The fill rises to the heard value only; above it the track shows.
        int fillTop = -1;
        for (int y = 0; y < 120; ++y)
            if (colourNear (image.getPixelAt (15, y), over (pal.colour (3), alpha (pal.colour (9), 0xbf)), 6))
            {
                fillTop = y;
                break;
            }
        ASSERT_GE (fillTop, 0) << skin;
        // The mark straddles the heard height in colour 10 (colour 8 where 9 and 10 are equal).
        const auto markColour = pal.colour (9) == pal.colour (10) ? pal.colour (8) : pal.colour (10);
        bool markFound = false;
        for (int y = fillTop - 3; y <= fillTop + 3; ++y)
            markFound = markFound || colourNear (image.getPixelAt (20, y), markColour, 6);
        EXPECT_TRUE (markFound) << skin;
        // The thumb sits above the fill, where the control is.
        int thumbRow = -1;
        for (int y = 0; y < fillTop - 10; ++y)
            if (colourNear (image.getPixelAt (7, y), over (pal.colour (0), alpha (pal.colour (8), 0xd9)), 6))
                thumbRow = y;
        EXPECT_GE (thumbRow, 0) << skin;
    }
}

TEST (LookAndFeel, ChoiceBoxLabelAndArrow)
{
    for (int skin : { VYRA, ACERO })
    {
        LookScope scope (skin);
        const auto& pal = skinPalette (skin);
        juce::ComboBox box;
        box.setLookAndFeel (&scope.look);
        box.addItem ("SINE", 1);
        box.setSelectedId (1, juce::dontSendNotification);
        box.setBounds (0, 0, 100, 24);
        box.getProperties().set ("heard", true);

        auto* label = dynamic_cast<juce::Label*> (box.getChildComponent (0));
        ASSERT_NE (label, nullptr);
        scope.look.positionComboBoxText (box, *label);
        EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (4, 0, 84, 24));
        EXPECT_EQ (label->findColour (juce::Label::textColourId), pal.hardFrames ? pal.colour (9) : pal.colour (8));
        EXPECT_EQ (label->getJustificationType(), juce::Justification::centredLeft);
        EXPECT_FLOAT_EQ (label->getFont().getHeight(), 14.0f);

        auto paintBox = [&] {
            return paintImage (100, 24, pal.colour (0), [&] (juce::Graphics& g) {
                scope.look.drawComboBox (g, 100, 24, false, 0, 0, 0, 0, box);
            });
        };
        const auto image = paintBox();
        box.getProperties().set ("heard", false);
        const auto plain = paintBox();
        // The heard outline in colour 10 (1 px in) and the arrow centred 9 px from the right.
        EXPECT_TRUE (colourNear (image.getPixelAt (50, 1), plain.getPixelAt (50, 1).interpolatedWith (pal.colour (10), 0.6f), 8));
        EXPECT_EQ (plain.getPixelAt (50, 12), image.getPixelAt (50, 12));
        EXPECT_TRUE (colourNear (image.getPixelAt (90, 11), over (pal.colour (3), alpha (pal.colour (8), 0x99)), 6)) << skin;
        box.setLookAndFeel (nullptr);
    }
}

TEST (LookAndFeel, MenusAndTooltips)
{
    LookScope scope (NOCHE);
    const auto& pal = skinPalette (NOCHE);
    EXPECT_EQ (scope.look.getPopupMenuBorderSize(), 4);
    EXPECT_FLOAT_EQ (scope.look.getPopupMenuFont().getHeight(), 15.0f);
    EXPECT_FLOAT_EQ (scope.look.getPopupMenuFont().getExtraKerningFactor(), 0.06f);

    const auto menu = paintImage (100, 60, juce::Colours::magenta, [&] (juce::Graphics& g) {
        scope.look.drawPopupMenuBackground (g, 100, 60);
    });
    EXPECT_TRUE (colourNear (menu.getPixelAt (50, 30), pal.colour (3)));
    EXPECT_TRUE (colourNear (menu.getPixelAt (50, 0), over (pal.colour (3), alpha (pal.colour (8), 0x4c))));

    // Tooltip placement: up and left of a point right of and below the centre, else right and below.
    const juce::Rectangle<int> parent (0, 0, 1000, 800);
    const juce::String tip = "UNDO (Ctrl+Z)";
    const auto layout = makeTooltipLayout (tip, 300.0f);
    const int tw = (int) std::ceil (layout.getWidth()), th = (int) std::ceil (layout.getHeight());
    EXPECT_EQ (scope.look.getTooltipBounds (tip, { 700, 600 }, parent), juce::Rectangle<int> (700 - 34 - tw, 600 - 24 - th, tw + 22, th + 16));
    EXPECT_EQ (scope.look.getTooltipBounds (tip, { 100, 50 }, parent), juce::Rectangle<int> (116, 70, tw + 22, th + 16));
    // The centre itself counts as left and above.
    EXPECT_EQ (scope.look.getTooltipBounds (tip, { 500, 400 }, parent).getPosition(), juce::Point<int> (516, 420));
    // Near the right edge it is kept inside the parent.
    EXPECT_LE (scope.look.getTooltipBounds (tip, { 995, 10 }, parent).getRight(), 1000);

    // A long tip wraps by word at 300 pixels.
    const auto longLayout = makeTooltipLayout ("RANDOM: pick what changes (VETAS, OSC, WAVES, FILTER ...) and how much, then ROLL. ORIGINAL takes you back", 300.0f);
    EXPECT_GT (longLayout.getNumLines(), 1);
    EXPECT_LE (longLayout.getWidth(), 300.0f);

    const auto drawn = paintImage (120, 40, juce::Colours::magenta, [&] (juce::Graphics& g) {
        scope.look.drawTooltip (g, tip, 120, 40);
    });
    EXPECT_TRUE (colourNear (drawn.getPixelAt (1, 20), over (pal.colour (3), alpha (pal.colour (8), 0x66))));
    EXPECT_TRUE (colourNear (drawn.getPixelAt (6, 3), pal.colour (3)));
    EXPECT_TRUE (colourNear (strongestInk (drawn, pal.colour (3), { 11, 8, 98, 24 }), pal.colour (8), 12));
}
