// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sharp_scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace brelvank::platform {
namespace {

// Checks the scaler against a slow, plain computation of the same rule. The colour and letterbox
// tests come first, because the reference image is built on both. The reference weighs each
// picture cell by the share of an output pixel it covers, and the drawing tests compare the
// scaler's pixels with it, allowing a difference of 1 in a channel. Images start with a filler
// value and have padding after each row, so a pixel written where none should be shows up.
TEST(SharpScalerColours, EverySixBitLevelBecomesTheNearestEightBitLevel) {
  for (int v = 0; v < 64; ++v) {
    EXPECT_EQ(eight_bit_level(static_cast<std::uint8_t>(v)), std::lround(v * 255.0 / 63.0)) << "level " << v;
  }
  // 63 becomes 255, 42 becomes 170 (AA) and 1 becomes 4.05, rounded to 4. The top byte is always
  // FF.
  EXPECT_EQ(xrgb_pixel({63, 42, 1}), 0xFFFFAA04u);
  std::array<PaletteRegister, palette_entries> palette{};
  palette[0] = {1, 2, 3};
  palette[255] = {63, 0, 21};
  const PixelTable table = pixel_table(palette);
  EXPECT_EQ(table[0], xrgb_pixel({1, 2, 3}));
  EXPECT_EQ(table[255], 0xFFFF0055u);
  // An entry that was never set is opaque black, not zero.
  EXPECT_EQ(table[128], 0xFF000000u);
}

TEST(SharpScalerGeometry, LetterboxIsTheLargestCentredFourByThree) {
  struct Case {
    const char* name;
    int width, height;
    ScreenRect shown;
  };
  // The size is rounded to the nearest pixel, the offset down. For 1001x1000 the height is 750.75,
  // so 751, and (1000 - 751) / 2 = 124.5 gives 124. For 2000x499 the width is 665.33, so 665, and
  // the bar of 667.5 becomes 667.
  const Case cases[] = {
      {"exactly 4:3", 1280, 960, {0, 0, 1280, 960}},
      {"wide desktop: bars left and right", 1920, 1080, {240, 0, 1440, 1080}},
      {"square: bars above and below", 800, 800, {0, 100, 800, 600}},
      {"odd width rounds to the nearest pixel", 1001, 1000, {0, 124, 1001, 751}},
      {"odd height rounds to the nearest pixel", 2000, 499, {667, 0, 665, 499}},
      {"a degenerate size still shows something", 0, 0, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(letterbox(c.width, c.height), c.shown) << c.name;
}

// The index of pixel (x, y) in rows of the given width.
std::size_t index(int x, int y, int width) {
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
}

using Memory = std::array<std::uint8_t, display_memory_size>;
// Its top byte is 12, while the pixels the scaler writes have FF there, so no drawn pixel can be
// mistaken for it.
constexpr std::uint32_t untouched = 0x12345678u;

// Display memory where neighbouring pixels differ in every channel, and a
// table with distinct red, green and blue, so that a swapped channel, a
// shifted column or a wrong weight shows.
Memory test_memory() {
  Memory memory{};
  for (std::size_t i = 0; i < memory.size(); ++i) {
    // 37 is odd, so neighbours in a row differ. A row adds 320 * 37, which is 64 modulo 256, so
    // without the second term the pattern would repeat every four rows and a row taken from the
    // wrong place could go unseen.
    memory[i] = static_cast<std::uint8_t>((i * 37) ^ (i / 320 * 11));
  }
  return memory;
}

PixelTable test_table() {
  PixelTable table{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    // Red rises by 1, blue falls by 1 and green steps by 5: entry 0 is (0, 17, 63) and entry 1 is
    // (1, 22, 62). Entries 64 apart share a colour.
    table[i] = xrgb_pixel({static_cast<std::uint8_t>(i & 63), static_cast<std::uint8_t>((i * 5 + 17) & 63),
                           static_cast<std::uint8_t>((63 - i) & 63)});
  }
  return table;
}

// The scaling rule computed plainly: the share of output pixel [i, i + 1) that
// picture cell k covers, [k * length / cells, (k + 1) * length / cells).
double coverage(int i, int k, int length, int cells) {
  // Multiplying before dividing keeps an edge that lands on a whole pixel exact, so a cell that
  // only touches a pixel gets a share of 0. For 960 pixels over 200 cells, cell 100 covers [480,
  // 484.8): pixel 483 gets 1, pixel 484 gets 0.8, and pixel 485 would come out negative and is
  // held at 0.
  const double begin = static_cast<double>(k) * length / cells;
  const double end = static_cast<double>(k + 1) * length / cells;
  return std::max(0.0, std::min(end, i + 1.0) - std::max(begin, static_cast<double>(i)));
}

// Which cells cover each output pixel of a length, and by how much.
struct Cover {
  int cell;
  double share;
};
// The shares of one output pixel add up to 1. At 4.5 pixels to a cell, pixel 4 gets half of cell 0
// and half of cell 1. Working this out once for each axis spares the reference a search through
// all cells for each pixel.
std::vector<std::vector<Cover>> covers(int length, int cells) {
  std::vector<std::vector<Cover>> all(static_cast<std::size_t>(length));
  for (int i = 0; i < length; ++i) {
    for (int k = 0; k < cells; ++k) {
      const double share = coverage(i, k, length, cells);
      if (share > 0) all[static_cast<std::size_t>(i)].push_back({k, share});
    }
  }
  return all;
}

// The reference image of the whole output, bars black.
std::vector<std::uint32_t> reference(const Memory& memory, const PixelTable& table, int width, int height) {
  const ScreenRect box = letterbox(width, height);
  const auto across = covers(box.width, 320);
  const auto down = covers(box.height, 200);
  // The index of the first pixel of the row after the last is also the number of pixels in the
  // image.
  std::vector<std::uint32_t> image(index(0, height, width), 0xFF000000u);
  for (int j = 0; j < box.height; ++j) {
    for (int i = 0; i < box.width; ++i) {
      double sum[3] = {0, 0, 0};
      for (const Cover& row : down[static_cast<std::size_t>(j)]) {
        for (const Cover& column : across[static_cast<std::size_t>(i)]) {
          const std::uint32_t pixel = table[memory[index(column.cell, row.cell, 320)]];
          // The two shares multiply to the area the cell covers in this pixel. The sums stay
          // unrounded until all cells are in, so each channel is rounded only once.
          for (int c = 0; c < 3; ++c) sum[c] += row.share * column.share * ((pixel >> (16 - 8 * c)) & 0xFF);
        }
      }
      std::uint32_t pixel = 0xFF000000u;
      for (int c = 0; c < 3; ++c) pixel |= static_cast<std::uint32_t>(std::lround(sum[c])) << (16 - 8 * c);
      image[index(box.x + i, box.y + j, width)] = pixel;
    }
  }
  return image;
}

int worst_channel_difference(std::uint32_t a, std::uint32_t b) {
  int worst = 0;
  // The loop takes in the top byte too, so a pixel left as filler differs from a drawn one by at
  // least FF - 12 = 237.
  for (int shift = 0; shift < 32; shift += 8) {
    worst = std::max(worst,
                     std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  }
  return worst;
}

// An image with a pitch wider than its rows, so that the padding shows any
// write past a row's end.
struct PaddedImage {
  PaddedImage(int w, int h) : width(w), height(h), pixels(index(0, h, w + 7), untouched) {}
  std::ptrdiff_t pitch() const { return width + 7; }
  // The result points into this image's pixels, so the image has to outlive its use. The pitch is
  // counted in pixels, not bytes.
  OutputImage output() { return {pixels.data(), width, height, pitch()}; }
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * pitch() + x)]; }
  int width, height;
  std::vector<std::uint32_t> pixels;
};

TEST(SharpScaler, TheWholePictureMatchesTheRuleAtEverySize) {
  const Memory memory = test_memory();
  const PixelTable table = test_table();
  struct Case {
    const char* name;
    int width, height;
  };
  // The sizes cover whole and fractional factors, enlarging and shrinking, with and without bars.
  // At 1600x1200 the factors are 5 and 6, since the 4:3 shape stretches rows by 1.2 more than
  // columns.
  const Case cases[] = {
      {"the default window: 4 across, 4.8 down", 1280, 960},
      {"full HD fullscreen, bars left and right", 1920, 1080},
      {"1440x1080: 4.5 across, 5.4 down", 1440, 1080},
      {"narrower than the picture: shrunk across", 333, 211},
      {"HiDPI: 8 across, 9.6 down", 2560, 1920},
      {"640x480: 2 across, 2.4 down", 640, 480},
      {"1.2 comes out whole: no blended row at all", 1600, 1200},
      {"1.25 across, 1.5 down: columns with no whole pixel of their own", 400, 300},
  };
  for (const Case& c : cases) {
    PaddedImage image(c.width, c.height);
    const std::vector<OutputBand> bands = scale_picture(memory, table, image.output());
    const std::vector<std::uint32_t> want = reference(memory, table, c.width, c.height);
    const ScreenRect box = letterbox(c.width, c.height);
    // A full draw reports a single band for the picture, without the bars.
    const std::vector<OutputBand> one_band{{box.x, box.y, box.width, box.height}};
    EXPECT_EQ(bands, one_band) << c.name;
    int worst = 0;
    int worst_x = 0;
    int worst_y = 0;
    for (int y = 0; y < c.height; ++y) {
      // The loop runs on to the pitch to look at the padding as well.
      for (int x = 0; x < image.pitch(); ++x) {
        if (x >= c.width) {
          ASSERT_EQ(image.at(x, y), untouched) << c.name << ": written past the row at " << x << "," << y;
          continue;
        }
        const int difference = worst_channel_difference(image.at(x, y), want[index(x, y, c.width)]);
        if (difference > worst) {
          worst = difference;
          worst_x = x;
          worst_y = y;
        }
      }
    }
    // The reference rounds once, from doubles; 1 is the room left for the scaler's own rounding.
    EXPECT_LE(worst, 1) << c.name << ": worst at " << worst_x << "," << worst_y;
  }
}

TEST(SharpScaler, EnlargedColumnsAndRowsHaveHardEdgesAndEqualHeights) {
  // One lit pixel in the middle of black: its square is whole-factor hard
  // edged, and at most one blended column and row lies on each side.
  Memory memory{};
  PixelTable table{};
  table.fill(0xFF000000u);
  table[1] = 0xFFFFFFFFu;
  // Row 100, column 160. At 4 across, it covers output columns 640 to 643, so column 641 and row
  // 481 below both pass through its fully lit part.
  memory[100 * 320 + 160] = 1;
  PaddedImage image(1280, 960);
  scale_picture(memory, table, image.output());
  int lit_rows = 0;
  int part_rows = 0;
  for (int y = 0; y < 960; ++y) {
    const std::uint32_t pixel = image.at(641, y);
    if (pixel == 0xFFFFFFFFu) ++lit_rows;
    if (pixel != 0xFFFFFFFFu && pixel != 0xFF000000u) ++part_rows;
  }
  int lit_columns = 0;
  for (int x = 0; x < 1280; ++x) lit_columns += image.at(x, 481) == 0xFFFFFFFFu;
  EXPECT_EQ(lit_columns, 4) << "four whole columns";
  // Picture row 100 covers output rows [480, 484.8): four whole, one blended.
  EXPECT_EQ(lit_rows, 4);
  EXPECT_EQ(part_rows, 1);
  // 0.8 of 255 is 204, which is CC.
  EXPECT_EQ(image.at(641, 484), 0xFFCCCCCCu) << "the blended row is 0.8 lit";
}

// A draw of some picture rows within some columns, and what it must do.
struct MarkedDraw {
  const char* name;
  int width, height;
  std::vector<int> rows;
  // Both ends are included. They may lie outside the picture and are then clipped to columns 0 to
  // 319.
  PictureColumns columns;
};

// Draws with the given scaler into a fresh image: exactly the output pixels
// a marked row and a marked column both cover are drawn, by the rule, and
// reported in bands; nothing else is touched.
void expect_draws_only_the_marked(SharpScaler& scaler, const Memory& memory, const PixelTable& table,
                                  const MarkedDraw& c) {
  SCOPED_TRACE(c.name);
  PictureRows rows;
  for (int y : c.rows) rows.set(static_cast<std::size_t>(y));
  PaddedImage image(c.width, c.height);
  // The bands are copied into a vector, so the checks do not depend on how long the result of the
  // draw stays valid.
  const std::vector<OutputBand> bands = [&] {
    const auto drawn = scaler.draw(memory, table, image.output(), rows, c.columns);
    return std::vector<OutputBand>(drawn.begin(), drawn.end());
  }();
  const std::vector<std::uint32_t> want = reference(memory, table, c.width, c.height);
  const ScreenRect box = letterbox(c.width, c.height);
  const int first_column = std::max(c.columns.first, 0);
  const int last_column = std::min(c.columns.last, 319);
  // An output pixel is drawn when a marked row and a marked column both cover some of it.
  std::vector<bool> marked_row(static_cast<std::size_t>(c.height), false);
  std::vector<bool> marked_column(static_cast<std::size_t>(c.width), false);
  for (int j = 0; j < box.height; ++j) {
    for (int r : c.rows) {
      // Any overlap is enough. At 960 high, row 57 covers [273.6, 278.4), so output rows 273 to
      // 278 are marked, the first and last of them only in part.
      if (coverage(j, r, box.height, 200) > 0) marked_row[static_cast<std::size_t>(box.y + j)] = true;
    }
  }
  for (int i = 0; i < box.width; ++i) {
    for (int k = first_column; k <= last_column; ++k) {
      if (coverage(i, k, box.width, 320) > 0) marked_column[static_cast<std::size_t>(box.x + i)] = true;
    }
  }
  const auto shows_marked = [&](int x, int y) {
    return marked_row[static_cast<std::size_t>(y)] && marked_column[static_cast<std::size_t>(x)];
  };
  std::vector<bool> in_band(image.pixels.size(), false);
  for (const OutputBand& band : bands) {
    for (int y = band.y; y < band.y + band.height; ++y) {
      for (int x = band.x; x < band.x + band.width; ++x)
        in_band[static_cast<std::size_t>(y * image.pitch() + x)] = true;
    }
  }
  for (std::size_t b = 1; b < bands.size(); ++b) {
    // Strictly less, so at least one undrawn row lies between two bands; bands that touch have to
    // come out as one.
    EXPECT_LT(bands[b - 1].y + bands[b - 1].height, bands[b].y) << "bands apart and in order";
  }
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < image.pitch(); ++x) {
      // The width is tested first, because the marks have no entries for the padding.
      const bool marked = x < c.width && shows_marked(x, y);
      ASSERT_EQ(in_band[static_cast<std::size_t>(y * image.pitch() + x)], marked) << x << "," << y;
      if (!marked) {
        ASSERT_EQ(image.at(x, y), untouched) << x << "," << y;
      } else {
        // The reference comes from the whole picture, so a pixel on a marked edge must also blend
        // in its unmarked neighbour. Blending from the marked cells alone would fail here.
        ASSERT_LE(worst_channel_difference(image.at(x, y), want[index(x, y, c.width)]), 1) << x << "," << y;
      }
    }
  }
}

