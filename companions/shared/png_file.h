// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// PNG files in and out, through libspng.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "companions/shared/colour_levels.h"
#include "companions/shared/image.h"

namespace brelvank::tools {

// A PNG as read: every picture as its pixels, the palette's transparency
// applied; a picture with a palette keeps it too, and one index a pixel,
// row by row.
struct PngPicture : Image {
  bool indexed = false;
  std::vector<Rgb> palette;
  // The opacity of each palette entry (the transparency chunk's, else 255).
  std::vector<std::uint8_t> palette_alpha;
  std::vector<std::uint8_t> indices;
};

// The largest picture taken, each way: it bounds the memory a file can ask for.
inline constexpr int largest_png_side = 8192;

// Reads a whole PNG. Throws FileProblem naming the file: not there, not a
// regular file, over 64 MiB, not a PNG, damaged, without pixels, larger than
// largest_png_side, or an index past its palette. Never waits at the open.
PngPicture read_png(const std::string& path);
// The same for a PNG already in memory; path names it in the messages.
PngPicture read_png_bytes(std::span<const std::uint8_t> bytes, const std::string& path);

// A PNG with a palette of up to 256 colours, 8 bits an index. The pixel
// aspect is stored as 5:6, the shape of a 320x200 pixel on a 4:3 screen, when
// tall_pixels is set.
std::vector<std::uint8_t> indexed_png(int width, int height, std::span<const std::uint8_t> indices,
                                      std::span<const Rgb> palette, bool tall_pixels);
// A truecolour PNG, 8-bit RGB: the image taken as opaque.
std::vector<std::uint8_t> rgb_png(const Image& image);
// A truecolour PNG with opacity, 8-bit RGBA.
std::vector<std::uint8_t> rgba_png(const Image& image);

}  // namespace brelvank::tools
