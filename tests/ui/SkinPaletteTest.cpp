// The four skins' palettes and the contrast rule that keeps muted and disabled text legible.

#include "ui/views/look/Contrast.h"
#include "ui/views/look/Skin.h"

#include <gtest/gtest.h>

using namespace vyra::corvessa;

namespace
{
struct PaletteRow
{
    int skin;
    std::array<juce::uint32, 13> colours; // 0..11 and the floor ground
    bool ownTypeface, hardFrames, redGround;
};

const PaletteRow paletteRows[] = {
    // clang-format off
    { VYRA,  { 0xff1a1917, 0xff1f1e1b, 0xff35342f, 0xff131211, 0xff242320, 0xff504f49, 0xff2e2d29, 0xff77756b,
               0xffe4e2da, 0xff9fb8bf, 0xffd2b77a, 0xffc9a35a, 0xff111214 }, false, false, false },
    { NOCHE, { 0xff151a21, 0xff1b2129, 0xff2f3946, 0xff10141a, 0xff222a34, 0xff4b5868, 0xff2a3340, 0xff7d8b99,
               0xffdfe4e8, 0xff9cc4d0, 0xffdcc58e, 0xffc7a25e, 0xff111214 }, true, false, false },
    { ACERO, { 0xff27292c, 0xff313438, 0xffc9ccd0, 0xff0a0a0b, 0xff3b3e43, 0xff6a6e74, 0xff4a4e54, 0xffa9adb3,
               0xfff1f0ec, 0xffff3b26, 0xffffb02a, 0xffffb02a, 0xff111214 }, false, true, false },
    { ROJO,  { 0xffb5121b, 0xffa20f17, 0xff7c0a10, 0xff161012, 0xff221a1b, 0xff5a4446, 0xff8c1016, 0xfff2c9c4,
               0xfffbf6f2, 0xffffffff, 0xffbfe4ee, 0xffffd27a, 0xff141112 }, false, false, true },
    // clang-format on
};
} // namespace

TEST (SkinPalette, EverySkinHasItsColoursAndFlags)
{
    for (const auto& row : paletteRows)
    {
        SCOPED_TRACE (row.skin);
        const auto& pal = skinPalette (row.skin);
        for (int n = 0; n < 13; ++n)
            EXPECT_EQ (pal.colour (n).getARGB(), row.colours[(size_t) n]) << "colour " << n;
        EXPECT_EQ (pal.ownTypeface, row.ownTypeface);
        EXPECT_EQ (pal.hardFrames, row.hardFrames);
        EXPECT_EQ (pal.redGround, row.redGround);
    }
}

TEST (SkinPalette, UnknownSkinsFallBackToVyraAndTheDefaultIsAcero)
{
    for (int skin : { 7, -1, 4, 1000 })
        EXPECT_EQ (&skinPalette (skin), &skinPalette (VYRA)) << skin;
    EXPECT_EQ (skinPalette (2).colour (9).getARGB(), 0xffff3b26u);
    EXPECT_EQ (currentSkin, ACERO);
}

TEST (Contrast, RatioOfTheExtremesAndOfEqualColours)
{
    EXPECT_NEAR (contrastRatio (juce::Colours::black, juce::Colours::white), 21.0f, 1.0e-3f);
    EXPECT_NEAR (contrastRatio (juce::Colours::white, juce::Colours::black), 21.0f, 1.0e-3f);
    EXPECT_NEAR (contrastRatio (juce::Colour (0xff808080), juce::Colour (0x10808080)), 1.0f, 1.0e-6f);
    // Mid grey sits where the linear segment of the transfer curve ends and its power begins.
    EXPECT_NEAR (relativeLuminance (juce::Colour (0xff777777)), 0.1845f, 1.0e-3f);
}

TEST (Contrast, EnsureContrastEdgeCases)
{
    struct Case
    {
        juce::uint32 ink, ground;
        float minimum;
        juce::uint32 expected;
    };
    const Case cases[] = {
        { 0xffffffff, 0xff000000, 5.0f, 0xffffffff }, // already legible: unchanged
        { 0x80123456, 0xff123456, 1.0f, 0xff123456 }, // a minimum of 1 only makes the ink opaque
        { 0x20c9a35a, 0xff000000, 1.0f, 0xffc9a35a },
        { 0xff808080, 0xffffffff, 21.0f, 0xff000000 }, // only black reaches 21 on white
        { 0xff808080, 0xff000000, 21.0f, 0xffffffff }, // only white reaches 21 on black
        { 0xffffffff, 0xffffffff, 1.5f, 0xffd1d1d1 },  // white on white darkens in 1 % steps
    };
    for (const auto& c : cases)
    {
        const auto result = ensureContrast (juce::Colour (c.ink), juce::Colour (c.ground), c.minimum);
        EXPECT_EQ (result.getARGB(), c.expected) << juce::String::toHexString ((int) c.ink) << " on "
                                                 << juce::String::toHexString ((int) c.ground);
    }
}

TEST (Contrast, EveryPaletteInkReachesItsRatioOnEveryPaletteGround)
{
    // Muted text asks for 5 and disabled text for 3; every pair of palette colours must come
    // back opaque, reach the ratio, move the right way, or end at black or white.
    for (int skin = 0; skin < 4; ++skin)
        for (float minimum : { 3.0f, 5.0f, 7.0f })
            for (int i = 0; i < 13; ++i)
                for (int j = 0; j < 13; ++j)
                {
                    const auto& pal = skinPalette (skin);
                    const auto ink = pal.colour (i).withAlpha ((juce::uint8) 0x80);
                    const auto ground = pal.colour (j);
                    const auto result = ensureContrast (ink, ground, minimum);
                    SCOPED_TRACE (testing::Message() << "skin " << skin << " ink " << i << " ground " << j << " min " << minimum);

                    EXPECT_EQ (result.getAlpha(), 0xff);
                    const bool lightGround = relativeLuminance (ground) >= 0.18f;
                    if (contrastRatio (ink, ground) >= minimum)
                        EXPECT_EQ (result.getARGB(), ink.withAlpha ((juce::uint8) 0xff).getARGB());
                    else if (result != juce::Colours::black && result != juce::Colours::white)
                    {
                        EXPECT_GE (contrastRatio (result, ground), minimum);
                        if (lightGround)
                            EXPECT_LT (relativeLuminance (result), relativeLuminance (ink));
                        else
                            EXPECT_GT (relativeLuminance (result), relativeLuminance (ink));
                    }
                    else
                    {
                        EXPECT_EQ (result, lightGround ? juce::Colours::black : juce::Colours::white);
                    }
                }
}

TEST (Contrast, MutedInkKeepsItsHueOnTheRaisedGround)
{
    // VYRA's muted ink is too dim on its raised ground; lightened, it must stay warm, not turn grey.
    const auto& pal = skinPalette (VYRA);
    ASSERT_LT (contrastRatio (pal.colour (7), pal.colour (1)), 5.0f);
    const auto ink = ensureContrast (pal.colour (7), pal.colour (1), 5.0f);
    EXPECT_GE (contrastRatio (ink, pal.colour (1)), 5.0f);
    EXPECT_NEAR (ink.getHue(), pal.colour (7).getHue(), 0.02f);
    EXPECT_GT (ink.getRed(), ink.getBlue());
    EXPECT_GT (ink.getLightness(), pal.colour (7).getLightness());
}
