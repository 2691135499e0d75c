// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/text_picture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/linux/cp437_font.h"

namespace brelvank::platform {
namespace {

constexpr std::uint32_t black = 0xFF000000u;
constexpr std::uint32_t light_grey = 0xFFAAAAAAu;
constexpr std::uint32_t blue = 0xFF0000AAu;
constexpr std::uint32_t yellow = 0xFFFFFF55u;

// A font where only 'X' has pixels: row y lights column y % 8, and row 15 is full.
std::array<std::uint8_t, font_bytes> diagonal_font() {
  std::array<std::uint8_t, font_bytes> font{};
  for (int y = 0; y < glyph_height; ++y) {
    font[std::size_t{'X'} * glyph_height + static_cast<std::size_t>(y)] =
        static_cast<std::uint8_t>(y == 15 ? 0xFFu : 0x80u >> (y % 8));
  }
  return font;
}

TEST(TextPicture, EachCellShowsItsGlyphInItsAttributesColours) {
  const auto font = diagonal_font();
  TextGrid grid;
  grid.set_mode(80, 25);
  grid.put(2, 3, {'X', 0x1E});    // yellow on blue
  grid.put(25, 80, {'X', 0x07});  // the last cell
  TextPicture picture;
  picture.draw(grid, font);
  // Cell (2, 3) starts at x 16, y 16.
  for (int y = 0; y < glyph_height; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool lit = y == 15 || x == y % 8;
      EXPECT_EQ(picture.pixel(16 + x, 16 + y), lit ? yellow : blue) << x << "," << y;
    }
  }
  EXPECT_EQ(picture.pixel(15, 16), black);
  EXPECT_EQ(picture.pixel(24, 16), black);
  EXPECT_EQ(picture.pixel(639, 399), light_grey);  // row 15 of the last cell is full
  EXPECT_EQ(picture.pixel(632, 384), light_grey);
  EXPECT_EQ(picture.pixel(633, 384), black);
  // A blank grid in 07h shows black everywhere else.
  int lit = 0;
  for (std::uint32_t p : picture.pixels()) lit += p != black ? 1 : 0;
  // The blue cell whole, and the grey glyph's 15 + 8 pixels.
  EXPECT_EQ(lit, 8 * glyph_height + 15 + 8);
}

TEST(TextPicture, TheBlinkBitNeitherBrightensNorChangesAnything) {
  const auto font = diagonal_font();
  const struct {
    std::uint8_t attribute;
    std::uint32_t ink, paper;
  } cases[] = {
      {0x07, light_grey, black},   {0x87, light_grey, black},  // blinking: drawn as it stands
      {0x0F, 0xFFFFFFFFu, black},                              // bit 3 brightens the foreground
      {0x70, black, light_grey},                               // reverse
      {0xF0, black, light_grey},                               // bit 7 is not a bright background
      {0x4E, yellow, 0xFFAA0000u},                             // yellow on red
      {0x06, 0xFFAA5500u, black},                              // brown
  };
  for (const auto& c : cases) {
    TextGrid grid;
    grid.set_mode(80, 25);
    grid.put(1, 1, {'X', c.attribute});
    TextPicture picture;
    picture.draw(grid, font);
    EXPECT_EQ(picture.pixel(0, 0), c.ink) << int{c.attribute};
    EXPECT_EQ(picture.pixel(1, 0), c.paper) << int{c.attribute};
  }
}

TEST(TextPicture, AFortyColumnGridHasItsGlyphsTwiceAsWide) {
  const auto font = diagonal_font();
  TextGrid grid;
  grid.set_mode(40, 25);
  grid.put(1, 40, {'X', 0x07});
  TextPicture picture;
  picture.draw(grid, font);
  // Cell 40 is x 624 to 639; row 1 lights glyph column 1: x 626 and 627.
  EXPECT_EQ(picture.pixel(624, 1), black);
  EXPECT_EQ(picture.pixel(625, 1), black);
  EXPECT_EQ(picture.pixel(626, 1), light_grey);
  EXPECT_EQ(picture.pixel(627, 1), light_grey);
  EXPECT_EQ(picture.pixel(628, 1), black);
  EXPECT_EQ(picture.pixel(624, 0), light_grey);
  EXPECT_EQ(picture.pixel(625, 0), light_grey);
}

TEST(TextPicture, ItIsShownAtFourToThreeLetterboxedWithEveryRowEquallyTall) {
  TextGrid grid;
  grid.set_mode(80, 25);
  // Every other glyph row lit: rows alternate between grey and black.
  std::array<std::uint8_t, font_bytes> stripes{};
  for (int y = 0; y < glyph_height; y += 2)
    stripes[std::size_t{'='} * glyph_height + static_cast<std::size_t>(y)] = 0xFF;
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) grid.put(row, column, {'=', 0x07});
  TextPicture picture;
  picture.draw(grid, stripes);

