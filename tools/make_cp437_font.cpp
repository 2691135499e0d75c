// SPDX-License-Identifier: GPL-2.0-or-later
// Makes the text screen's font: the 256 glyphs of code page 437, 8x16 pixels
// each (16 bytes a glyph, top row first, the leftmost pixel in the high bit),
// taken from a Linux console font in PSF format with a Unicode table, such as
// Debian's console-data fonts, by the Unicode character each code page byte
// shows. For the window, the C++ source of the glyph table; for the page
// (--page), a binary file: the glyphs, then the Unicode character of each
// (256 little-endian 16-bit values, for the page's text copy of the grid).
// Usage: make_cp437_font FONT.psf[.gz] OUT.cpp
//        make_cp437_font --page FONT.psf[.gz] OUT.font
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The character each byte of code page 437 shows, as Unicode. The control
// range shows the symbols the PC's character generator has there; 20h..7Eh
// are ASCII (filled in below).
constexpr std::array<std::uint16_t, 256> cp437 = [] {
  std::array<std::uint16_t, 256> table{0x0000, 0x263a, 0x263b, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
                                       0x25d8, 0x25cb, 0x25d9, 0x2642, 0x2640, 0x266a, 0x266b, 0x263c,
                                       0x25ba, 0x25c4, 0x2195, 0x203c, 0x00b6, 0x00a7, 0x25ac, 0x21a8,
                                       0x2191, 0x2193, 0x2192, 0x2190, 0x221f, 0x2194, 0x25b2, 0x25bc};
  for (int c = 0x20; c < 0x7F; ++c) table[static_cast<std::size_t>(c)] = static_cast<std::uint16_t>(c);
  const std::uint16_t high[] = {
      0x2302, 0x00c7, 0x00fc, 0x00e9, 0x00e2, 0x00e4, 0x00e0, 0x00e5, 0x00e7, 0x00ea, 0x00eb, 0x00e8, 0x00ef,
      0x00ee, 0x00ec, 0x00c4, 0x00c5, 0x00c9, 0x00e6, 0x00c6, 0x00f4, 0x00f6, 0x00f2, 0x00fb, 0x00f9, 0x00ff,
      0x00d6, 0x00dc, 0x00a2, 0x00a3, 0x00a5, 0x20a7, 0x0192, 0x00e1, 0x00ed, 0x00f3, 0x00fa, 0x00f1, 0x00d1,
      0x00aa, 0x00ba, 0x00bf, 0x2310, 0x00ac, 0x00bd, 0x00bc, 0x00a1, 0x00ab, 0x00bb, 0x2591, 0x2592, 0x2593,
      0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255d, 0x255c, 0x255b, 0x2510,
      0x2514, 0x2534, 0x252c, 0x251c, 0x2500, 0x253c, 0x255e, 0x255f, 0x255a, 0x2554, 0x2569, 0x2566, 0x2560,
      0x2550, 0x256c, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256b, 0x256a, 0x2518,
      0x250c, 0x2588, 0x2584, 0x258c, 0x2590, 0x2580, 0x03b1, 0x00df, 0x0393, 0x03c0, 0x03a3, 0x03c3, 0x00b5,
      0x03c4, 0x03a6, 0x0398, 0x03a9, 0x03b4, 0x221e, 0x03c6, 0x03b5, 0x2229, 0x2261, 0x00b1, 0x2265, 0x2264,
      0x2320, 0x2321, 0x00f7, 0x2248, 0x00b0, 0x2219, 0x00b7, 0x221a, 0x207f, 0x00b2, 0x25a0, 0x00a0};
  static_assert(sizeof high / sizeof high[0] == 129);
  for (std::size_t i = 0; i < 129; ++i) table[0x7F + i] = high[i];
  return table;
}();

// Characters the console fonts often draw under a close relative's code.
const std::map<std::uint16_t, std::vector<std::uint16_t>> alternatives{
    {0x2219, {0x00b7, 0x2022}}, {0x00b7, {0x2219, 0x2022}}, {0x00a0, {0x0020}}, {0x0000, {0x0020}}};

