// Section frames: how a title splits into its number tag and name, and what each skin paints.

#include "UiTestSupport.h"

#include "ui/views/look/Contrast.h"
#include "ui/views/look/SkinChip.h"

using namespace vyra::corvessa;
using namespace vyra::test;

TEST (SkinChip, TitlesSplitIntoNumberAndName)
{
    struct Case
    {
        const char* title;
        const char* number;
        const char* name;
    };
    const Case cases[] = {
        { "10  ECHO \xc2\xb7 SPACE", "10", " ECHO \xc2\xb7 SPACE" }, // the second blank stays with the name
        { "VAIV\xc3\x89N", "", "VAIV\xc3\x89N" },                    // no blank: no tag
        { "07", "07", "" },                                          // digits only: a tag, no name
        { "PAD CORNERS", "", "PAD CORNERS" },                        // first word not a number
        { "3D  SPACE", "", "3D  SPACE" },
        { "", "", "" },
    };
    for (const auto& c : cases)
    {
        const auto parts = splitChipTitle (juce::CharPointer_UTF8 (c.title));
        EXPECT_EQ (parts.number, juce::String (juce::CharPointer_UTF8 (c.number))) << c.title;
        EXPECT_EQ (parts.name, juce::String (juce::CharPointer_UTF8 (c.name))) << c.title;
    }
}

TEST (SkinChip, SoftFramesShowTheNumberTagLitOrDimmed)
{
    for (int skin : { VYRA, NOCHE, ROJO })
        for (bool lit : { true, false })
        {
            SCOPED_TRACE (testing::Message() << "skin " << skin << (lit ? " lit" : " dark"));
            LookScope scope (skin);
            const auto& pal = skinPalette (skin);
            const auto ground = pal.colour (0);
            const auto image = paintImage (220, 60, ground, [&] (juce::Graphics& g) {
                drawSkinChip (g, { 10.0f, 10.0f, 200.0f, 40.0f }, "12", lit);
            });

            // Body: raised ground at alpha 0xdb over the window ground.
            EXPECT_TRUE (colourNear (image.getPixelAt (150, 40), over (ground, pal.colour (1).withAlpha ((juce::uint8) 0xdb))));
            // The tag's corner (22, 20), clear of its digits.
            const auto tag = lit ? pal.colour (8).withAlpha ((juce::uint8) 0xd1) : pal.colour (7).withAlpha ((juce::uint8) 0x99);
            const auto body = over (ground, pal.colour (1).withAlpha ((juce::uint8) 0xdb));
            EXPECT_TRUE (colourNear (image.getPixelAt (23, 21), over (body, tag)));
            // The frame line: full frame colour when lit, half when dark (a 1-px line centred on 10.5).
            const auto frame = lit ? pal.colour (2) : pal.colour (2).withAlpha ((juce::uint8) 0x80);
            EXPECT_TRUE (colourNear (image.getPixelAt (100, 10), over (over (ground, pal.colour (1).withAlpha ((juce::uint8) 0xdb)), frame), 4));
        }
}

TEST (SkinChip, HardFramesPutTheWholeTitleInTheTopTab)
{
    LookScope scope (ACERO);
    const auto& pal = skinPalette (ACERO);
    const auto ground = pal.colour (0);
    const juce::String title = juce::CharPointer_UTF8 ("10  ECHO \xc2\xb7 SPACE");

    for (bool lit : { true, false })
    {
        const auto image = paintImage (260, 70, ground, [&] (juce::Graphics& g) {
            drawSkinChip (g, { 10.0f, 20.0f, 240.0f, 40.0f }, title, lit);
        });
        const auto tabColour = over (ground, lit ? pal.colour (8) : pal.colour (8).withAlpha ((juce::uint8) 0x8c));
        // The tab starts 10 right of the frame and one pixel above it.
        EXPECT_TRUE (colourNear (image.getPixelAt (21, 19), tabColour));
        EXPECT_TRUE (colourNear (image.getPixelAt (20, 18), ground));
        // Its title ink is the window ground darkened, drawn inside the tab.
        const auto ink = strongestInk (image, tabColour, { 20, 19, 100, 16 });
        EXPECT_TRUE (colourNear (ink, pal.colour (0).darker (0.4f), 12)) << lit;
        // No soft number tag below the top edge.
        EXPECT_TRUE (colourNear (image.getPixelAt (30, 40), over (ground, juce::Colours::black.withAlpha ((juce::uint8) 0x1f))));
    }
}

TEST (SkinChip, DarkSoftTitlesUseLegibleMutedInk)
{
    for (int skin : { VYRA, NOCHE, ROJO })
    {
        LookScope scope (skin);
        const auto& pal = skinPalette (skin);
        const auto body = over (pal.colour (0), pal.colour (1).withAlpha ((juce::uint8) 0xdb));
        const auto image = paintImage (320, 60, pal.colour (0), [&] (juce::Graphics& g) {
            drawSkinChip (g, { 0.0f, 0.0f, 320.0f, 60.0f }, "MMMM WWWW", false);
        });
        const auto ink = strongestInk (image, body, { 12, 9, 200, 15 });
        const auto expected = ensureContrast (pal.colour (7), pal.colour (1), 5.0f);
        EXPECT_TRUE (colourNear (ink, expected, 12)) << skin;
    }
}
