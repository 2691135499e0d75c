// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The show's two files as the show reads them: the picture as a memory image
// of display memory, and the palette list.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/graphics_surface.h"

namespace brelvank::tools {

using ScreenPixels = std::array<std::uint8_t, platform::visible_bytes>;
using ScreenPalette = std::array<platform::PaletteRegister, platform::palette_entries>;

// A picture the show can load: marker FDh, segment A000h, offset 0, length
// 64000, all little-endian, then the rows top to bottom.
std::vector<std::uint8_t> picture_file(const ScreenPixels& pixels);

struct PaletteLine {
  std::uint8_t entry = 0;
  platform::PaletteRegister colour{};
};

// One "entry,colour" pair a line, each line ended by CR LF. Colour numbers
// stay below 2^24, so a single-precision reader takes each exactly.
std::string palette_list(std::span<const PaletteLine> lines);

}  // namespace brelvank::tools
