/*
 * Wraps each font's embedded bytes and their length in a FontFile, so callers get a view without
 * copying anything.
 */
#include "assets/EmbeddedFonts.h"

#include <VyraFontData.h>

namespace vyra::assets
{

FontFile interfaceFont() noexcept
{
    return { VyraFonts::SairaCondensedSemiBold_woff, (size_t) VyraFonts::SairaCondensedSemiBold_woffSize };
}

FontFile displayFont() noexcept
{
    return { VyraFonts::SyncopateBold_woff, (size_t) VyraFonts::SyncopateBold_woffSize };
}

} // namespace vyra::assets
