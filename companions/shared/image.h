// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A picture in memory, as the companions and the icon maker hold one: width x
// height pixels, row by row from the top, each 0xAARRGGBB. The window's
// XRGB8888, whose top byte the sharp scaler sets, is the opaque kind of it, so
// the scaler draws straight into one.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "companions/shared/colour_levels.h"
#include "platform/sharp_scaler.h"

namespace brelvank::tools {

constexpr std::uint32_t argb(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                             std::uint8_t alpha = 255) {
  return static_cast<std::uint32_t>(alpha) << 24 | static_cast<std::uint32_t>(red) << 16 |
         static_cast<std::uint32_t>(green) << 8 | blue;
}
constexpr std::uint32_t argb(Rgb colour, std::uint8_t alpha = 255) {
  return argb(colour.red, colour.green, colour.blue, alpha);
}
constexpr std::uint8_t red_of(std::uint32_t pixel) { return static_cast<std::uint8_t>(pixel >> 16); }
constexpr std::uint8_t green_of(std::uint32_t pixel) { return static_cast<std::uint8_t>(pixel >> 8); }
constexpr std::uint8_t blue_of(std::uint32_t pixel) { return static_cast<std::uint8_t>(pixel); }
constexpr std::uint8_t alpha_of(std::uint32_t pixel) { return static_cast<std::uint8_t>(pixel >> 24); }
constexpr Rgb rgb_of(std::uint32_t pixel) { return {red_of(pixel), green_of(pixel), blue_of(pixel)}; }

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  Image() = default;
  Image(int w, int h, std::uint32_t fill = 0)
      : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill) {}

  std::uint32_t& at(int x, int y) { return pixels[index(x, y)]; }
  std::uint32_t at(int x, int y) const { return pixels[index(x, y)]; }
  std::uint32_t* row(int y) { return pixels.data() + index(0, y); }
  const std::uint32_t* row(int y) const { return pixels.data() + index(0, y); }
  // The whole image as the sharp scaler draws into it.
  platform::OutputImage output() { return {pixels.data(), width, height, width}; }

 private:
  std::size_t index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
  }
};

// The image as bytes, row by row, for the libraries that take pixels so:
// red, green, blue and opacity, or without the opacity.
std::vector<std::uint8_t> rgba_bytes(const Image& image);
std::vector<std::uint8_t> rgb_bytes(const Image& image);

}  // namespace brelvank::tools