TEST(SharpScaler, DrawsOnlyThePixelsThatShowTheMarkedPictureRowsAndColumns) {
  const Memory memory = test_memory();
  const PixelTable table = test_table();
  // In the 320x150 case the picture is 200x150, so a row is 0.75 high: rows 40 and 41 cover [30,
  // 31.5) and mark output rows 30 and 31, each shared with a picture row or two.
  const MarkedDraw cases[] = {
      {"one row, blended edges above and below", 1280, 960, {57}, {}},
      {"adjacent rows make one band", 1280, 960, {10, 11, 12}, {}},
      {"the first and the last row", 1440, 1080, {0, 199}, {}},
      {"scattered rows, letterboxed", 1920, 1080, {3, 90, 91, 150}, {}},
      {"shrunk: several picture rows to an output row", 320, 150, {40, 41, 120}, {}},
      {"a few columns: blended edges left and right", 1440, 1080, {57, 58}, {100, 104}},
      {"one column, letterboxed", 1920, 1080, {3, 150}, {0, 0}},
      {"the last column", 1280, 960, {199}, {319, 319}},
      {"shrunk across: several columns to an output pixel", 333, 211, {20}, {31, 33}},
      {"columns past the picture are clipped", 640, 480, {9}, {300, 400}},
      {"1.25 across: columns with no whole pixel of their own", 400, 300, {7, 8, 100}, {50, 61}},
      {"1.5 across, 1.8 down, a few columns", 480, 360, {0, 199}, {3, 5}},
  };
  for (const MarkedDraw& c : cases) {
    // A new scaler for each case, so nothing kept from one draw can help or spoil the next.
    SharpScaler scaler;
    expect_draws_only_the_marked(scaler, memory, table, c);
  }
}

