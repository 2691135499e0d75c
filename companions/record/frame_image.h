// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A frame as the window shows it: XRGB8888 pixels, row after row.

#include <cstdint>
#include <vector>

#include "companions/shared/rect.h"

namespace brelvank::record {

using tools::Rect;

// Holds the pixels of one picture in a single block that the image owns, zero at first, and finds
// them by column and row: 640 wide, x 3 of row 2 is pixel 2 * 640 + 3 = 1283. Nothing checks
// coordinates, so callers must stay inside, and width must keep matching the block.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  Image() = default;
  Image(int w, int h)
      : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {}
  std::uint32_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
  const std::uint32_t* row(int y) const {
    return pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
  }
  std::uint32_t* row(int y) {
    return pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
  }
};

}  // namespace brelvank::record
