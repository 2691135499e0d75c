// SPDX-License-Identifier: GPL-2.0-or-later
// The real brelvank-import and brelvank-export, run as a user runs them: a
// picture in, the show's files out, and back again; every bad input refused
// with its message and status, no output touched.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "brelvank_version.h"
#include "companions/import/light_markers.h"
#include "companions/shared/colour_levels.h"
#include "companions/shared/png_file.h"
#include "companions/shared/show_lights.h"
#include "display/default_palette.h"
#include "tests/gif_frames.h"
#include "tests/png_bytes.h"
#include "tests/tool_run.h"

namespace brelvank::tools {
namespace {

// Builds small PNG pictures in memory, writes them to a test's own folder, runs a companion
// program there and judges it by its status, its messages and the files it leaves. An import has
// to come before an export in the same folder, since the export reads the brelvank.bin and
// brelvank.qpl that the import wrote. Results are checked as raw bytes of that pair or as indices
// and palette of the exported picture. Colour levels in the show's files run from 0 to 63, so
// tests that ask for equal colours start from levels that survive the way there and back.
constexpr int width = 320;
constexpr int height = 200;

// A file that cannot be opened gives an empty string, not an error. Binary mode and the
// stream-buffer iterators keep each byte, line ends included.
std::string committed(const char* name) {
  std::ifstream in(fs::path(BRELVANK_SOURCE_DIR) / "data" / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Distinct levels in the three components, so that a swap shows; every
// entry 6-bit exact.
std::vector<Rgb> six_bit_exact_palette() {
  // Entry 1 gets the levels 1, 6 and 18. The levels repeat every 64 entries, so entries 0, 64, 128
  // and 192 share one colour; a tool that merged equal colours would show up in the indices.
  std::vector<Rgb> palette;
  for (int e = 0; e < 256; ++e) {
    palette.push_back(
        eight_bit_colour({static_cast<std::uint8_t>(e % 64), static_cast<std::uint8_t>((e * 5 + 1) % 64),
                          static_cast<std::uint8_t>((e * 11 + 7) % 64)}));
  }
  return palette;
}

// Every entry used, neighbours different.
std::vector<std::uint8_t> every_entry_indices() {
  // 7 has no factor in common with 256, so 256 pixels side by side take 256 different values and
  // one row of 320 already uses all entries. The row number shifts the pattern: pixel 0 of row 1
  // is (320 * 7 + 1) % 256 = 193.
  std::vector<std::uint8_t> indices(width * height);
  for (std::size_t i = 0; i < indices.size(); ++i)
    indices[i] = static_cast<std::uint8_t>((i * 7 + i / 320) % 256);
  return indices;
}

// A truecolour picture: four quadrants of distinct colours.
struct Quadrants {
  int w, h;
  // In the order top left, top right, bottom left, bottom right. image() adds 2 for the lower half
  // and 1 for the right half, so in a 640x480 picture (320, 240) takes colour 3 and (319, 240)
  // colour 2.
  std::vector<Rgb> colours{{200, 30, 60}, {20, 180, 90}, {40, 60, 220}, {250, 240, 120}};
  Image image() const {
    Image picture(w, h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x)
        picture.at(x, y) =
            argb(colours[static_cast<std::size_t>((y >= h / 2 ? 2 : 0) + (x >= w / 2 ? 1 : 0))]);
    }
    return picture;
  }
};

// A mask of the picture's size, black but for rectangles in marker colours.
struct MaskRect {
  // The light counts from 0, so 8 is light 9. x1 and y1 lie just outside the rectangle.
  int light, x0, y0, x1, y1;
};
// Rectangles are painted in list order, so a later one covers an earlier one where they overlap.
// They must lie inside the mask, as nothing here clips them.
std::vector<std::uint8_t> mask_png(int w, int h, const std::vector<MaskRect>& rects) {
  Image mask(w, h, argb(0, 0, 0));
  for (const MaskRect& r : rects) {
    const Rgb c = light_markers[static_cast<std::size_t>(r.light)].colour;
    for (int y = r.y0; y < r.y1; ++y) {
      for (int x = r.x0; x < r.x1; ++x) mask.at(x, y) = argb(c);
    }
  }
  return rgb_png(mask);
}

// The pairs of a list in file order.
std::vector<std::pair<int, long>> list_pairs(const std::string& text) {
  std::vector<std::pair<int, long>> pairs;
  std::size_t start = 0;
  while (start < text.size()) {
    // A line counts only with its "\r\n"; text after the last one is left out. "0,0\r\n5,6\r\n7"
    // gives the pairs (0, 0) and (5, 6).
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) break;
    const std::string line = text.substr(start, end - start);
    const std::size_t comma = line.find(',');
    pairs.emplace_back(std::stoi(line.substr(0, comma)), std::stol(line.substr(comma + 1)));
    start = end + 2;
  }
  return pairs;
}

// Exports the show in the folder and reads the picture back. The status check is a non-fatal one,
// because gtest's fatal assertions need a function that returns void; after a failure the reading
// is still tried.
PngPicture exported(const ToolFolder& folder, const std::vector<std::string>& arguments = {}) {
  std::vector<std::string> args{"--output", "shown.png"};
  args.insert(args.end(), arguments.begin(), arguments.end());
  const ToolRun run = run_export(args, folder.path());
  EXPECT_EQ(run.status, 0) << run.err;
  return read_png((folder / "shown.png").string());
}

TEST(ToolRoundTrip, AnIndexedPictureOfExactLevelsComesBackWithItsIndicesAndPalette) {
  ToolFolder folder;
  const std::vector<Rgb> palette = six_bit_exact_palette();
  const std::vector<std::uint8_t> indices = every_entry_indices();
  folder.write("mine.png", indexed_png(width, height, indices, palette, false));

  // With the option the lights keep the picture's colours, which is what lets all 256 entries be
  // compared below.
  ToolRun run = run_import({"mine.png", "--keep-light-colours"}, folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  PngPicture back = exported(folder);
  EXPECT_TRUE(back.indexed);
  EXPECT_EQ(back.width, width);
  EXPECT_EQ(back.height, height);
  // Compared inside EXPECT_TRUE, so a mismatch does not print 64000 values.
  EXPECT_TRUE(back.indices == indices);
  EXPECT_TRUE(back.palette == palette);

  // Without the option the lights start black; nothing else changes.
  run = run_import({"mine.png"}, folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  back = exported(folder);
  EXPECT_TRUE(back.indices == indices);
  for (int e = 0; e < 256; ++e) {
    const auto entry = static_cast<std::uint8_t>(e);
    EXPECT_EQ(back.palette[entry], is_light_entry(entry) ? Rgb{} : palette[entry]) << "entry " << e;
  }
}

TEST(ToolRoundTrip, AShortPaletteOfPackedIndicesLeavesTheOtherEntriesAsTheScreenStarts) {
  // 4 bits a pixel, 16 colours, pixels of every colour including lights 2..8.
  ToolFolder folder;
  std::vector<std::uint8_t> plte;
  for (int e = 0; e < 16; ++e) {
    // Levels up to 15 * 4 = 60 and down to 63 - 60 = 3, inside the range 0 to 63, so they come
    // back exactly.
    const Rgb c =
        eight_bit_colour({static_cast<std::uint8_t>(e * 4), static_cast<std::uint8_t>(63 - e * 4), 33});
    plte.insert(plte.end(), {c.red, c.green, c.blue});
  }
  std::vector<std::vector<std::uint8_t>> rows;
  std::vector<std::uint8_t> expected;
  for (int y = 0; y < height; ++y) {
    std::vector<std::uint8_t> row;
    for (int x = 0; x < width; x += 2) {
      // Two pixels share a byte, the left one in the high four bits. At x = 0, y = 1 they are 1
      // and 4, packed as 0x14, while expected gets them as two entries.
      const auto a = static_cast<std::uint8_t>((x + y) % 16);
      const auto b = static_cast<std::uint8_t>((x + 1 + 3 * y) % 16);
      row.push_back(static_cast<std::uint8_t>(a << 4 | b));
      expected.insert(expected.end(), {a, b});
    }
    rows.push_back(row);
  }
  // In PNG, colour type 3 is a palette picture; the 4 is the bits a pixel.
  folder.write("packed.png", raw_png(width, height, 3, 4, plte, rows));
  const ToolRun run = run_import({"packed.png", "--keep-light-colours"}, folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const PngPicture back = exported(folder);
  EXPECT_TRUE(back.indices == expected);
  for (int e = 0; e < 256; ++e) {
    const auto entry = static_cast<std::uint8_t>(e);
    // The order of the tests matters: entries 2 to 8 are lights, but the picture has colours for
    // them and the option keeps those. From entry 16 on the lights are black and the others come
    // from the default palette.
    const Rgb want = e < 16                  ? Rgb{plte[3 * entry], plte[3 * entry + 1], plte[3 * entry + 2]}
                     : is_light_entry(entry) ? Rgb{}
                                             : eight_bit_colour(default_palette()[entry]);
    EXPECT_EQ(back.palette[entry], want) << "entry " << e;
  }
}

TEST(ToolRoundTrip, AnIndexedPicturesTransparencyShowsOverBlackAsTheSamePixelsInRgbaDo) {
  // Entry 1 a hidden magenta, entry 9 half transparent, entry 10 past the
  // transparency chunk and so opaque; the same pixels once as RGBA.
  const std::vector<Rgb> colours{{0, 0, 0},    {255, 0, 255},  {1, 2, 3},     {4, 5, 6},
                                 {7, 8, 9},    {10, 11, 12},   {13, 14, 15},  {16, 17, 18},
                                 {19, 20, 21}, {200, 120, 40}, {30, 160, 220}};
  const std::vector<std::uint8_t> alpha{255, 0, 255, 255, 255, 255, 255, 255, 255, 128};
  // Each quarter of the screen is one entry: hidden top left, half transparent top right, past the
  // alpha list bottom left, plain black bottom right. The points checked below lie well inside the
  // first three.
  const auto entry_at = [](int x, int y) -> std::uint8_t {
    return y < 100 ? (x < 160 ? 1 : 9) : (x < 160 ? 10 : 0);
  };
  std::vector<std::uint8_t> plte;
  for (const Rgb& c : colours) plte.insert(plte.end(), {c.red, c.green, c.blue});
  std::vector<std::vector<std::uint8_t>> indexed_rows, rgba_rows;
  for (int y = 0; y < height; ++y) {
    indexed_rows.emplace_back();
    rgba_rows.emplace_back();
    for (int x = 0; x < width; ++x) {
      const std::uint8_t e = entry_at(x, y);
      indexed_rows.back().push_back(e);
      const Rgb c = colours[e];
      // The alpha list has 10 values for 11 colours. Entry 10 has none and gets 255 here, the
      // meaning PNG gives to an entry past the transparency chunk.
      rgba_rows.back().insert(rgba_rows.back().end(),
                              {c.red, c.green, c.blue, e < alpha.size() ? alpha[e] : std::uint8_t{255}});
    }
  }
  ToolFolder folder;
  folder.write("indexed.png", raw_png(width, height, 3, 8, plte, indexed_rows, alpha));
  folder.write("rgba.png", raw_png(width, height, 6, 8, {}, rgba_rows));
  std::vector<PngPicture> shown;
  for (const std::string name : {"indexed", "rgba"}) {
    // A folder for each form, so that neither import replaces the other's pair before it is
    // exported.
    fs::create_directory(folder / name);
    const ToolRun run = run_import({name + ".png", "--output-dir", name}, folder.path());
    ASSERT_EQ(run.status, 0) << name << ": " << run.err;
    const ToolRun out = run_export({"--output", "shown.png"}, folder / name);
    ASSERT_EQ(out.status, 0) << name << ": " << out.err;
    shown.push_back(read_png((folder / name / "shown.png").string()));
  }
  const auto colour = [&](const PngPicture& p, int x, int y) {
    return p.palette[p.indices[static_cast<std::size_t>(y) * 320 + static_cast<std::size_t>(x)]];
  };
  for (const PngPicture& p : shown) {
    EXPECT_EQ(colour(p, 10, 10), Rgb{}) << "a fully transparent pixel is black";
    EXPECT_EQ(colour(p, 10, 150), eight_bit_colour(six_bit_colour(colours[10]))) << "an opaque pixel";
  }
  // Equality is asked between the two forms only. The bounds that follow merely require a colour
  // darker than the opaque 200, 120, 40 with red still above 100.
  const Rgb half = colour(shown[0], 200, 10);
  EXPECT_EQ(half, colour(shown[1], 200, 10)) << "half transparent, indexed and RGBA";
  EXPECT_TRUE(half.red < 200 && half.green < 120 && half.blue < 40 && half.red > 100)
      << int{half.red} << "," << int{half.green} << "," << int{half.blue};
}

TEST(ToolRoundTrip, TheShowsOwnPictureImportsBackToTheShippedFilesByteForByte) {
  ToolFolder folder;
  folder.write("brelvank.bin", committed("brelvank.bin"));
  folder.write("brelvank.qpl", committed("brelvank.qpl"));
  ToolRun run = run_export({}, folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  // The second pair goes to a folder of its own; in the first folder the comparison could read the
  // copies put there at the start.
  fs::create_directory(folder / "again");
  run = run_import({"brelvank.png", "--output-dir", "again"}, folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(folder.read("again/brelvank.bin") == committed("brelvank.bin"));
  EXPECT_EQ(folder.read("again/brelvank.qpl"), committed("brelvank.qpl"));
}

TEST(ToolTruecolour, APictureIsFittedReducedAndLitWhereTheMaskMarksIt) {
  // 16:9, so black bars above and below; light 1 top left, light 9 bottom right.
  ToolFolder folder;
  // A screen pixel is taller than wide: 320x200 fills a 4:3 picture. 1280 columns give 4 to a
  // screen column and 4.8 rows to a screen row, so 720 rows become 150, with 25 black rows above
  // and below.
  const Quadrants picture{1280, 720};
  folder.write("wide.png", rgb_png(picture.image()));
  folder.write("mask.png", mask_png(1280, 720, {{0, 0, 0, 160, 120}, {8, 1120, 600, 1280, 720}}));
  const ToolRun run = run_import({"wide.png", "--lights", "mask.png"}, folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  // Lights without a pixel are worth a message but not a failure: the status is still 0.
  EXPECT_NE(run.err.find("no pixel is one of lights 2, 3, 4, 5, 6, 7, 8"), std::string::npos) << run.err;

  const std::string bin = folder.read("brelvank.bin");
  // 7 bytes of header, then one byte for each of 320 x 200 pixels.
  ASSERT_EQ(bin.size(), 7u + 64000u);
  // The length is given because the header holds zero bytes, at which a plain literal would end.
  EXPECT_EQ(bin.substr(0, 7), std::string("\xFD\x00\xA0\x00\x00\x00\xFA", 7));
  const auto pixel = [&](int x, int y) {
    return static_cast<std::uint8_t>(
        bin[7 + static_cast<std::size_t>(y) * 320 + static_cast<std::size_t>(x)]);
  };
  // The picture covers rows 25..174, 4.8 of its rows to one of the screen.
  EXPECT_EQ(pixel(10, 30), 2);
  // The mask's first rectangle, 160 by 120, becomes 40 columns by 25 rows: columns 0 to 39, rows
  // 25 to 49. This is its last pixel, and the one below must not be lit. The other rectangle lands
  // on columns 280 to 319, rows 150 to 174.
  EXPECT_EQ(pixel(39, 49), 2);
  EXPECT_NE(pixel(39, 50), 2);
  EXPECT_EQ(pixel(310, 170), 254);
  EXPECT_EQ(pixel(285, 155), 254);

  const PngPicture shown = exported(folder);
  const auto colour = [&](int x, int y) {
    return shown.palette[shown.indices[static_cast<std::size_t>(y) * 320 + static_cast<std::size_t>(x)]];
  };
  // One step of a 6-bit level is about 4 in 8 bits, so fitting and colour reduction may move a
  // component by roughly one step.
  const auto near = [](Rgb a, Rgb b) {
    return std::abs(a.red - b.red) <= 4 && std::abs(a.green - b.green) <= 4 && std::abs(a.blue - b.blue) <= 4;
  };
  EXPECT_TRUE(near(colour(120, 60), picture.colours[0]));
  EXPECT_TRUE(near(colour(240, 60), picture.colours[1]));
  EXPECT_TRUE(near(colour(80, 140), picture.colours[2]));
  EXPECT_TRUE(near(colour(200, 140), picture.colours[3]));
  // 24 and 175 are the rows next to the picture on either side, 0 and 199 the edges of the screen.
  for (int y : {0, 24, 175, 199}) EXPECT_EQ(colour(160, y), Rgb{}) << "letterbox row " << y;
  EXPECT_EQ(colour(10, 30), Rgb{});  // a light, unlit

  // Only entries that are not lights hold the picture's colours.
  for (std::size_t i = 0; i < shown.indices.size(); ++i) {
    const std::uint8_t e = shown.indices[i];
    EXPECT_TRUE(!is_light_entry(e) || e == 2 || e == 254) << "pixel " << i;
  }
}

TEST(ToolTruecolour, KeptLightColoursAreTheMeanOfTheLitPixelsAndNoMaskMeansNoLights) {
  ToolFolder folder;
  const Quadrants picture{640, 480};
  folder.write("square.png", rgb_png(picture.image()));
  // Index 4 is the middle light, entry 6. The rectangle lies inside the top left quadrant, so the
  // mean of its pixels is exactly that quadrant's colour.
  folder.write("mask.png", mask_png(640, 480, {{4, 20, 20, 100, 100}}));
  ToolRun run = run_import({"square.png", "--lights=mask.png", "--keep-light-colours"}, folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const auto pairs = list_pairs(folder.read("brelvank.qpl"));
  const auto middle = std::find_if(pairs.begin(), pairs.end(), [](const auto& p) { return p.first == 6; });
  // Fatal, because the next line would otherwise read through the end iterator.
  ASSERT_NE(middle, pairs.end());
  EXPECT_EQ(middle->second, palette_colour_number(six_bit_colour(picture.colours[0])));

  run = run_import({"square.png"}, folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("no --lights mask given, so the show has no lights"), std::string::npos) << run.err;
  const std::string bin = folder.read("brelvank.bin");
  // Starts after the 7 header bytes, which are not pixels and could look like light entries.
  EXPECT_TRUE(std::none_of(bin.begin() + 7, bin.end(),
                           [](char c) { return is_light_entry(static_cast<std::uint8_t>(c)); }));
}

TEST(ToolExport, TheLightsOnAndTheSharpPreview) {
  ToolFolder folder;
  folder.write("brelvank.bin", committed("brelvank.bin"));
  folder.write("brelvank.qpl", committed("brelvank.qpl"));
  const PngPicture lit = exported(folder, {"--lights-on"});
  for (std::size_t p = 0; p < light_entries.size(); ++p) {
    // The yellow goes by the light's position in the list, p, not by its palette entry.
    EXPECT_EQ(lit.palette[light_entries[p]], eight_bit_colour(brightest_yellow(static_cast<int>(p)))) << p;
  }
  // 200 rows at 2.4 each make the 480 checked here.
  const PngPicture preview = exported(folder, {"--scale", "2", "--lights-on"});
  EXPECT_FALSE(preview.indexed);
  ASSERT_EQ(preview.width, 640);
  ASSERT_EQ(preview.height, 480);
  // Each screen pixel is 2 columns by 2.4 rows: the middle of pixel (x, y)
  // is output (2x + 1, 2.4y + 1.2), which no blend reaches when row y starts
  // on an output row.
  for (int y : {0, 5, 10, 100, 195}) {
    for (int x : {0, 31, 160, 319}) {
      const Rgb want =
          lit.palette[lit.indices[static_cast<std::size_t>(y) * 320 + static_cast<std::size_t>(x)]];
      // The rows tested are multiples of 5, so y * 12 / 5 has no remainder: row 5 starts at output
      // row 12 and is read at 13, and column 31 is read at 63.
      EXPECT_EQ(rgb_of(preview.at(2 * x + 1, y * 12 / 5 + 1)), want) << x << "," << y;
    }
  }
}

// A case expects status 1 when a file or folder is at fault and 2 when the command line is. The
// message need only appear somewhere in standard error.
struct BadCase {
  const char* name;
  std::vector<std::string> arguments;
  int status;
  const char* message;
};

class ToolBadInputs : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.write("text.png", "this is no picture\n");
    folder_.write("small.png", indexed_png(320, 240, std::vector<std::uint8_t>(320 * 240, 1),
                                           std::vector<Rgb>{{1, 2, 3}, {4, 5, 6}}, false));
    std::vector<std::uint8_t> big_palette;
    // 257 colours of three bytes. The values wrap after 255, which does no harm since the count is
    // what is tested.
    for (int i = 0; i < 257 * 3; ++i) big_palette.push_back(static_cast<std::uint8_t>(i));
    folder_.write("palette257.png",
                  raw_png(320, 200, 3, 8, big_palette,
                          std::vector<std::vector<std::uint8_t>>(200, std::vector<std::uint8_t>(320, 0))));
    // 30 palette bytes are 10 colours, entries 0 to 9, and the pixels all ask for entry 12.
    folder_.write("index_past.png",
                  raw_png(320, 200, 3, 8, std::vector<std::uint8_t>(30, 9),
                          std::vector<std::vector<std::uint8_t>>(200, std::vector<std::uint8_t>(320, 12))));
    std::vector<std::uint8_t> cut =
        indexed_png(320, 200, every_entry_indices(), six_bit_exact_palette(), false);
    // Half the file still has the PNG signature, so it must be called unreadable and not, like
    // text.png, no PNG at all.
    cut.resize(cut.size() / 2);
    folder_.write("cut.png", cut);
    std::vector<std::uint8_t> bad_crc =
        indexed_png(320, 200, every_entry_indices(), six_bit_exact_palette(), false);
    // 8 bytes of signature, 8 for the chunk's length and name and 13 of header data put the first
    // checksum byte at offset 29. Flipping one bit is sure to make it wrong.
    bad_crc[8 + 8 + 13] ^= 1;  // the header's checksum
    folder_.write("bad_crc.png", bad_crc);
    // One row is enough to pass the limit of 8192 in width while the file stays small.
    folder_.write("huge.png", raw_png(9000, 1, 2, 8, {}, {std::vector<std::uint8_t>(9000 * 3, 0)}));
    folder_.write("indexed.png",
                  indexed_png(320, 200, every_entry_indices(), six_bit_exact_palette(), false));
    folder_.write("photo.png", rgb_png(Quadrants{640, 480}.image()));
    // The marker colour in it is a good one, so only the size can be the reason for the refusal.
    folder_.write("mask_small.png", mask_png(320, 240, {{0, 0, 0, 10, 10}}));
    folder_.write("mask_plain.png", rgb_png(Quadrants{640, 480}.image()));
    folder_.write("no_columns.png", raw_png(0, 200, 2, 8, {}, std::vector<std::vector<std::uint8_t>>(200)));
    folder_.write("no_rows.png", raw_png(320, 0, 2, 8, {}, {}));
    // A pipe with no writer would hold a reader for ever; files of a size no
    // picture needs, sparse so that they cost nothing here.
    ::mkfifo((folder_ / "pipe.png").c_str(), 0600);
    folder_.write("64mib.png", "");
    // Exactly 67108864 bytes, the largest size taken. All are zero, so the file is read and then
    // refused as no PNG; the next file, one byte longer, is refused for its size.
    fs::resize_file(folder_ / "64mib.png", 64u << 20);
    folder_.write("over_64mib.png", "");
    fs::resize_file(folder_ / "over_64mib.png", (64u << 20) + 1);
    fs::create_directory(folder_ / "out");
  }

  ToolFolder folder_;
};

TEST_F(ToolBadInputs, EachIsRefusedWithItsMessageAndStatusAndNoFileWritten) {
  // Some cases break two rules and so fix which one is reported. mask_small.png has the wrong size
  // too, but with an indexed picture the option is the error, with status 2; a.png and b.png do
  // not exist, yet the complaint is that there are two.
  const std::vector<BadCase> cases{
      {"no such file", {"missing.png"}, 1, "missing.png: cannot be read (No such file or directory)"},
      {"not a PNG", {"text.png"}, 1, "text.png: not a PNG file"},
      {"cut short", {"cut.png"}, 1, "cut.png: not a readable PNG file"},
      {"broken checksum", {"bad_crc.png"}, 1, "bad_crc.png: not a readable PNG file"},
      {"indexed, another size",
       {"small.png"},
       1,
       "small.png: an indexed picture is taken as it is and must be 320x200 pixels; this one is 320x240"},
      {"more than 256 colours",
       {"palette257.png"},
       1,
       "palette257.png: its palette has 257 colours; a PNG palette has at most 256"},
      {"a picture too large", {"huge.png"}, 1, "huge.png: the picture is larger than 8192 x 8192 pixels"},
      {"no columns", {"no_columns.png"}, 1, "no_columns.png: the picture has no pixels: it is 0 x 200"},
      {"no rows", {"no_rows.png"}, 1, "no_rows.png: the picture has no pixels: it is 320 x 0"},
      {"a named pipe", {"pipe.png"}, 1, "pipe.png: not a file but a named pipe"},
      {"a named pipe for a mask",
       {"photo.png", "--lights", "pipe.png"},
       1,
       "pipe.png: not a file but a named pipe"},
      {"a device that never ends", {"/dev/zero"}, 1, "/dev/zero: not a file but a device"},
      {"a file of 64 MiB is still read", {"64mib.png"}, 1, "64mib.png: not a PNG file"},
      {"a file over 64 MiB",
       {"over_64mib.png"},
       1,
       "over_64mib.png: too large for a picture (67108865 bytes; at most 64 MiB are taken)"},
      {"an index past the palette",
       {"index_past.png"},
       1,
       "index_past.png: a pixel uses palette index 12, but the palette has only 10 colours"},
      {"a mask of another size",
       {"photo.png", "--lights", "mask_small.png"},
       1,
       "mask_small.png: the mask is 320x240 pixels, the picture 640x480; they must be the same size"},
      {"a mask with no marker colour",
       {"photo.png", "--lights", "mask_plain.png"},
       1,
       "mask_plain.png: no pixel has one of the nine marker colours of the lights"},
      {"a missing mask", {"photo.png", "--lights", "nomask.png"}, 1, "nomask.png: cannot be read"},
      {"a folder for a picture", {"out"}, 1, "out: cannot be read (Is a directory)"},
      {"no such output folder", {"photo.png", "--output-dir", "nowhere"}, 1, "nowhere: no such folder"},
      {"an output folder that is a file",
       {"photo.png", "--output-dir", "photo.png"},
       1,
       "photo.png: not a folder"},
      {"a mask for a picture with its own lights",
       {"indexed.png", "--lights", "mask_small.png"},
       2,
       "--lights is for other pictures"},
      {"no picture", {}, 2, "brelvank-import: no picture given\nTry 'brelvank-import --help'"},
      {"two pictures", {"a.png", "b.png"}, 2, "one picture only: a.png, b.png"},
      {"an empty picture name", {""}, 2, "the picture's name is empty"},
      {"an empty output folder name",
       {"photo.png", "--output-dir", ""},
       2,
       "option --output-dir needs a value"},
      {"an unknown option", {"photo.png", "--colours", "16"}, 2, "unknown option --colours"},
      {"an option without its value", {"photo.png", "--lights"}, 2, "option --lights needs a value"},
      {"a flag with a value",
       {"photo.png", "--keep-light-colours=no"},
       2,
       "option --keep-light-colours takes no value"},
  };
  // Taken once, after SetUp has made its files, and compared after each case, so a file left by
  // one case would fail the ones after it as well.
  const std::vector<std::string> before = folder_.names();
  for (const BadCase& c : cases) {
    const ToolRun run = run_import(c.arguments, folder_.path());
    EXPECT_EQ(run.status, c.status) << c.name << ": " << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
    EXPECT_EQ(run.out, "") << c.name;
    EXPECT_EQ(folder_.names(), before) << c.name << ": a file was left behind";
    EXPECT_TRUE(fs::is_empty(folder_ / "out")) << c.name;
  }
}

TEST_F(ToolBadInputs, AFailedImportLeavesTheOldFilesWholeAndAGoodOneReplacesBoth) {
  folder_.write("out/brelvank.bin", "old picture");
  folder_.write("out/brelvank.qpl", "0,0\r\n");
  // The mask has no marker colour, so this import fails over its input and the old pair has to
  // stay as it was.
  ToolRun run =
      run_import({"photo.png", "--lights", "mask_plain.png", "--output-dir", "out"}, folder_.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(folder_.read("out/brelvank.bin"), "old picture");
  EXPECT_EQ(folder_.read("out/brelvank.qpl"), "0,0\r\n");
  // A folder in the way of the list: neither file is replaced, no
  // temporary file stays.
  fs::create_directory(folder_ / "out/brelvank.qpl_blocked");
  // After these steps out/brelvank.qpl is an empty folder, which a rename cannot replace with a
  // file. The picture could be replaced, so an import that stopped half-way would leave a new
  // picture beside a list that is not its own.
  fs::remove(folder_ / "out/brelvank.qpl");
  fs::rename(folder_ / "out/brelvank.qpl_blocked", folder_ / "out/brelvank.qpl");
  run = run_import({"photo.png", "--output-dir", "out"}, folder_.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("out/brelvank.qpl: cannot be replaced (Is a directory)"), std::string::npos)
      << run.err;
  EXPECT_EQ(folder_.read("out/brelvank.bin"), "old picture");
  const auto names_in_out = [&] {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder_ / "out"))
      names.push_back(e.path().filename().string());
    // A directory iterator gives names in no fixed order, so they are sorted before the
    // comparison. A temporary file left behind would appear as a third name.
    std::sort(names.begin(), names.end());
    return names;
  };
  EXPECT_EQ(names_in_out(), (std::vector<std::string>{"brelvank.bin", "brelvank.qpl"}));
  // With the way clear, both are replaced.
  fs::remove(folder_ / "out/brelvank.qpl");
  run = run_import({"photo.png", "--output-dir", "out"}, folder_.path());
  ASSERT_EQ(run.status, 0) << run.err;
  // 64007 is the 7 bytes of header and 64000 pixels.
  EXPECT_EQ(folder_.read("out/brelvank.bin").size(), 64007u);
  EXPECT_EQ(folder_.read("out/brelvank.qpl").substr(0, 2), "0,");
  EXPECT_EQ(names_in_out(), (std::vector<std::string>{"brelvank.bin", "brelvank.qpl"}));
}

TEST_F(ToolBadInputs, ShowFilesTheShowWouldStopAtAreRefusedWithTheShowsError) {
  struct ExportCase {
    const char* name;
    std::string list;  // empty: no list file
    // Empty stands for no file here too.
    std::string picture;
    const char* message;
  };
  const std::string good_picture = committed("brelvank.bin");
  // Each case has one fault. "After 1 pairs" counts the good pairs before it: 0,0 is accepted,
  // then 64 is one above the highest level.
  const std::vector<ExportCase> cases{
      {"no list", "", good_picture,
       "brelvank.qpl: the show would stop here with \"Error: 53\" (File not found)"},
      {"a colour above 63", "0,0\r\n5,64\r\n", good_picture,
       "brelvank.qpl, after 1 pairs: the show would stop here with \"Error: 5\" (Illegal function call)"},
      {"a number too large", "1E39,0\r\n", good_picture, "\"Error: 6\" (Overflow)"},
      {"a pair cut short", "1,2\r\n3", good_picture, "\"Error: 62\" (Input past end of file)"},
      {"no picture", "0,0\r\n", "",
       "brelvank.bin: the show would stop here with \"Error: 53\" (File not found)"},
      {"a picture cut short", "0,0\r\n", good_picture.substr(0, 1000),
       "brelvank.bin: the show would stop here with \"Error: 54\""},
  };
  for (const ExportCase& c : cases) {
    // A fresh folder for each case, so no file of an earlier case can stand in for one that is
    // meant to be absent.
    ToolFolder show;
    if (!c.list.empty()) show.write("brelvank.qpl", c.list);
    if (!c.picture.empty()) show.write("brelvank.bin", c.picture);
    const std::vector<std::string> before = show.names();
    const ToolRun run = run_export({}, show.path());
    EXPECT_EQ(run.status, 1) << c.name << ": " << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
    // The same names as before also means that no picture was exported from a show that would
    // stop.
    EXPECT_EQ(show.names(), before) << c.name << ": a file was written";
  }
  const std::vector<BadCase> bad_options{
      {"a scale of 0", {"--scale", "0"}, 2, "--scale takes a whole number from 1 to 12, not '0'"},
      {"an empty output name", {"--output", ""}, 2, "brelvank-export: option --output needs a value"},
      {"an empty output name after =", {"--output="}, 2, "option --output needs a value"},
  };
  for (const BadCase& c : bad_options) {
    // folder_ holds no show files, so status 2 here also shows that the options are judged before
    // any file is missed.
    const ToolRun run = run_export(c.arguments, folder_.path());
    EXPECT_EQ(run.status, c.status) << c.name;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
  }
}

TEST(ToolKeptLightColours, ShowOnlyUntilEachLightsFirstFlashLeavesItBlack) {
  // The middle light, entry 6, a block of its own over black.
  ToolFolder folder;
  std::vector<std::uint8_t> indices(width * height, 0);
  // 100 columns by 50 rows of entry 6; the other pixels stay at entry 0, which is black.
  for (int y = 50; y < 100; ++y) {
    for (int x = 100; x < 200; ++x) indices[static_cast<std::size_t>(y * width + x)] = 6;
  }
  std::vector<Rgb> palette(256, Rgb{});
  // Given as 6-bit levels, so the colour passes through the files without rounding and can be
  // compared exactly.
  const platform::PaletteRegister kept{50, 25, 10};
  palette[6] = eight_bit_colour(kept);
  folder.write("lit.png", indexed_png(width, height, indices, palette, false));
  ToolRun run = run_import({"lit.png", "--keep-light-colours"}, folder.path());
  ASSERT_EQ(run.status, 0) << run.err;

  // From the picture (after the window's first black moment) to the end of
  // the first flash, in red, the show's first colour row.
  run = run_tool(BRELVANK_RECORD_BINARY, {"--from", "0.5", "--seconds", "5", "--output", "show.gif"},
                 folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const testing::PlayedGif gif = testing::play_gif((folder / "show.gif").string());
  // Screen pixel (150, 75) in the 640x480 picture.
  std::vector<Rgb> seen;
  for (const testing::PlayedFrame& frame : gif.frames) {
    // The same middle-of-pixel sum as for the preview: 2 * 150 + 1 = 301 and 75 * 12 / 5 + 1 =
    // 181.
    const std::uint32_t c = gif.at(frame, 301, 181);
    const Rgb colour{static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                     static_cast<std::uint8_t>(c)};
    // Only changes are kept, so the result does not depend on how many frames a colour lasts. A
    // colour that came back later would be listed again.
    if (seen.empty() || seen.back() != colour) seen.push_back(colour);
  }
  // The kept colour, then the red flash, then black: the kept colour must not return after the
  // flash within the recorded time.
  EXPECT_EQ(seen, (std::vector<Rgb>{eight_bit_colour(kept), eight_bit_colour({42, 0, 0}), Rgb{}}));
}

// One style for the three: -h is --help, "-" is no name, a bad option ends
// with status 2 and the way to the help on standard error.
TEST(ToolOptionStyle, TheThreeCompanionsAlike) {
  struct Companion {
    const char* program;
    const char* name;
    // The arguments that put "-" where a file name belongs: the picture for the importer, the
    // output for the other two.
    std::vector<std::string> dash;
    const char* refusal;
  };
  const Companion companions[] = {
      {BRELVANK_IMPORT,
       "brelvank-import",
       {"-"},
       "the picture: '-' would be standard input, which is not supported; give a file name (./- for a file "
       "named -)"},
      {BRELVANK_EXPORT,
       "brelvank-export",
       {"--output", "-"},
       "option --output: '-' would be standard output, which is not supported; give a file name (./- for a "
       "file named -)"},
      {BRELVANK_RECORD_BINARY,
       "brelvank-record",
       {"--output", "-"},
       "--output: '-' would be standard output, which is not supported; give a file name (./- for a file "
       "named -)"},
  };
  ToolFolder folder;
  for (const Companion& c : companions) {
    const ToolRun help = run_tool(c.program, {"--help"}, folder.path());
    EXPECT_EQ(help.status, 0) << c.name;
    const ToolRun h = run_tool(c.program, {"-h"}, folder.path());
    EXPECT_EQ(h.status, 0) << c.name << ": " << h.err;
    EXPECT_EQ(h.out, help.out) << c.name;
    EXPECT_NE(help.out.find("-h, --help"), std::string::npos) << c.name;
    const ToolRun version = run_tool(c.program, {"--version"}, folder.path());
    EXPECT_EQ(version.out, std::string(c.name) + " " + brelvank::version + "\n");

    const std::string try_help = std::string("Try '") + c.name + " --help' for more information.\n";
    const ToolRun dash = run_tool(c.program, c.dash, folder.path());
    EXPECT_EQ(dash.status, 2) << c.name;
    // The whole of standard error is compared, so the refusal and the line about the help must be
    // all there is.
    EXPECT_EQ(dash.err, std::string(c.name) + ": " + c.refusal + "\n" + try_help);
    EXPECT_EQ(dash.out, "") << c.name;
    const ToolRun bad = run_tool(c.program, {"--bogus"}, folder.path());
    EXPECT_EQ(bad.status, 2) << c.name;
    // rfind with position 0 can match only at the start, so the message must begin with the
    // program's name.
    EXPECT_EQ(bad.err.rfind(std::string(c.name) + ": ", 0), 0u) << bad.err;
    EXPECT_NE(bad.err.find(try_help), std::string::npos) << bad.err;
    EXPECT_EQ(bad.out, "") << c.name;
  }
  // The three programs share this folder, so one look at the end covers all the runs, those with
  // "-" as the output included.
  EXPECT_TRUE(folder.names().empty()) << "a file named '-' or another was written";
}

TEST(ToolHelp, HelpAndVersionOfBothPrograms) {
  ToolFolder folder;
  for (const auto& [program, name] :
       {std::pair{BRELVANK_IMPORT, "brelvank-import"}, std::pair{BRELVANK_EXPORT, "brelvank-export"}}) {
    ToolRun run = run_tool(program, {"--version"}, folder.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, std::string(name) + " " + version + "\n");
    run = run_tool(program, {"--help"}, folder.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind(std::string("Usage: ") + name, 0), 0u) << run.out;
    // Help that was asked for goes to standard output, with nothing on standard error.
    EXPECT_EQ(run.err, "");
  }
  EXPECT_TRUE(folder.names().empty());
}

}  // namespace
}  // namespace brelvank::tools
