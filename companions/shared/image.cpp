// SPDX-License-Identifier: GPL-2.0-or-later
#include "companions/shared/image.h"

namespace brelvank::tools {

// Unpacks 0xAARRGGBB pixels into separate bytes in a fixed order, whatever the machine's byte
// order: 0x80112233 becomes 11 22 33 80.
std::vector<std::uint8_t> rgba_bytes(const Image& image) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(image.pixels.size() * 4);
  for (const std::uint32_t pixel : image.pixels)
    bytes.insert(bytes.end(), {red_of(pixel), green_of(pixel), blue_of(pixel), alpha_of(pixel)});
  return bytes;
}

// Opacity is dropped, not blended in, so a transparent pixel keeps its stored colour.
std::vector<std::uint8_t> rgb_bytes(const Image& image) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(image.pixels.size() * 3);
  for (const std::uint32_t pixel : image.pixels)
    bytes.insert(bytes.end(), {red_of(pixel), green_of(pixel), blue_of(pixel)});
  return bytes;
}

}  // namespace brelvank::tools
