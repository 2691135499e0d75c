// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/icons/png_file.h"

#include <array>
#include <span>

#include "companions/shared/png_file.h"
#include "companions/shared/whole_files.h"

namespace brelvank::icons {

// Views the image's pixel array as raw bytes, encodes them into a PNG in memory, then passes path
// and encoded bytes to the shared file replacer as a batch of one.
void write_png(const Image& image, const std::filesystem::path& path) {
  static_assert(sizeof(Rgba) == 4, "pixels are handed to the encoder as packed RGBA bytes");
  // A view into the image's own storage, not a copy.
  const std::span<const std::uint8_t> rgba(reinterpret_cast<const std::uint8_t*>(image.pixels.data()),
                                           image.pixels.size() * sizeof(Rgba));
  tools::replace_whole_files(
      std::array{tools::OutputFile{path.string(), tools::rgba_png(image.width, image.height, rgba)}});
}

}  // namespace brelvank::icons
