// SPDX-License-Identifier: GPL-2.0-or-later
// Writes the show's two data files into the directory given: brelvank.bin, the
// picture as a memory image of the graphics screen's display memory, and
// brelvank.qpl, the palette entries that give the picture its colours.
//
// The picture is a fairground marquee at night: nine bulbs strung on a wire in
// an arc over a sign that reads BRELVANK, standing on a stage floor that
// mirrors the bulbs. The bulbs, their glow and their mirror images are the
// nine entries the show lights, left to right in lighting order, so the light
// runs across the arc and back over its brightest bulb at the top. The palette
// list starts them black, so a bulb shows only while it is lit. The night sky
// is entry 0, which the end of the show brightens to grey.
//
// Everything is integer arithmetic, so the output is the same byte for byte on
// every machine.

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "companions/shared/show_lights.h"

namespace {

constexpr int width = 320;
constexpr int height = 200;

// The entries the show lights, in lighting order.
constexpr const auto& flash_entries = brelvank::tools::light_entries;

// The static entries of the design, and their colours (6-bit levels).
namespace entry {
constexpr std::uint8_t sky = 0;
constexpr std::uint8_t wire = 16;
constexpr std::uint8_t rim = 17;
constexpr std::uint8_t glint = 18;
constexpr std::uint8_t socket_dark = 19;
constexpr std::uint8_t socket_light = 20;
constexpr std::uint8_t star_white = 24;
constexpr std::uint8_t star_blue = 25;
constexpr std::uint8_t star_yellow = 26;
constexpr std::uint8_t star_dim = 27;
constexpr std::uint8_t moon = 28;
constexpr std::uint8_t moon_shade = 29;
constexpr std::uint8_t moon_water = 30;
constexpr std::uint8_t board = 32;   // 8 steps, top to bottom
constexpr std::uint8_t letter = 40;  // 8 steps, top to bottom
constexpr std::uint8_t letter_highlight = 48;
constexpr std::uint8_t letter_edge = 49;
constexpr std::uint8_t letter_shadow = 50;
constexpr std::uint8_t trim_dark = 52;
constexpr std::uint8_t trim_bright = 53;
constexpr std::uint8_t trim_middle = 54;
constexpr std::uint8_t trim_dot = 55;
constexpr std::uint8_t floor = 64;  // 8 steps, far to near
constexpr std::uint8_t floor_seam = 72;
constexpr std::uint8_t floor_lip = 73;
constexpr std::uint8_t ripple_dark = 74;
constexpr std::uint8_t ripple_light = 75;
constexpr std::uint8_t post = 80;  // 6 steps, left to right
}  // namespace entry

struct Colour {
  int red, green, blue;
};

struct PaletteLine {
  std::uint8_t entry;
  Colour colour;
};

std::vector<PaletteLine> palette_list() {
  std::vector<PaletteLine> list;
  list.push_back({entry::sky, {0, 0, 0}});
  for (std::uint8_t e : flash_entries) list.push_back({e, {0, 0, 0}});
  list.push_back({entry::wire, {32, 23, 9}});
  list.push_back({entry::rim, {17, 17, 20}});
  list.push_back({entry::glint, {52, 52, 56}});
  list.push_back({entry::socket_dark, {24, 17, 5}});
  list.push_back({entry::socket_light, {44, 33, 11}});
  list.push_back({entry::star_white, {63, 63, 63}});
  list.push_back({entry::star_blue, {40, 48, 63}});
  list.push_back({entry::star_yellow, {63, 56, 36}});
  list.push_back({entry::star_dim, {26, 27, 34}});
  list.push_back({entry::moon, {60, 58, 44}});
  list.push_back({entry::moon_shade, {38, 36, 28}});
  list.push_back({entry::moon_water, {26, 25, 20}});
  for (int i = 0; i < 8; ++i) {
    // Deep red, darker towards the bottom of the board.
    list.push_back({static_cast<std::uint8_t>(entry::board + i), {32 - 2 * i, 4 + i / 4, 10 - i / 2}});
  }
  for (int i = 0; i < 8; ++i) {
    // Gold, bright at the top of the letters, burnished at the bottom.
    list.push_back({static_cast<std::uint8_t>(entry::letter + i), {63 - i, 57 - 3 * i, 24 - 3 * i}});
  }
  list.push_back({entry::letter_highlight, {63, 63, 46}});
  list.push_back({entry::letter_edge, {36, 21, 3}});
  list.push_back({entry::letter_shadow, {9, 1, 3}});
  list.push_back({entry::trim_dark, {30, 20, 4}});
  list.push_back({entry::trim_bright, {60, 48, 16}});
  list.push_back({entry::trim_middle, {45, 33, 9}});
  list.push_back({entry::trim_dot, {40, 25, 8}});
  for (int i = 0; i < 8; ++i) {
    // Weathered planks, warmer at the front edge.
    list.push_back({static_cast<std::uint8_t>(entry::floor + i), {11 + 3 * i, 6 + 2 * i, 3 + i}});
  }
  list.push_back({entry::floor_seam, {5, 3, 1}});
  list.push_back({entry::floor_lip, {42, 28, 13}});
  list.push_back({entry::ripple_dark, {3, 6, 14}});
  list.push_back({entry::ripple_light, {8, 14, 26}});
  const int post_levels[6] = {12, 26, 44, 36, 22, 10};
  for (int i = 0; i < 6; ++i) {
    const int v = post_levels[i];
    list.push_back({static_cast<std::uint8_t>(entry::post + i), {v, v, v + 3}});
  }
  return list;
}

class Picture {
 public:
  Picture() : pixels_(width * height, entry::sky) {}
  std::uint8_t at(int x, int y) const { return pixels_[index(x, y)]; }
  void set(int x, int y, std::uint8_t e) {
    if (x >= 0 && x < width && y >= 0 && y < height) pixels_[index(x, y)] = e;
  }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }

