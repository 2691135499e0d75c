// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Between the 8-bit levels of a PNG and the 6-bit levels of the palette.

#include <cstdint>

#include "platform/graphics_surface.h"

namespace brelvank::tools {

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The 8-bit level the window shows for a 6-bit level: round(v * 255 / 63).
std::uint8_t eight_bit_level(std::uint8_t six_bit);
// The 6-bit level whose window level is nearest to an 8-bit one; so every
// level the window shows comes back as the level it came from.
std::uint8_t six_bit_level(std::uint8_t eight_bit);

Rgb eight_bit_colour(platform::PaletteRegister colour);
platform::PaletteRegister six_bit_colour(Rgb colour);

// The palette list's colour number of a register: red + 256 green + 65536 blue.
std::int32_t palette_colour_number(platform::PaletteRegister colour);

}  // namespace brelvank::tools
