// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/icons/show_picture.h"

#include <stdexcept>

#include "display/default_palette.h"
#include "display/palette_rule.h"
#include "files/file_table.h"
#include "files/picture_file.h"
#include "platform/memory/memory_file_system.h"
#include "platform/memory/memory_graphics_surface.h"
#include "platform/sharp_scaler.h"
#include "services/error_code.h"
#include "services/number_model.h"

namespace brelvank::icons {

namespace {

constexpr const char* picture_name = "brelvank.bin";
constexpr const char* palette_list_name = "brelvank.qpl";

// The start-up's palette loop: pairs of entry and colour until the file ends.
void read_palette_list(FileTable& files, platform::GraphicsSurface& display) {
  files.open_for_input(palette_list_name, 1);
  while (files.end_of_file(1) == 0) {
    Single entry = 0;
    Single colour = 0;
    files.input_numbers(1, {&entry, &colour});
    const auto colour_register = palette_register_for(round_to_int32(colour));
    if (colour_register)
      display.set_palette_register(palette_register_number(round_to_int16(entry)), *colour_register);
  }
  files.close_file(1);
}

}  // namespace

Image show_picture(const std::string& picture_file, const std::string& palette_list,
                   const std::vector<PaletteChange>& changes) {
  platform::MemoryFileSystem file_system;
  file_system.add_file(picture_name, picture_file);
  file_system.add_file(palette_list_name, palette_list);
  platform::MemoryGraphicsSurface display;
  display.open();
  const Palette& defaults = default_palette();
  for (std::size_t entry = 0; entry < defaults.size(); ++entry) {
    display.set_palette_register(static_cast<std::uint8_t>(entry), defaults[entry]);
  }

  try {
    FileTable files(file_system);
    read_palette_list(files, display);
    load_picture(file_system, display, picture_name);
  } catch (const ErrorRaised& raised) {
    throw std::runtime_error("the show would stop with \"Error: " + std::to_string(raised.code) + "\" (" +
                             std::string(error_text(raised.code)) + ")");
  }
  for (const auto& [entry, colour] : changes) display.set_palette_register(entry, colour);

  Image image(platform::surface_width, platform::surface_height);
  const auto memory = display.memory();
  for (std::size_t i = 0; i < image.pixels.size(); ++i)
    image.pixels[i] = platform::xrgb_pixel(display.palette_register(memory[i]));
  return image;
}

}  // namespace brelvank::icons
