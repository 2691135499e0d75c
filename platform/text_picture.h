// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The text screen as a picture: the grid of character cells drawn in a code
// page 437 font of 8x16 cells into 640x400 pixels (a 40-column grid with its
// glyphs twice as wide), in the text palette's sixteen colours, no cursor;
// and that picture shown at the 4:3 shape of a PC monitor in any output, by
// the same area-coverage rule as the graphics screen (see sharp_scaler.h).
// Nothing here knows a window: whoever shows the text screen draws it here.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/sharp_scaler.h"
#include "platform/text_grid.h"

namespace brelvank::platform {

inline constexpr int glyph_height = 16;
inline constexpr std::size_t font_bytes = 256 * glyph_height;
// 256 glyphs of 16 rows, top row first, the leftmost pixel in the high bit.
using GlyphBytes = std::span<const std::uint8_t, font_bytes>;

// The sixteen colours of the text attributes as XRGB8888 pixels.
std::uint32_t text_colour(int index);

class TextPicture {
 public:
  static constexpr int width = 640;
  static constexpr int height = 400;

  // The grid's first 25 rows and 80 columns (40 in a 40-column grid), each
  // cell's glyph in its attribute's colours: the foreground from bits 0-3,
  // the background from bits 4-6. Bit 7 is the blink bit of a colour text
  // mode: it neither brightens the background nor blinks here.
  void draw(const TextGrid& grid, GlyphBytes glyphs);
  std::span<const std::uint32_t> pixels() const { return pixels_; }
  std::uint32_t pixel(int x, int y) const {
    return pixels_[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)];
  }

  // The picture at 4:3 in the image, letterboxed with black bars; every
  // pixel of the image is written.
  void show(const OutputImage& out) const;

 private:
  std::vector<std::uint32_t> pixels_ = std::vector<std::uint32_t>(std::size_t{width} * height, 0xFF000000u);
};

}  // namespace brelvank::platform
