// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The show's picture in its colours, read from the show's own two files by the
// show's own readers, so that the icons look like what the window shows.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "companions/shared/image.h"
#include "platform/graphics_surface.h"

namespace brelvank::icons {

using tools::Image;

// A palette entry set after the list, as the show sets one while it runs.
using PaletteChange = std::pair<std::uint8_t, platform::PaletteRegister>;

// The 320x200 picture as the window shows it right after the start-up: the
// default palette, then every pair of the palette list, then the changes, and
// the picture file loaded into display memory, read as the exporter reads
// them. Throws FileProblem, a std::runtime_error, naming the file and the
// show's error number when a file is one the show would refuse.
Image show_picture(const std::string& picture_file, const std::string& palette_list,
                   const std::vector<PaletteChange>& changes);

}  // namespace brelvank::icons
