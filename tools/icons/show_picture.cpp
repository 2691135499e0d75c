// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/icons/show_picture.h"

#include "companions/shared/show_reader.h"
#include "platform/memory/memory_file_system.h"
#include "platform/sharp_scaler.h"

namespace brelvank::icons {

// Puts both files into an in-memory file system under the names the show's reader looks for, then
// turns each palette index of the resulting screen into a pixel.
Image show_picture(const std::string& picture_file, const std::string& palette_list,
                   const std::vector<PaletteChange>& changes) {
  platform::MemoryFileSystem file_system;
  file_system.add_file(tools::show_picture_name, picture_file);
  file_system.add_file(tools::show_list_name, palette_list);
  tools::ShowScreen screen = tools::read_show(file_system);
  // Must follow read_show so that a change overrides the list; for a repeated entry the last
  // change wins.
  for (const auto& [entry, colour] : changes) screen.palette[entry] = colour;

  Image image(platform::surface_width, platform::surface_height);
  for (std::size_t i = 0; i < image.pixels.size(); ++i)
    image.pixels[i] = platform::xrgb_pixel(screen.palette[screen.pixels[i]]);
  return image;
}

}  // namespace brelvank::icons
