/*
 * Keeps the current skin's number, ACERO at the start, and turns any skin number into its palette.
 * Each palette is built by makePalette the first time it is asked for and then kept, so
 * skinPalette hands out references that stay valid while painting. Switching skins only writes
 * currentSkin; the palettes themselves never change.
 */
#include "ui/views/look/Skin.h"

namespace vyra::corvessa
{

int currentSkin = ACERO;

namespace
{
// The list must hold exactly twelve values, in the index order of SkinPalette::colours, since each
// is stored by its position.
SkinPalette makePalette (std::initializer_list<juce::uint32> argb, bool ownTypeface, bool hardFrames,
                         bool redGround, juce::uint32 floorGround)
{
    SkinPalette p;
    size_t i = 0;
    for (auto c : argb)
        p.colours[i++] = juce::Colour (c);
    // A shorter list would leave the last colours transparent black; debug builds stop here.
    jassert (i == p.colours.size());
    p.ownTypeface = ownTypeface;
    p.hardFrames = hardFrames;
    p.redGround = redGround;
    p.floorGround = juce::Colour (floorGround);
    return p;
}

const SkinPalette& vyraPalette()
{
    static const SkinPalette p = makePalette ({ 0xff1a1917, 0xff1f1e1b, 0xff35342f, 0xff131211, 0xff242320, 0xff504f49,
                                                0xff2e2d29, 0xff77756b, 0xffe4e2da, 0xff9fb8bf, 0xffd2b77a, 0xffc9a35a },
                                              false, false, false, 0xff111214);
    return p;
}

const SkinPalette& nochePalette()
{
    static const SkinPalette p = makePalette ({ 0xff151a21, 0xff1b2129, 0xff2f3946, 0xff10141a, 0xff222a34, 0xff4b5868,
                                                0xff2a3340, 0xff7d8b99, 0xffdfe4e8, 0xff9cc4d0, 0xffdcc58e, 0xffc7a25e },
                                              true, false, false, 0xff111214);
    return p;
}

const SkinPalette& aceroPalette()
{
    // The second accent and colour 11 are the same here. The hardFrames flag sends
    // drawRotarySlider and drawSkinChip down their hard-edged branches.
    static const SkinPalette p = makePalette ({ 0xff27292c, 0xff313438, 0xffc9ccd0, 0xff0a0a0b, 0xff3b3e43, 0xff6a6e74,
                                                0xff4a4e54, 0xffa9adb3, 0xfff1f0ec, 0xffff3b26, 0xffffb02a, 0xffffb02a },
                                              false, true, false, 0xff111214);
    return p;
}

const SkinPalette& rojoPalette()
{
    static const SkinPalette p = makePalette ({ 0xffb5121b, 0xffa20f17, 0xff7c0a10, 0xff161012, 0xff221a1b, 0xff5a4446,
                                                0xff8c1016, 0xfff2c9c4, 0xfffbf6f2, 0xffffffff, 0xffbfe4ee, 0xffffd27a },
                                              false, false, true, 0xff141112);
    return p;
}
} // namespace

const SkinPalette& skinPalette (int skin)
{
    // VYRA has no case of its own: 0 and any unknown number both end in the default, so a bad
    // setting still gives a usable palette.
    switch (skin)
    {
        case NOCHE: return nochePalette();
        case ACERO: return aceroPalette();
        case ROJO: return rojoPalette();
        default: return vyraPalette();
    }
}

} // namespace vyra::corvessa
