// SPDX-License-Identifier: GPL-2.0-or-later
#include "companions/export/show_picture_png.h"

#include <algorithm>
#include <array>

#include "companions/shared/png_file.h"
#include "companions/shared/show_lights.h"
#include "platform/sharp_scaler.h"

namespace brelvank::tools {

// Builds the PNG bytes from the show's screen, either as palette indices or as scaled truecolour.
// light_up changes the palette in place, so it has to run before either writer.
void light_up(ShowScreen& screen) {
  for (std::size_t p = 0; p < light_entries.size(); ++p) {
    screen.palette[light_entries[p]] = brightest_yellow(static_cast<int>(p));
  }
}

std::vector<std::uint8_t> indexed_screen_png(const ShowScreen& screen) {
  std::vector<Rgb> palette;
  // Entry order is kept, because the pixel bytes index this palette.
  for (const platform::PaletteRegister& colour : screen.palette) palette.push_back(eight_bit_colour(colour));
  return indexed_png(platform::surface_width, platform::surface_height, screen.pixels, palette, true);
}

std::vector<std::uint8_t> preview_png(const ShowScreen& screen, int scale) {
  const int width = platform::surface_width * scale;
  // 200 x 6 / 5 is exactly 240, so a scale of 3 gives 960x720.
  const int height = platform::surface_height * 6 / 5 * scale;
  std::array<std::uint8_t, platform::display_memory_size> memory{};
  // Memory beyond the picture stays zero.
  std::copy(screen.pixels.begin(), screen.pixels.end(), memory.begin());
  Image image(width, height);
  platform::scale_picture(memory, platform::pixel_table(screen.palette), image.output());
  return rgb_png(image);
}

}  // namespace brelvank::tools
