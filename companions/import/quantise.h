// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Truecolour reduced to a palette, by libimagequant.

#include <cstdint>
#include <span>
#include <vector>

#include "companions/shared/colour_levels.h"
#include "companions/shared/image.h"

namespace brelvank::tools {

struct Quantised {
  std::vector<Rgb> palette;
  // One index into the palette a pixel.
  std::vector<std::uint8_t> indices;
};

// An opaque image to at most max_colours colours (2 to 256), dithered.
// Pixels whose importance is 0 do not shape the palette (they are painted
// over afterwards) but are still given an index.
Quantised quantise(const Image& picture, std::span<const std::uint8_t> importance, int max_colours);

}  // namespace brelvank::tools