  // 1280x1024: the 4:3 picture is 1280x960 with bars of 32 rows above and below.
  const int width = 1280;
  const int height = 1024;
  std::vector<std::uint32_t> out(static_cast<std::size_t>(width * height), 0x12345678u);
  picture.show({out.data(), width, height, width});
  const auto at = [&](int x, int y) { return out[static_cast<std::size_t>(y * width + x)]; };
  for (int x : {0, 640, 1279}) {
    EXPECT_EQ(at(x, 0), black);
    EXPECT_EQ(at(x, 31), black);
    EXPECT_EQ(at(x, 992), black);
    EXPECT_EQ(at(x, 1023), black);
  }
  // Each picture row is 2.4 output rows: its middle row is pure, and the
  // rows in between blend, so that all 400 come out as tall.
  for (int y = 0; y < 400; ++y) {
    const int middle = 32 + (y * 960 + 480) / 400;
    const std::uint32_t expected = y % 2 == 0 ? light_grey : black;
    EXPECT_EQ(at(0, middle), expected) << y;
    EXPECT_EQ(at(1279, middle), expected) << y;
  }
  // Area coverage: the 200 grey rows of the picture cover 200 x 2.4 output
  // rows in all, to within the rounding of each blended row.
  long grey_levels = 0;
  for (int y = 32; y < 992; ++y) grey_levels += static_cast<long>(at(100, y) & 0xFFu);
  EXPECT_NEAR(static_cast<double>(grey_levels) / 0xAA, 480.0, 2.0);
}

TEST(TextPicture, TheFontIsCodePage437FromTheConsoleFont) {
  const auto glyph = [](int code) {
    std::array<std::uint8_t, glyph_height> rows{};
    for (int y = 0; y < glyph_height; ++y)
      rows[static_cast<std::size_t>(y)] = cp437_glyphs[static_cast<std::size_t>(code * glyph_height + y)];
    return rows;
  };
  const auto lit_rows = [&](int code) {
    int count = 0;
    for (std::uint8_t bits : glyph(code)) count += bits != 0 ? 1 : 0;
    return count;
  };
  // Blank, full block, and the half blocks where the code page has them.
  for (std::uint8_t bits : glyph(0x20)) EXPECT_EQ(bits, 0);
  for (std::uint8_t bits : glyph(0xDB)) EXPECT_EQ(bits, 0xFF);
  for (std::uint8_t bits : glyph(0xDD)) EXPECT_EQ(bits, 0xF0);  // left half
  for (std::uint8_t bits : glyph(0xDE)) EXPECT_EQ(bits, 0x0F);  // right half
  EXPECT_EQ(glyph(0xDF)[0], 0xFF);                              // upper half
  EXPECT_EQ(glyph(0xDF)[15], 0x00);
  EXPECT_EQ(glyph(0xDC)[0], 0x00);  // lower half
  EXPECT_EQ(glyph(0xDC)[15], 0xFF);
  // The single horizontal line of the box drawings is one full row.
  int full_rows = 0;
  for (std::uint8_t bits : glyph(0xC4)) full_rows += bits == 0xFF ? 1 : 0;
  EXPECT_EQ(full_rows, 1);
  // The letters of the reports, each drawn and each its own.
  for (const char letter : std::string_view("Error:53FBQPLVGA."))
    EXPECT_GT(lit_rows(static_cast<unsigned char>(letter)), 0) << letter;
  EXPECT_NE(glyph('E'), glyph('F'));
  EXPECT_NE(glyph('O'), glyph('0'));
}

}  // namespace
}  // namespace brelvank::platform
