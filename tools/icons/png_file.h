// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// PNG files of an image, written whole or not at all.

#include <filesystem>

#include "tools/icons/show_picture.h"

namespace brelvank::icons {

// Writes the image as an 8-bit RGBA PNG in place of path, whole or not at
// all. Throws std::runtime_error.
void write_png(const Image& image, const std::filesystem::path& path);

}  // namespace brelvank::icons