 private:
  static std::size_t index(int x, int y) { return static_cast<std::size_t>(y * width + x); }
  std::vector<std::uint8_t> pixels_;
};

// An ordered 4x4 dither: density 0..16 sets that many pixels of every 16.
bool dither(int x, int y, int density) {
  static constexpr int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  return bayer[y & 3][x & 3] < density;
}

int square(int v) { return v * v; }

// Bulb centres: an arc across the screen, highest in the middle.
struct Point {
  int x, y;
};
constexpr Point bulb_centre(int i) { return {32 + 32 * i, 24 + 2 * (i - 4) * (i - 4)}; }

constexpr int disc_radius_sq = 11 * 11 + 11;  // radius about 11.5
constexpr int rim_radius_sq = 13 * 13;
constexpr int glow_radius = 20;

void draw_moon(Picture& picture) {
  const Point centre{22, 16};
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) {
      const int d = square(x - centre.x) + square(y - centre.y);
      const int cut = square(x - centre.x - 5) + square(y - centre.y + 3);
      if (d <= 81 && cut > 64) picture.set(x, y, d > 56 ? entry::moon_shade : entry::moon);
    }
  }
}

// A sagging wire from socket to socket.
void draw_wire(Picture& picture) {
  for (int i = 0; i < 8; ++i) {
    const Point a = bulb_centre(i);
    const Point b = bulb_centre(i + 1);
    for (int x = a.x; x <= b.x; ++x) {
      const int t = x - a.x;  // 0..32
      const int straight = (a.y - 15) + ((b.y - a.y) * t) / 32;
      const int sag = (t * (32 - t)) / 64;  // up to 4 pixels
      picture.set(x, straight + sag, entry::wire);
    }
  }
}

void draw_bulbs(Picture& picture) {
  // The glow: each pixel belongs to its nearest bulb, thinning outwards.
  for (int y = 0; y < 110; ++y) {
    for (int x = 0; x < width; ++x) {
      int nearest = 0;
      int nearest_sq = 1 << 30;
      for (int i = 0; i < 9; ++i) {
        const Point c = bulb_centre(i);
        const int d = square(x - c.x) + square(y - c.y);
        if (d < nearest_sq) {
          nearest_sq = d;
          nearest = i;
        }
      }
      if (nearest_sq < rim_radius_sq || nearest_sq > square(glow_radius)) continue;
      // Density 11 of 16 just outside the rim, down to 1 at the edge.
      const int density = 11 - ((nearest_sq - rim_radius_sq) * 10) / (square(glow_radius) - rim_radius_sq);
      if (dither(x, y, density)) picture.set(x, y, flash_entries[static_cast<std::size_t>(nearest)]);
    }
  }
  for (int i = 0; i < 9; ++i) {
    const Point c = bulb_centre(i);
    for (int y = c.y - 14; y <= c.y + 14; ++y) {
      for (int x = c.x - 14; x <= c.x + 14; ++x) {
        const int d = square(x - c.x) + square(y - c.y);
        if (d <= disc_radius_sq) {
          picture.set(x, y, flash_entries[static_cast<std::size_t>(i)]);
        } else if (d < rim_radius_sq + 13) {
          picture.set(x, y, entry::rim);
        }
      }
    }
    // The reflection of the window on the glass.
    for (int y = c.y - 7; y <= c.y - 5; ++y) {
      for (int x = c.x - 6; x <= c.x - 4; ++x) {
        if (!(y == c.y - 7 && x == c.x - 6)) picture.set(x, y, entry::glint);
      }
    }
    // The brass socket the bulb hangs from.
    for (int y = c.y - 16; y <= c.y - 13; ++y) {
      for (int x = c.x - 3; x <= c.x + 3; ++x) {
        picture.set(x, y, (x + y) % 3 == 0 || x == c.x + 3 ? entry::socket_dark : entry::socket_light);
      }
    }
  }
}

