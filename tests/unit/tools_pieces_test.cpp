// SPDX-License-Identifier: GPL-2.0-or-later
// The parts of the companion programs on their own: colour levels, the fit
// to the 4:3 screen, area averaging, the entries the list names, options.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "companions/export/export_options.h"
#include "companions/import/area_average.h"
#include "companions/import/import_options.h"
#include "companions/import/light_markers.h"
#include "companions/import/screen_fit.h"
#include "companions/import/show_from_picture.h"
#include "companions/shared/colour_levels.h"
#include "companions/shared/show_lights.h"
#include "companions/shared/tool_errors.h"
#include "display/default_palette.h"

namespace brelvank::tools {
namespace {

// Tries the building blocks of the import and export programs one at a time, without running
// either program. The colour tests convert between 6-bit and 8-bit levels, the fit tests bring
// pictures and light masks down to 320x200, and the list test checks which palette entries are
// named and in what order. The option tests hand argument lists to the parsers, which return a
// filled struct or throw UsageProblem. The last test builds its expected help lines from the
// marker and light tables, so the help has to agree with them.
TEST(ToolColourLevels, EveryEightBitLevelGoesToTheNearestLevelTheWindowShows) {
  for (int v = 0; v < 256; ++v) {
    const int chosen = eight_bit_level(six_bit_level(static_cast<std::uint8_t>(v)));
    // Tries all 64 levels instead of repeating the rounding formula. With <=, either neighbour is
    // accepted when two are equally near.
    for (int level = 0; level < 64; ++level) {
      const int other = eight_bit_level(static_cast<std::uint8_t>(level));
      EXPECT_LE(std::abs(chosen - v), std::abs(other - v))
          << "8-bit level " << v << " vs 6-bit level " << level;
    }
  }
  // A 6-bit level has to survive the way to 8 bits and back unchanged.
  for (int level = 0; level < 64; ++level) {
    EXPECT_EQ(six_bit_level(eight_bit_level(static_cast<std::uint8_t>(level))), level) << level;
  }
}

TEST(ToolColourLevels, ColourNumbersAreRedPlus256GreenPlus65536Blue) {
  // Red is the lowest part: 63 + 63 * 256 + 63 * 65536 = 4144959.
  EXPECT_EQ(palette_colour_number({63, 63, 63}), 4144959);
  EXPECT_EQ(palette_colour_number({1, 2, 3}), 1 + 2 * 256 + 3 * 65536);
}

TEST(ToolLights, TheBrightestYellowsRiseToTheMiddleLight) {
  // Nine lights in steps of 8, from 10 at both ends to 42 at index 4. Red and green are equal and
  // blue is 0.
  const std::array<int, 9> brightness{10, 18, 26, 34, 42, 34, 26, 18, 10};
  for (int p = 0; p < 9; ++p) {
    const platform::PaletteRegister expected{
        static_cast<std::uint8_t>(brightness[static_cast<std::size_t>(p)]),
        static_cast<std::uint8_t>(brightness[static_cast<std::size_t>(p)]), 0};
    EXPECT_EQ(brightest_yellow(p), expected) << p;
  }
}

TEST(ToolScreenFit, PicturesLandAsTheFourByThreeScreenShowsThem) {
  struct Case {
    int width, height;
    Rect area;
  };
  // Each area is left, top, width, height on a 320x200 screen shown at 4:3, so its pixels are not
  // square. For 1920x1080 the height is 200 * (4/3) / (16/9) = 150, which leaves 25 rows above and
  // below. A 100x100 picture gets 320 * 3/4 = 240 columns and starts at 40. A 320x200 picture
  // fills the screen although its own sides are 8:5.
  const std::vector<Case> cases{
      {320, 200, {0, 0, 320, 200}},     // made for the screen: pixel for pixel
      {640, 480, {0, 0, 320, 200}},     // 4:3 fills it
      {4, 3, {0, 0, 320, 200}},         //
      {1920, 1080, {0, 25, 320, 150}},  // 16:9: bars above and below
      {400, 100, {0, 66, 320, 67}},     // 4:1: a third of the rows, centred
      {100, 100, {40, 0, 240, 200}},    // square: bars left and right
      {300, 400, {70, 0, 180, 200}},    // 3:4
      {1, 1000, {159, 0, 1, 200}},      // never narrower than one column
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fitted_area(c.width, c.height), c.area) << c.width << "x" << c.height;
  }
}

TEST(ToolScreenFit, AreaAveragingKeepsTheMeanAndHardEdges) {
  // 6 pixels to 3: pairs averaged; 2 to 6: each tripled.
  const std::vector<float> six{0, 2, 4, 6, 8, 10};
  // Makes a row source from one fixed row. It ignores the row number, so it only serves pictures
  // one row high.
  const auto from = [](const std::vector<float>& row) {
    return [row](int, std::span<float> into) { std::copy(row.begin(), row.end(), into.begin()); };
  };
  EXPECT_EQ(area_average(6, 1, 1, from(six), 3, 1), (std::vector<float>{1, 5, 9}));
  EXPECT_EQ(area_average(2, 1, 1, from({1, 7}), 6, 1), (std::vector<float>{1, 1, 1, 7, 7, 7}));
  // 3 to 2: the middle pixel is shared half and half.
  const std::vector<float> two = area_average(3, 1, 1, from({0, 3, 6}), 2, 1);
  // Each new pixel covers 1.5 old ones: (0 + 3/2) / 1.5 = 1, and (3/2 + 6) / 1.5 = 5.
  EXPECT_FLOAT_EQ(two[0], 1.0f);
  EXPECT_FLOAT_EQ(two[1], 5.0f);
  // Down the rows as well, with two channels kept apart.
  const std::vector<float> rows = area_average(
      1, 4, 2, [](int y, std::span<float> into) { into[0] = static_cast<float>(y), into[1] = 10; }, 1, 2);
  // Rows 0 and 1 average to 0.5, rows 2 and 3 to 2.5. The constant 10 in the second channel would
  // change if the channels mixed.
  EXPECT_EQ(rows, (std::vector<float>{0.5f, 10, 2.5f, 10}));
}

TEST(ToolScreenFit, OverBlackOpaqueLevelsStayAndTransparentOnesAreBlack) {
  for (int v = 0; v < 256; ++v) {
    const auto level = static_cast<std::uint8_t>(v);
    const Rgb colour{level, static_cast<std::uint8_t>(255 - v), static_cast<std::uint8_t>(v / 2)};
    EXPECT_EQ(over_black(colour, 255), colour) << v;
    EXPECT_EQ(over_black(colour, 0), Rgb{}) << v;
  }
  // Half of white's light, not half its level.
  EXPECT_EQ(over_black({255, 255, 255}, 128), (Rgb{188, 188, 188}));
}

TEST(ToolScreenFit, AMarkerTouchingAScreenPixelMakesItThatLight) {
  // A 1280x960 mask shrinks four times: one marked pixel still lights its
  // screen pixel, and the marker covering most of a pixel wins it.
  Image mask(1280, 960);
  const auto paint = [&](int x, int y, Rgb c) { mask.at(x, y) = argb(c); };
  paint(0, 0, light_markers[8].colour);
  for (int y = 480; y < 485; ++y) {
    // Columns 640 to 643 make up screen column 160. Marker 2 has three of them and marker 5 one,
    // so marker 2 has to win.
    for (int x = 640; x < 644; ++x) paint(x, y, x < 643 ? light_markers[2].colour : light_markers[5].colour);
  }
  // Falls on screen pixel (175, 145), as 700 / 4 = 175 and 700 / 4.8 = 145.8. One step of blue is
  // enough to make it no marker.
  paint(700, 700, {0xFF, 0x00, 0x01});  // near red, but no marker
  const std::vector<int> lights = fit_lights(mask);
  const auto at = [&](int x, int y) {
    return lights[static_cast<std::size_t>(y) * 320 + static_cast<std::size_t>(x)];
  };
  EXPECT_EQ(at(0, 0), 8);
  EXPECT_EQ(at(160, 100), 2);
  EXPECT_EQ(at(175, 145), no_light);
  // One pixel from the corner and two from the block: a screen row is 4.8 mask rows high, so row
  // 100 ends at 484.8 and the last 0.2 of mask row 484 also lights row 101.
  EXPECT_EQ(std::count_if(lights.begin(), lights.end(), [](int l) { return l != no_light; }), 1 + 2);
}

TEST(ToolListedEntries, BackgroundFirstThenTheLightsThenUsedOrChangedEntriesInOrder) {
  ScreenPixels pixels{};
  pixels.fill(0);
  pixels[10] = 200;
  pixels[11] = 30;
  ScreenPalette palette = default_palette();
  std::array<bool, 256> has_colour{};
  has_colour.fill(true);
  palette[100] = {1, 2, 3};               // changed from the default: listed though unused
  palette[101] = default_palette()[101];  // as the screen starts and unused: not listed
  // These entries may differ from the default as well, yet each has to appear once, in its place
  // among the lights.
  for (std::uint8_t e : light_entries) palette[e] = {};
  const std::vector<PaletteLine> lines = listed_entries(pixels, palette, has_colour);
  std::vector<int> entries;
  for (const PaletteLine& line : lines) entries.push_back(line.entry);
  EXPECT_EQ(entries, (std::vector<int>{0, 2, 3, 4, 5, 6, 7, 8, 255, 254, 30, 100, 200}));
  // Index 11 is entry 100: the background and nine lights take 0 to 9, and entry 30 takes 10.
  EXPECT_EQ(lines[11].colour, (platform::PaletteRegister{1, 2, 3}));
}

TEST(ToolOptions, ImportCommandLines) {
  using Args = std::vector<std::string>;
  const ImportOptions full =
      parse_import_options(Args{"--lights=m.png", "p.png", "--keep-light-colours", "--output-dir", "out"});
  EXPECT_EQ(full.picture, "p.png");
  EXPECT_EQ(full.lights_mask, "m.png");
  EXPECT_EQ(full.output_dir, "out");
  EXPECT_TRUE(full.keep_light_colours);
  // After "--" an argument that starts with dashes is taken as the picture.
  EXPECT_EQ(parse_import_options(Args{"--", "--odd.png"}).picture, "--odd.png");
  EXPECT_EQ(parse_import_options(Args{"p.png"}).output_dir, ".");
  EXPECT_TRUE(parse_import_options(Args{"--help"}).help);
  EXPECT_TRUE(parse_import_options(Args{"-h"}).help);
  EXPECT_TRUE(parse_import_options(Args{"--version"}).version);
  // A file of that name, written so that it is not standard input.
  EXPECT_EQ(parse_import_options(Args{"./-"}).picture, "./-");

  // In order: no picture or two, options whose value is absent or empty, a switch given a value,
  // unknown options, and a bare "-" in each place a name can stand, even after "--".
  const std::vector<Args> refused{
      {},
      {"a.png", "b.png"},
      {"p.png", "--lights"},
      {"p.png", "--lights="},
      {"p.png", "--output-dir"},
      {"p.png", "--keep-light-colours=yes"},
      {"p.png", "--bright"},
      {"p.png", "-x"},
      {"-h=1"},
      {"-"},
      {"--", "-"},
      {"p.png", "--lights", "-"},
      {"p.png", "--lights=-"},
      {"p.png", "--output-dir", "-"},
  };
  for (const Args& args : refused) {
    std::string line;
    for (const auto& a : args) line += a + " ";
    EXPECT_THROW(parse_import_options(args), UsageProblem) << line;
  }
}

TEST(ToolOptions, ExportCommandLines) {
  using Args = std::vector<std::string>;
  const ExportOptions full = parse_export_options(Args{"--output", "x.png", "--scale=4", "--lights-on"});
  EXPECT_EQ(full.output, "x.png");
  EXPECT_EQ(full.scale, 4);
  EXPECT_TRUE(full.lights_on);
  EXPECT_EQ(parse_export_options(Args{}).output, "brelvank.png");
  // 0 stands for a scale that was not given; a typed "--scale 0" is refused below.
  EXPECT_EQ(parse_export_options(Args{}).scale, 0);
  EXPECT_TRUE(parse_export_options(Args{"-h"}).help);
  EXPECT_EQ(parse_export_options(Args{"--output", "./-"}).output, "./-");
  for (const Args& args : std::vector<Args>{{"--scale", "0"},
                                            {"--scale", "13"},
                                            {"--scale", "2x"},
                                            {"--scale", "-1"},
                                            {"--scale"},
                                            {"picture.png"},
                                            {"--lights-on=1"},
                                            {"--output="},
                                            {"--output", "-"},
                                            {"--output=-"},
                                            {"-"}}) {
    // front() needs at least one argument, which every list above has.
    EXPECT_THROW(parse_export_options(args), UsageProblem) << args.front();
  }
}

TEST(ToolOptions, TheImportHelpNamesEveryMarkerColourWithItsLight) {
  const std::string help = import_help();
  for (std::size_t i = 0; i < light_markers.size(); ++i) {
    // '#', six hex digits and the closing zero fill the 8 bytes exactly.
    char hex[8];
    const Rgb c = light_markers[i].colour;
    std::snprintf(hex, sizeof hex, "#%02X%02X%02X", c.red, c.green, c.blue);
    // Lights count from 1 in the help while the table counts from 0, and the entry number is
    // padded to three places, so entry 2 stands as "(entry   2)".
    const std::string line = "light " + std::to_string(i + 1) + " (entry " +
                             std::string(light_entries[i] < 10    ? "  "
                                         : light_entries[i] < 100 ? " "
                                                                  : "") +
                             std::to_string(light_entries[i]) + ")  " + hex;
    EXPECT_NE(help.find(line), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace brelvank::tools
