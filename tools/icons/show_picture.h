// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The show's picture in its colours, read from the show's own two files by the
// show's own readers, so that the icons look like what the window shows.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics_surface.h"

namespace brelvank::icons {

struct Rgba {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 255;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

// A picture of width x height pixels, row by row from the top.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<Rgba> pixels;
  Rgba& at(int x, int y) { return pixels[static_cast<std::size_t>(y * width + x)]; }
  const Rgba& at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// A palette entry set after the list, as the show sets one while it runs.
using PaletteChange = std::pair<std::uint8_t, platform::PaletteRegister>;

// The 320x200 picture as the window shows it right after the start-up: the
// default palette, then every pair of the palette list, then the changes, and
// the picture file loaded into display memory. Throws std::runtime_error with
// the error number when a file is one the show would refuse.
Image show_picture(const std::string& picture_file, const std::string& palette_list,
                   const std::vector<PaletteChange>& changes);

}  // namespace brelvank::icons
