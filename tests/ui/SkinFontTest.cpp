// The embedded typefaces and the skin font: heights, letter spacing and the faces that draw it.

#include "UiTestSupport.h"

#include "ui/views/look/SkinFont.h"

using namespace vyra::corvessa;
using vyra::test::LookScope;

namespace
{
bool drawsEveryCharacter (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    if (glyphs.getNumGlyphs() != text.length())
        return false;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
    {
        if (glyphs.getGlyph (i).isWhitespace())
            continue;
        juce::Path outline;
        glyphs.getGlyph (i).createPath (outline);
        if (outline.isEmpty())
            return false;
    }
    return true;
}
} // namespace

TEST (SkinFont, HeightAndKerningFollowTheSkin)
{
    struct Case
    {
        int skin;
        float size, height, kerning;
    };
    const Case cases[] = {
        { VYRA, 10.0f, 14.0f, 0.06f },  // 13 is raised to 14
        { ACERO, 12.0f, 15.6f, 0.06f }, // small sizes grow by 1.3
        { ROJO, 15.9f, 20.67f, 0.06f },
        { VYRA, 16.0f, 16.0f, 0.06f }, // from 16 on the size is the height
        { ACERO, 20.0f, 20.0f, 0.06f },
        { NOCHE, 10.5f, 8.658009f, 0.2f }, // 7.56 is raised to the display face's floor
        { NOCHE, 14.0f, 10.08f, 0.2f },
        { NOCHE, 24.0f, 17.28f, 0.2f },
    };
    for (const auto& c : cases)
    {
        LookScope look (c.skin);
        const auto font = skinFont (c.size);
        EXPECT_NEAR (font.getHeight(), c.height, 1.0e-4f) << c.skin << " " << c.size;
        EXPECT_NEAR (font.getExtraKerningFactor(), c.kerning, 1.0e-6f);
        EXPECT_EQ (font.isBold(), c.skin == NOCHE); // the display face keeps its own bold style
    }
}

TEST (SkinFont, TheEmbeddedFacesDrawTheText)
{
    {
        LookScope look (ACERO);
        ASSERT_NE (look.look.uiTypeface, nullptr);
        EXPECT_TRUE (look.look.uiTypeface->getName().startsWith ("Saira Condensed")) << look.look.uiTypeface->getName();
        // The default font and the skin font resolve to the interface face through the look.
        EXPECT_EQ (juce::Font (14.0f).getTypefacePtr(), look.look.uiTypeface);
        EXPECT_EQ (skinFont (14.0f).getTypefacePtr(), look.look.uiTypeface);
        EXPECT_TRUE (drawsEveryCharacter (skinFont (14.0f), juce::CharPointer_UTF8 ("VAIVÉN · LA FUNDICIÓN 0123456789 %")));
    }
    {
        LookScope look (NOCHE);
        const auto font = skinFont (24.0f);
        EXPECT_TRUE (font.getTypefaceName().startsWith ("Syncopate")) << font.getTypefaceName();
        EXPECT_EQ (font.getTypefacePtr(), skinTypeface());
        EXPECT_TRUE (drawsEveryCharacter (font, juce::CharPointer_UTF8 ("VYRA CORVESSA 12  VAIVÉN")));
        // The display face is wide: the same title takes far more room than in the interface face.
        EXPECT_GT (font.getStringWidthFloat ("CORVESSA"), 1.5f * juce::Font (font.getHeight()).getStringWidthFloat ("CORVESSA"));
    }
}
