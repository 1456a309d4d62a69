/*
 * Chooses the text font from the current palette's ownTypeface flag on each call, so callers
 * should ask again at every paint rather than keep the font over a skin change.
 */
#include "ui/views/look/SkinFont.h"

#include "assets/EmbeddedFonts.h"
#include "ui/views/look/Skin.h"

#include <algorithm>
#include <cstdlib>

namespace vyra::corvessa
{

namespace
{
juce::Typeface::Ptr& displayFaceHolder()
{
    static juce::Typeface::Ptr face;
    return face;
}
} // namespace

juce::Typeface::Ptr skinTypeface()
{
    // The static runs this once only: after releaseSkinTypeface the face is not remade and null is
    // returned, which skinFont answers with the default font.
    static const bool made = [] {
        const auto file = assets::displayFont();
        displayFaceHolder() = juce::Typeface::createSystemTypefaceFor (file.data, file.size);
        // Registered after the face exists, so it runs before the framework's own statics
        // that the face leans on are torn down.
        std::atexit (releaseSkinTypeface);
        return true;
    }();
    juce::ignoreUnused (made);
    return displayFaceHolder();
}

void releaseSkinTypeface()
{
    displayFaceHolder() = nullptr;
}

juce::Font skinFont (float size)
{
    if (! currentPalette().ownTypeface)
    {
        float h = size < 16.0f ? size * 1.3f : size;
        // Size 10.5 scales to 13.65 and is raised to 14.
        h = std::max (h, 14.0f);
        return juce::Font (h, juce::Font::plain).withExtraKerningFactor (0.06f);
    }

    const float h = std::max (0.72f * size, 8.658009f);
    if (auto face = skinTypeface())
        return juce::Font (face).withHeight (h).withExtraKerningFactor (0.2f);
    return juce::Font (h, juce::Font::plain).withExtraKerningFactor (0.2f);
}

} // namespace vyra::corvessa
