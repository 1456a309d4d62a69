#pragma once
// The font files compiled into the program: the interface face and the display face of the
// NOCHE skin. Read-only data with static storage; any thread.

#include <cstddef>

namespace vyra::assets
{

struct FontFile
{
    const void* data = nullptr;
    size_t size = 0;
};

/** Saira Condensed SemiBold: the interface typeface of every skin. */
FontFile interfaceFont() noexcept;

/** Syncopate Bold: the wide display typeface of the NOCHE skin's titles. */
FontFile displayFont() noexcept;

} // namespace vyra::assets
