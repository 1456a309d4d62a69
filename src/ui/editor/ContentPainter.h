#pragma once
// What the editor paints on its content besides the controls and views: the skin's ground and
// textures, the title, the status line, the frame behind the preset name, the numbered section
// frames, the knob captions, the warning line and THE TALVEN page's small texts and marks, and
// ACERO's rusted edges. The textures are drawn anew on every paint from fixed seeds of the
// 48-bit generator, so every paint looks the same; the painter keeps only scratch objects
// (a path, the ground gradients) so a paint allocates what it can keep once.
// Message thread (painting), in design pixels of the 1200 x 1124 content.

#include "ui/editor/ControlBindings.h"
#include "ui/editor/EditorLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace vyra::corvessa
{
struct SkinPalette;
}

namespace vyra::corvessa::editor
{

/** Draws from the 48-bit generator the way the textures do: a float F in 0..0.99999988 and a
    boolean (bit 30 of the draw), both from the same 32-bit draw. */
struct TextureDraws
{
    explicit TextureDraws (juce::int64 seed) : random (seed) {}
    juce::uint32 next() { return (juce::uint32) random.nextInt(); }
    static float toFloat (juce::uint32 v) { return std::min ((float) v / 4294967296.0f, 0.99999988f); }
    static bool toBool (juce::uint32 v) { return (v & 0x40000000u) != 0; }
    float nextFloat() { return toFloat (next()); }
    bool nextBool() { return toBool (next()); }
    juce::Random random;
};

/** What THE TALVEN page's painting reads besides the layout. */
struct TalvenPaintState
{
    std::function<float (int)> raw; // a parameter's raw value
    juce::String warningText;
    int selectedLane = 0;
    int recLane = -1; // VETA REC's lane, -1 when off
    bool standalone = false;
};

class ContentPainter
{
public:
    /** Skin ground, gradient and textures over the whole content. */
    void paintBackground (juce::Graphics& g, const SkinPalette& pal);

    /** ACERO's rusted left and right edges (nothing in a skin without hard frames). */
    void paintEdgeStrips (juce::Graphics& g, const SkinPalette& pal);

    /** "VYRA" and "CORVESSA", the second warmed towards orange by half the title glow. */
    void paintTitle (juce::Graphics& g, const SkinPalette& pal, float titleGlow);

    /** The status line (nothing when the text is empty). */
    void paintStatus (juce::Graphics& g, const SkinPalette& pal, const juce::String& text);

    /** The frame behind the preset name, around the preset key's bounds. */
    void paintPresetFrame (juce::Graphics& g, const SkinPalette& pal, Rect presetKey);

    /** The three sections every page shows: ECHO · SPACE, THE MIXER, VAIVÉN. */
    void paintSharedSections (juce::Graphics& g, const EditorLayout& layout, const std::function<float (int)>& raw);

    /** THE TALVEN page's section frames (before the edge strips). */
    void paintTalvenSections (juce::Graphics& g, const EditorLayout& layout, const std::function<float (int)>& raw);

    /** THE TALVEN page's texts and marks after the edge strips, without the knob captions. */
    void paintTalvenMarks (juce::Graphics& g, const SkinPalette& pal, const EditorLayout& layout, const TalvenPaintState& state);

    /** The warning line over LA FUNDICIÓN's frame (nothing when the text is empty). */
    void paintWarning (juce::Graphics& g, const SkinPalette& pal, const EditorLayout& layout, const juce::String& text);

    /** Each caption under its knob, for the knobs whose own visible flag is set. */
    void paintKnobCaptions (juce::Graphics& g, const SkinPalette& pal, const std::vector<KnobLabel>& labels);

    /** The captions' ink: colour 7 made to contrast 5.0 against colour 1. */
    static juce::Colour captionInk (const SkinPalette& pal);

private:
    void paintCracks (juce::Graphics& g, juce::int64 seed, float x0, float minX, float maxX);

    juce::Path crack;
    struct Ground
    {
        juce::uint32 base = 0;
        bool hardFrames = false;
        bool made = false;
        juce::ColourGradient gradient;
    };
    Ground ground;
    juce::ColourGradient leftEdge { juce::Colour (0xff5a3520), 0.0f, 0.0f, juce::Colour (0xff2e1a0e), 16.0f, 0.0f, false };
    juce::ColourGradient rightEdge { juce::Colour (0xff5a3520), 1184.0f, 0.0f, juce::Colour (0xff2e1a0e), 1200.0f, 0.0f, false };
};

/** The headings of THE TALVEN page's 14 frames, in frame order. */
const std::array<juce::String, 14>& talvenHeadings();

} // namespace vyra::corvessa::editor
