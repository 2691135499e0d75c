// SPDX-License-Identifier: GPL-2.0-or-later
// Writes what the window shows of an 80x25 text screen holding the given
// lines from row 1 down, in light grey on black: the 640x400 picture of the
// grid in the window's font, as a PPM, for a test to compare a screenshot
// with.
// Usage: text_screen_picture OUT.ppm [LINE...]

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/linux/cp437_font.h"
#include "platform/text_grid.h"
#include "platform/text_picture.h"

int main(int argc, char** argv) {
  using namespace brelvank::platform;
  if (argc < 2) {
    std::fprintf(stderr, "usage: text_screen_picture OUT.ppm [LINE...]\n");
    return 2;
  }
  TextGrid grid;
  grid.set_mode(80, 25);
  for (int line = 2; line < argc && line - 1 <= 25; ++line) {
    const std::string text = argv[line];
    for (std::size_t i = 0; i < text.size() && i < 80; ++i)
      grid.put(line - 1, static_cast<int>(i) + 1, {static_cast<std::uint8_t>(text[i]), 0x07});
  }
  TextPicture picture;
  picture.draw(grid, cp437_glyphs);
  std::ofstream out(argv[1], std::ios::binary);
  out << "P6\n" << TextPicture::width << " " << TextPicture::height << "\n255\n";
  for (std::uint32_t pixel : picture.pixels()) {
    const char rgb[3] = {static_cast<char>(pixel >> 16 & 0xFF), static_cast<char>(pixel >> 8 & 0xFF),
                         static_cast<char>(pixel & 0xFF)};
    out.write(rgb, 3);
  }
  return out ? 0 : 1;
}
