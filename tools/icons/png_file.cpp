// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/icons/png_file.h"

#include <png.h>

#include <cstring>
#include <stdexcept>
#include <system_error>

namespace brelvank::icons {

void write_png(const Image& image, const std::filesystem::path& path) {
  static_assert(sizeof(Rgba) == 4, "pixels are handed to libpng as packed RGBA bytes");
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGBA;

  std::filesystem::path temporary = path;
  temporary += ".partial";
  const bool written =
      png_image_write_to_file(&png, temporary.c_str(), 0, image.pixels.data(), 0, nullptr) != 0;
  const std::string message = png.message;
  png_image_free(&png);
  if (!written) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    throw std::runtime_error(path.string() + ": " + message);
  }
  std::filesystem::rename(temporary, path);
}

}  // namespace brelvank::icons
