#pragma once
// The four skins of the editor and their fixed palettes. Every painter asks for the current
// skin's palette each time it paints, so a skin change shows at the next repaint everywhere.
// Message thread (the palettes themselves are immutable statics, safe from any thread).

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace vyra::corvessa
{

/** The skins, as the editor stores them in its settings ("skin"). */
enum Skin : int
{
    VYRA = 0,
    NOCHE = 1,
    ACERO = 2,
    ROJO = 3
};

/** The process-wide current skin: written by the editor, read by every painter. Not
    synchronised: the writer and all readers live on the message thread. */
extern int currentSkin;

/** One skin: twelve colours, three style flags and the rack floor's ground. */
struct SkinPalette
{
    // 0 window ground, 1 raised ground, 2 frame line, 3 deep ground, 4 control ground,
    // 5 (views only), 6 quiet line, 7 muted ink, 8 main ink, 9 first accent, 10 second accent,
    // 11 an accent of the editor's own painting.
    std::array<juce::Colour, 12> colours;
    bool ownTypeface = false; // NOCHE: titles in the wide display face
    bool hardFrames = false;  // ACERO: black outlines, bevels, lamps, machined knobs
    bool redGround = false;   // ROJO: the layer front takes fixed light inks
    juce::Colour floorGround; // the rack floor's ground ("colour 12")

    /** Colour n, 0..11, or 12 for the floor ground; anything else gives colour 0. */
    juce::Colour colour (int n) const noexcept
    {
        if (n == 12)
            return floorGround;
        return (n >= 0 && n < 12) ? colours[(size_t) n] : colours[0];
    }
};

/** The palette of a skin: 1 NOCHE, 2 ACERO, 3 ROJO, any other value VYRA. */
const SkinPalette& skinPalette (int skin);

/** The palette of the current skin. */
inline const SkinPalette& currentPalette() { return skinPalette (currentSkin); }

} // namespace vyra::corvessa