TEST(SharpScaler, OneScalerFollowsTheWindowFromSizeToSize) {
  // A window resized while the show runs: each draw by its own size and
  // marks, whatever the draws before it planned.
  const Memory memory = test_memory();
  const PixelTable table = test_table();
  // The order matters: the same columns at another size, another selection at the same size, then
  // back to the first size. A plan kept from an earlier draw and matched by size or columns alone
  // would put pixels in the wrong place.
  const MarkedDraw draws[] = {
      {"the default window, a bulb", 1280, 960, {20, 21, 22, 23, 24, 25}, {46, 82}},
      {"shrunk to 1.5 across, the same bulb", 480, 360, {20, 21, 22, 23, 24, 25}, {46, 82}},
      {"4.5 across, other rows and columns", 1440, 1080, {120, 121, 199}, {0, 9}},
      {"4.5 across again, all of it", 1440, 1080, {0, 1, 2, 100, 198, 199}, {}},
      {"shrunk across and down", 333, 211, {1, 2, 3, 150}, {200, 260}},
      {"the default window again", 1280, 960, {0, 57, 58, 199}, {300, 319}},
  };
  SharpScaler scaler;
  for (const MarkedDraw& c : draws) expect_draws_only_the_marked(scaler, memory, table, c);
}

TEST(SharpScaler, BarsAreBlackAndNothingIsDrawnIntoAnEmptyImage) {
  PaddedImage image(1000, 300);
  SharpScaler scaler;
  scaler.fill_bars(image.output());
  // Asked after the bars are filled, since that call is what gives the new scaler its size. For
  // 1000x300 the picture is 400x300 at x = 300.
  const ScreenRect box = scaler.shown();
  EXPECT_EQ(box, letterbox(1000, 300));
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 1000; ++x) {
      // The picture has the full height here, so x alone tells bar from picture. Filling the bars
      // must leave the picture's own pixels as they were.
      const bool inside = x >= box.x && x < box.x + box.width;
      ASSERT_EQ(image.at(x, y), inside ? untouched : 0xFF000000u) << x << "," << y;
    }
  }
  const Memory memory{};
  const PixelTable table{};
  // With a size of 0 the null pixel pointer is accepted and no band comes back, even with all rows
  // marked.
  EXPECT_TRUE(scaler.draw(memory, table, {nullptr, 0, 0, 0}, every_picture_row()).empty());
  EXPECT_TRUE(scaler.draw(memory, table, image.output(), PictureRows{}).empty());
}

}  // namespace
}  // namespace brelvank::platform