// Glyphs of 7x9 cells with strokes two cells wide, drawn for the sign.
constexpr int glyph_columns = 7;
constexpr int glyph_rows = 9;
using Glyph = std::array<const char*, glyph_rows>;

const Glyph& glyph(char c) {
  // clang-format off
  static constexpr Glyph b{
      "######.",
      "##...##",
      "##...##",
      "##...##",
      "######.",
      "##...##",
      "##...##",
      "##...##",
      "######.",
  };
  static constexpr Glyph r{
      "######.",
      "##...##",
      "##...##",
      "##...##",
      "######.",
      "##.##..",
      "##..##.",
      "##...##",
      "##...##",
  };
  static constexpr Glyph e{
      "#######",
      "##.....",
      "##.....",
      "##.....",
      "######.",
      "##.....",
      "##.....",
      "##.....",
      "#######",
  };
  static constexpr Glyph l{
      "##.....",
      "##.....",
      "##.....",
      "##.....",
      "##.....",
      "##.....",
      "##.....",
      "##.....",
      "#######",
  };
  static constexpr Glyph v{
      "##...##",
      "##...##",
      "##...##",
      "##...##",
      "##...##",
      ".##.##.",
      ".##.##.",
      "..###..",
      "...#...",
  };
  static constexpr Glyph a{
      "..###..",
      ".##.##.",
      "##...##",
      "##...##",
      "#######",
      "##...##",
      "##...##",
      "##...##",
      "##...##",
  };
  static constexpr Glyph n{
      "##...##",
      "###..##",
      "###..##",
      "####.##",
      "##.####",
      "##..###",
      "##..###",
      "##...##",
      "##...##",
  };
  static constexpr Glyph k{
      "##...##",
      "##..##.",
      "##.##..",
      "####...",
      "###....",
      "####...",
      "##.##..",
      "##..##.",
      "##...##",
  };
  static constexpr Glyph blank{
      ".......",
      ".......",
      ".......",
      ".......",
      ".......",
      ".......",
      ".......",
      ".......",
      ".......",
  };
  // clang-format on
  switch (c) {
    case 'B':
      return b;
    case 'R':
      return r;
    case 'E':
      return e;
    case 'L':
      return l;
    case 'V':
      return v;
    case 'A':
      return a;
    case 'N':
      return n;
    case 'K':
      return k;
    default:
      return blank;
  }
}

constexpr int board_left = 18;
constexpr int board_right = 301;
constexpr int board_top = 76;
constexpr int board_bottom = 141;
constexpr int board_corner = 8;

bool in_rounded_rect(int x, int y, int left, int top, int right, int bottom, int corner) {
  if (x < left || x > right || y < top || y > bottom) return false;
  const int cx = x < left + corner ? left + corner : (x > right - corner ? right - corner : x);
  const int cy = y < top + corner ? top + corner : (y > bottom - corner ? bottom - corner : y);
  return square(x - cx) + square(y - cy) <= square(corner);
}

void draw_board(Picture& picture) {
  for (int y = board_top; y <= board_bottom; ++y) {
    for (int x = board_left; x <= board_right; ++x) {
      if (!in_rounded_rect(x, y, board_left, board_top, board_right, board_bottom, board_corner)) continue;
      int inset = 0;
      while (inset < 4 &&
             in_rounded_rect(x, y, board_left + inset + 1, board_top + inset + 1, board_right - inset - 1,
                             board_bottom - inset - 1, board_corner - inset - 1)) {
        ++inset;
      }
      static constexpr std::uint8_t trim[4] = {entry::trim_dark, entry::trim_bright, entry::trim_middle,
                                               entry::trim_dark};
      const int step = (y - board_top) * 8 / (board_bottom - board_top + 1);
      picture.set(x, y, inset < 4 ? trim[inset] : static_cast<std::uint8_t>(entry::board + step));
    }
  }
  // Unlit marquee lamps along the inner edge of the trim.
  for (int x = board_left + 12; x <= board_right - 12; x += 11) {
    for (int y : {board_top + 6, board_bottom - 7}) {
      picture.set(x, y, entry::trim_dot);
      picture.set(x + 1, y, entry::trim_dot);
      picture.set(x, y + 1, entry::trim_dot);
      picture.set(x + 1, y + 1, entry::trim_dot);
    }
  }
}

