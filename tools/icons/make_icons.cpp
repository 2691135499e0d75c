// SPDX-License-Identifier: GPL-2.0-or-later
// Makes the program's icons from the show's own picture: PNG files for the
// hicolor icon theme at each size asked for (the sign's first letter at the
// small ones, the whole picture at the others), the theme's scalable icon of
// the picture's own pixels, and a C++ header with the pixels of the icon the
// window sets on itself, so that the program needs no file at run time to
// show it.
//
// Usage: make_icons DATA-DIR THEME-DIR WINDOW-ICON-HEADER SIZE...

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "companions/shared/png_file.h"
#include "companions/shared/show_lights.h"
#include "companions/shared/whole_files.h"
#include "tools/icons/icon_image.h"
#include "tools/icons/show_picture.h"
#include "tools/icons/svg_icon.h"

namespace {

using brelvank::icons::Image;

// Large enough to be sharp in a task bar or a window switcher, small enough
// for a header of a few thousand words.
constexpr int window_icon_size = 64;

// The show at its brightest moment: the middle bulb lit in the yellow row at
// its top level, so the icon has the marquee's light in it. The palette list
// starts every bulb black.
const std::vector<brelvank::icons::PaletteChange> lit_bulb{
    {brelvank::tools::light_entries[brelvank::tools::middle_light],
     brelvank::tools::brightest_yellow(brelvank::tools::middle_light)}};

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path.string() + ": cannot be read");
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int parse_size(const std::string& text) {
  int size = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
  if (error != std::errc() || end != text.data() + text.size() || size < 8 || size > 1024) {
    throw std::runtime_error("not an icon size: " + text);
  }
  return size;
}

// Put in place whole or not at all.
void write_file(std::vector<std::uint8_t> bytes, const std::filesystem::path& path) {
  brelvank::tools::replace_whole_files(
      std::array{brelvank::tools::OutputFile{path.string(), std::move(bytes)}});
}

void write_text_file(const std::string& text, const std::filesystem::path& path) {
  write_file({text.begin(), text.end()}, path);
}

void write_window_icon_header(const Image& icon, const std::filesystem::path& path) {
  std::ostringstream out;
  out << "#pragma once\n// Written by make_icons from the show's picture.\n\n#include <cstdint>\n\n"
         "namespace brelvank::platform {\n"
      << "inline constexpr int window_icon_size = " << icon.width << ";\n"
      << "// ARGB, row by row from the top.\n"
      << "inline constexpr std::uint32_t window_icon_pixels[] = {\n";
  char word[16];
  for (std::size_t i = 0; i < icon.pixels.size(); ++i) {
    std::snprintf(word, sizeof word, "0x%08lXu,", static_cast<unsigned long>(icon.pixels[i]));
    out << (i % 8 == 0 ? "    " : " ") << word << (i % 8 == 7 ? "\n" : "");
  }
  out << "};\n}  // namespace brelvank::platform\n";
  write_text_file(out.str(), path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: make_icons DATA-DIR THEME-DIR WINDOW-ICON-HEADER SIZE...\n");
    return 2;
  }
  try {
    const std::filesystem::path data = argv[1];
    const std::filesystem::path theme = argv[2];
    const Image picture = brelvank::icons::show_picture(read_file(data / "brelvank.bin"),
                                                        read_file(data / "brelvank.qpl"), lit_bulb);
    for (int i = 4; i < argc; ++i) {
      const int size = parse_size(argv[i]);
      const std::string folder = std::to_string(size) + "x" + std::to_string(size);
      const std::filesystem::path apps = theme / folder / "apps";
      std::filesystem::create_directories(apps);
      write_file(brelvank::tools::rgba_png(brelvank::icons::theme_icon(picture, size)),
                 apps / "brelvank.png");
    }
    const std::filesystem::path scalable = theme / "scalable" / "apps";
    std::filesystem::create_directories(scalable);
    write_text_file(brelvank::icons::svg_icon(picture), scalable / "brelvank.svg");
    const std::filesystem::path header = argv[3];
    if (header.has_parent_path()) std::filesystem::create_directories(header.parent_path());
    write_window_icon_header(brelvank::icons::theme_icon(picture, window_icon_size), header);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "make_icons: %s\n", failure.what());
    return 1;
  }
  return 0;
}