std::vector<std::uint8_t> read_whole(const char* path) {
  // gzread reads a file that is not compressed as it is.
  gzFile file = gzopen(path, "rb");
  if (file == nullptr) throw std::runtime_error(std::string("cannot open ") + path);
  std::vector<std::uint8_t> bytes;
  std::array<std::uint8_t, 65536> chunk{};
  for (;;) {
    const int got = gzread(file, chunk.data(), static_cast<unsigned>(chunk.size()));
    if (got < 0) {
      gzclose(file);
      throw std::runtime_error(std::string("cannot read ") + path);
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
  }
  gzclose(file);
  return bytes;
}

struct Font {
  std::vector<std::uint8_t> glyphs;       // 16 bytes each
  std::map<std::uint16_t, int> glyph_of;  // Unicode character to glyph
};

Font read_psf1(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < 4 || bytes[0] != 0x36 || bytes[1] != 0x04) throw std::runtime_error("not a PSF1 font");
  const int mode = bytes[2];
  const int height = bytes[3];
  if (height != 16) throw std::runtime_error("the font is 8x" + std::to_string(height) + ", not 8x16");
  if ((mode & 0x02) == 0 && (mode & 0x04) == 0) throw std::runtime_error("the font has no Unicode table");
  const int count = (mode & 0x01) != 0 ? 512 : 256;
  std::size_t at = 4 + static_cast<std::size_t>(count) * 16;
  if (bytes.size() < at) throw std::runtime_error("the font is cut short");
  Font font;
  font.glyphs.assign(bytes.begin() + 4, bytes.begin() + static_cast<std::ptrdiff_t>(at));
  for (int glyph = 0; glyph < count; ++glyph) {
    bool in_sequence = false;
    for (;;) {
      if (at + 1 >= bytes.size()) throw std::runtime_error("the font's Unicode table is cut short");
      const auto value = static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
      at += 2;
      if (value == 0xFFFF) break;
      if (value == 0xFFFE) {
        in_sequence = true;
      } else if (!in_sequence) {
        font.glyph_of.emplace(value, glyph);
      }
    }
  }
  return font;
}

// The font's glyph for each code page byte, -1 for none.
std::array<int, 256> glyphs_of_code_page(const Font& font) {
  std::array<int, 256> glyph_of_code{};
  std::string missing;
  for (std::size_t code = 0; code < 256; ++code) {
    int glyph = -1;
    std::vector<std::uint16_t> tried{cp437[code]};
    if (const auto more = alternatives.find(cp437[code]); more != alternatives.end())
      tried.insert(tried.end(), more->second.begin(), more->second.end());
    for (std::uint16_t c : tried) {
      if (const auto found = font.glyph_of.find(c); found != font.glyph_of.end()) {
        glyph = found->second;
        break;
      }
    }
    if (glyph < 0) {
      char name[8];
      std::snprintf(name, sizeof name, " %02zXh", code);
      missing += name;
    }
    glyph_of_code[code] = glyph;
  }
  if (!missing.empty())
    std::fprintf(stderr, "make_cp437_font: no glyph for%s; left blank\n", missing.c_str());
  return glyph_of_code;
}

std::uint8_t glyph_row(const Font& font, int glyph, std::size_t row) {
  return glyph < 0 ? 0 : font.glyphs[static_cast<std::size_t>(glyph) * 16 + row];
}

std::string window_source(const Font& font, const std::array<int, 256>& glyph_of_code,
                          const char* font_path) {
  std::string source = "// Made by tools/make_cp437_font.cpp from the console font " +
                       std::string(font_path) +
                       ".\n#include \"platform/linux/cp437_font.h\"\n\nnamespace brelvank::platform {\n\n"
                       "const std::array<std::uint8_t, font_bytes> cp437_glyphs{\n";
  for (const int glyph : glyph_of_code) {
    source += "   ";
    for (std::size_t row = 0; row < 16; ++row)
      source += " " + std::to_string(glyph_row(font, glyph, row)) + ",";
    source += "\n";
  }
  source += "};\n\n}  // namespace brelvank::platform\n";
  return source;
}

std::string page_font(const Font& font, const std::array<int, 256>& glyph_of_code) {
  std::string bytes;
  for (const int glyph : glyph_of_code) {
    for (std::size_t row = 0; row < 16; ++row)
      bytes.push_back(static_cast<char>(glyph_row(font, glyph, row)));
  }
  for (const std::uint16_t character : cp437) {
    bytes.push_back(static_cast<char>(character & 0xFF));
    bytes.push_back(static_cast<char>(character >> 8));
  }
  return bytes;
}

// Whole or not at all: the build never sees half a font.
void write_whole(const std::string& path, const std::string& contents) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary);
    out << contents;
    if (!out.flush()) throw std::runtime_error("cannot write " + temporary);
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) throw std::runtime_error("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
  const bool page = argc == 4 && std::string(argv[1]) == "--page";
  if (!page && (argc != 3 || argv[1][0] == '-')) {
    std::fprintf(stderr,
                 "usage: make_cp437_font FONT.psf[.gz] OUT.cpp\n"
                 "       make_cp437_font --page FONT.psf[.gz] OUT.font\n");
    return 2;
  }
  const char* font_path = argv[page ? 2 : 1];
  const char* out_path = argv[page ? 3 : 2];
  try {
    const Font font = read_psf1(read_whole(font_path));
    const std::array<int, 256> glyph_of_code = glyphs_of_code_page(font);
    write_whole(out_path,
                page ? page_font(font, glyph_of_code) : window_source(font, glyph_of_code, font_path));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "make_cp437_font: %s\n", error.what());
    return 1;
  }
  return 0;
}