void draw_title(Picture& picture) {
  const std::string text = "BRELVANK";
  constexpr int scale = 4;
  constexpr int advance = (glyph_columns + 1) * scale;
  const int text_width = static_cast<int>(text.size()) * advance - scale;
  const int left = (width - text_width) / 2;
  constexpr int text_height = glyph_rows * scale;
  const int top = (board_top + board_bottom + 1) / 2 - text_height / 2 - 1;
  const auto inside = [&](int x, int y) {
    if (x < left || y < top || y >= top + text_height) return false;
    const int letter = (x - left) / advance;
    const int column = (x - left) % advance / scale;
    if (letter >= static_cast<int>(text.size()) || column >= glyph_columns) return false;
    return glyph(text[static_cast<std::size_t>(letter)])[static_cast<std::size_t>((y - top) / scale)]
                                                        [static_cast<std::size_t>(column)] == '#';
  };
  for (int pass = 0; pass < 2; ++pass) {
    for (int y = top - 1; y < top + text_height + 3; ++y) {
      for (int x = left - 1; x < left + text_width + 3; ++x) {
        if (pass == 0) {
          if (!inside(x, y) && inside(x - 2, y - 2)) picture.set(x, y, entry::letter_shadow);
          continue;
        }
        if (!inside(x, y)) continue;
        std::uint8_t e = static_cast<std::uint8_t>(entry::letter + (y - top) * 8 / text_height);
        if (!inside(x - 1, y) || !inside(x, y - 1)) e = entry::letter_highlight;
        if (!inside(x + 1, y) || !inside(x, y + 1)) e = entry::letter_edge;
        picture.set(x, y, e);
      }
    }
  }
}

constexpr int walk_top = 150;   // the boardwalk the sign stands on
constexpr int water_top = 159;  // night water below it

void draw_posts(Picture& picture) {
  for (int left : {58, 256}) {
    for (int y = board_bottom + 1; y < walk_top; ++y) {
      for (int i = 0; i < 6; ++i) picture.set(left + i, y, static_cast<std::uint8_t>(entry::post + i));
    }
  }
}

void draw_boardwalk(Picture& picture) {
  for (int y = walk_top; y < water_top; ++y) {
    const int step = 7 - (y - walk_top) * 8 / (water_top - walk_top);
    for (int x = 0; x < width; ++x) {
      const bool seam = (x + (y - walk_top < 4 ? 0 : 9)) % 19 == 0 || y == walk_top + 4;
      picture.set(x, y, seam ? entry::floor_seam : static_cast<std::uint8_t>(entry::floor + step));
    }
  }
  for (int x = 0; x < width; ++x) picture.set(x, walk_top, entry::floor_lip);
  // Piles into the water.
  for (int left = 14; left < width; left += 38) {
    for (int y = water_top; y < water_top + 7; ++y) {
      for (int i = 0; i < 3; ++i) {
        picture.set(left + i, y, i == 1 ? entry::floor + 2 : entry::floor_seam);
      }
    }
  }
}

