// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// How a palette colour number and an entry number become one colour register.

#include <cstdint>
#include <optional>

#include "display/display_state.h"
#include "platform/graphics_surface.h"

namespace brelvank {

inline constexpr PaletteColour leave_entry_unchanged = -1;
// Bits that no valid colour has: components above 63, bits above blue, the sign.
inline constexpr std::uint32_t invalid_colour_bits = 0xFFC0C0C0u;

// The register a colour puts into its entry, or nothing for -1. Raises 5 for
// an invalid colour.
std::optional<platform::PaletteRegister> palette_register_for(PaletteColour colour);

// No entry number is refused: only its low 8 bits count, so 256 is entry 0
// and -1 is entry 255.
constexpr std::uint8_t palette_register_number(std::int16_t entry) {
  return static_cast<std::uint8_t>(static_cast<std::uint16_t>(entry) & 0xFFu);
}

}  // namespace brelvank
