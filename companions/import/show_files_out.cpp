// SPDX-License-Identifier: GPL-2.0-or-later
#include "companions/import/show_files_out.h"

#include <algorithm>
#include <array>

#include "companions/shared/colour_levels.h"

namespace brelvank::tools {

// Builds the contents of the two files in memory and leaves the writing to the caller.
std::vector<std::uint8_t> picture_file(const ScreenPixels& pixels) {
  // The picture file's header: its kind, where and how much it loads.
  static constexpr std::array<std::uint8_t, 7> header{0xFD, 0x00, 0xA0, 0x00, 0x00, 0x00, 0xFA};
  // Sized at once for the 7 header bytes and the pixels, so both copies write into existing space.
  std::vector<std::uint8_t> file(header.size() + pixels.size());
  std::copy(header.begin(), header.end(), file.begin());
  std::copy(pixels.begin(), pixels.end(), file.begin() + header.size());
  return file;
}

std::string palette_list(std::span<const PaletteLine> lines) {
  std::string text;
  for (const PaletteLine& line : lines) {
    // Lines keep the order they are given in. The line ends are explicit, so the text must be
    // written out as plain bytes.
    text += std::to_string(line.entry) + "," + std::to_string(palette_colour_number(line.colour)) + "\r\n";
  }
  return text;
}

}  // namespace brelvank::tools