void draw_water(Picture& picture) {
  // Ripples: short streaks, longer and more of them nearer the viewer.
  std::uint32_t seed = 0x51A7E5u;
  const auto next = [&seed](std::uint32_t range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 9) % range);
  };
  for (int y = water_top + 1; y < height; y += 2) {
    const int nearness = y - water_top;  // 1..40
    const int streaks = 4 + nearness / 3;
    for (int k = 0; k < streaks; ++k) {
      const int length = 2 + next(static_cast<std::uint32_t>(3 + nearness / 4));
      const int x0 = next(width);
      const std::uint8_t e = next(3) == 0 ? entry::ripple_light : entry::ripple_dark;
      for (int x = x0; x < x0 + length; ++x) picture.set(x, y, e);
    }
  }
  // The moon's path across the water, broken by the ripples.
  for (int y = water_top + 2; y < height; y += 2) {
    if (next(4) == 0) continue;
    const int half = 1 + (y - water_top) / 12;
    const int x0 = 22 - half + next(3) - 1;
    const int length = 1 + next(static_cast<std::uint32_t>(2 * half + 1));
    for (int x = x0; x < x0 + length; ++x) picture.set(x, y, entry::moon_water);
  }
  // The bulbs mirrored in the water, in the same order, broken into streaks.
  for (int i = 0; i < 9; ++i) {
    const Point c = bulb_centre(i);
    const int cx = c.x;
    const int cy = 174 + (56 - c.y) / 3;
    constexpr int rx = 12;
    constexpr int ry = 13;
    for (int y = cy - ry; y <= cy + ry; ++y) {
      if (y <= water_top + 1 || (y - water_top) % 4 == 3) continue;
      for (int x = cx - rx; x <= cx + rx; ++x) {
        // Inside the ellipse as a fraction 0..256 of its radius, squared.
        const int r = (square(x - cx) * 256) / (rx * rx) + (square(y - cy) * 256) / (ry * ry);
        if (r > 256) continue;
        const int density = 13 - (r * 12) / 256;
        if (dither(x, y, density)) picture.set(x, y, flash_entries[static_cast<std::size_t>(i)]);
      }
    }
  }
}

void draw_stars(Picture& picture) {
  std::uint32_t seed = 0x2F6E2B1u;
  const auto next = [&seed](std::uint32_t range) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % range;
  };
  static constexpr std::uint8_t kinds[4] = {entry::star_white, entry::star_blue, entry::star_yellow,
                                            entry::star_dim};
  for (int placed = 0, tries = 0; placed < 110 && tries < 5000; ++tries) {
    const int x = static_cast<int>(next(width));
    const int y = static_cast<int>(next(walk_top - 4));
    const std::uint8_t kind = kinds[next(4)];
    const bool big = next(8) == 0;
    bool clear = true;
    for (int i = 0; i < 9 && clear; ++i) {
      const Point c = bulb_centre(i);
      clear = square(x - c.x) + square(y - c.y) > square(glow_radius + 3);
    }
    for (int dy = -2; dy <= 2 && clear; ++dy) {
      for (int dx = -2; dx <= 2 && clear; ++dx) {
        const int px = x + dx;
        const int py = y + dy;
        clear = px >= 0 && px < width && py >= 0 && py < height && picture.at(px, py) == entry::sky;
      }
    }
    if (!clear) continue;
    picture.set(x, y, kind);
    if (big) {
      // A twinkle: a small cross in the dim colour.
      for (const Point d : {Point{1, 0}, Point{-1, 0}, Point{0, 1}, Point{0, -1}}) {
        picture.set(x + d.x, y + d.y, entry::star_dim);
      }
      picture.set(x, y, entry::star_white);
    }
    ++placed;
  }
}

Picture draw_picture() {
  Picture picture;
  draw_moon(picture);
  draw_wire(picture);
  draw_bulbs(picture);
  draw_board(picture);
  draw_title(picture);
  draw_posts(picture);
  draw_boardwalk(picture);
  draw_water(picture);
  draw_stars(picture);
  return picture;
}

std::vector<std::uint8_t> picture_file(const Picture& picture) {
  // Memory image of the graphics screen: marker, segment A000h, offset 0,
  // length 64000, all little-endian, then the rows top to bottom.
  std::vector<std::uint8_t> file{0xFD, 0x00, 0xA0, 0x00, 0x00, 0x00, 0xFA};
  file.insert(file.end(), picture.pixels().begin(), picture.pixels().end());
  return file;
}

std::string palette_file() {
  std::string text;
  for (const PaletteLine& line : palette_list()) {
    const long colour = line.colour.red + 256L * line.colour.green + 65536L * line.colour.blue;
    text += std::to_string(line.entry) + "," + std::to_string(colour) + "\r\n";
  }
  return text;
}

bool write_file(const std::string& path, const void* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.close();
  if (!out) {
    std::fprintf(stderr, "make_show_data: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_show_data DIRECTORY\n");
    return 2;
  }
  const std::string directory = argv[1];
  const std::vector<std::uint8_t> picture = picture_file(draw_picture());
  const std::string palette = palette_file();
  if (!write_file(directory + "/brelvank.bin", picture.data(), picture.size())) return EXIT_FAILURE;
  if (!write_file(directory + "/brelvank.qpl", palette.data(), palette.size())) return EXIT_FAILURE;
  return EXIT_SUCCESS;
}
