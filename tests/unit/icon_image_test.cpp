// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/icons/icon_image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <stdexcept>
#include <string>

#include "tools/icons/show_picture.h"
#include "tools/icons/svg_icon.h"

namespace brelvank::icons {
namespace {

using tools::argb;

Image uniform(std::uint32_t colour, int width = 320, int height = 200) {
  return Image(width, height, colour);
}

TEST(IconImage, ThePictureKeepsItsFourToThreeShapeCentredInTheSquare) {
  const struct {
    int size;
    Band band;
  } cases[] = {{16, {2, 12}}, {22, {2, 17}}, {24, {3, 18}},   {32, {4, 24}},
               {48, {6, 36}}, {64, {8, 48}}, {128, {16, 96}}, {256, {32, 192}}};
  for (const auto& c : cases) {
    EXPECT_EQ(picture_band(c.size), c.band) << "size " << c.size;
    const Image icon = icon_image(uniform(argb(10, 20, 30)), c.size);
    for (int y = 0; y < c.size; ++y) {
      const bool inside = y >= c.band.top && y < c.band.top + c.band.height;
      for (int x = 0; x < c.size; ++x) {
        ASSERT_EQ(tools::alpha_of(icon.at(x, y)), inside ? 255 : 0)
            << "size " << c.size << " at " << x << "," << y;
      }
    }
  }
}

TEST(IconImage, AUniformPictureKeepsEveryLevelExactly) {
  for (int level = 0; level < 256; ++level) {
    const auto v = static_cast<std::uint8_t>(level);
    const std::uint32_t colour =
        argb(v, static_cast<std::uint8_t>(255 - level), static_cast<std::uint8_t>(level / 2));
    const Image icon = icon_image(uniform(colour, 40, 25), 16);
    EXPECT_EQ(icon.at(0, 2), colour) << "level " << level;
    EXPECT_EQ(icon.at(15, 13), colour) << "level " << level;
  }
}

TEST(IconImage, PixelsAreAveragedByCoverageInLinearLight) {
  // Columns of one pixel, white and black in turn: every icon pixel covers as
  // much of each, so it is the grey of half the light (188), not the 128 of
  // averaging the stored levels, nor a sampled black or white.
  Image stripes = uniform(argb(0, 0, 0));
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; x += 2) stripes.at(x, y) = argb(255, 255, 255);
  }
  const Image striped = icon_image(stripes, 32);
  EXPECT_EQ(striped.at(5, 10), argb(188, 188, 188));

  // A left half of red and a right half of blue meet on a pixel boundary of
  // a 16-pixel icon (320 = 16 x 20): no column mixes them.
  Image halves = uniform(argb(0, 0, 255));
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 160; ++x) halves.at(x, y) = argb(255, 0, 0);
  }
  const Image split = icon_image(halves, 16);
  EXPECT_EQ(split.at(7, 8), argb(255, 0, 0));
  EXPECT_EQ(split.at(8, 8), argb(0, 0, 255));
}

TEST(IconImage, APartOfThePictureFillsTheWholeSquare) {
  // Green all round a part whose left half is red and right half blue: the
  // icon of the part has no green, and its halves meet in its middle.
  Image picture = uniform(argb(0, 255, 0));
  for (int y = 50; y < 70; ++y) {
    for (int x = 100; x < 140; ++x) picture.at(x, y) = x < 120 ? argb(255, 0, 0) : argb(0, 0, 255);
  }
  const Image icon = icon_image(picture, 16, {100, 50, 40, 20});
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      ASSERT_EQ(icon.at(x, y), x < 8 ? argb(255, 0, 0) : argb(0, 0, 255)) << x << "," << y;
    }
  }
}

TEST(IconImage, APartOutsideThePictureIsRefused) {
  const Image picture = uniform(argb(1, 2, 3));
  const struct {
    const char* name;
    Region part;
  } cases[] = {{"left of it", {-1, 0, 10, 10}},      {"above it", {0, -0.5, 10, 10}},
               {"past its right", {311, 0, 10, 10}}, {"past its bottom", {0, 190.5, 10, 10}},
               {"empty", {10, 10, 0, 10}},           {"negative", {10, 10, 10, -1}}};
  for (const auto& c : cases) {
    EXPECT_THROW(icon_image(picture, 16, c.part), std::invalid_argument) << c.name;
  }
}

std::string data_file(const char* name) {
  std::ifstream in(std::filesystem::path(BRELVANK_SOURCE_DIR) / "data" / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ThemeIcon, TheSmallIconsShowTheSignsFirstLetterWholeAndNothingOfTheNext) {
  // The shipped picture's palette entries 40 to 50 are the sign's letters,
  // their highlights, edges and shadows. The part the small icons show holds
  // every such pixel of the first letter and none of the second, which
  // starts at column 66.
  const std::string file = data_file("brelvank.bin");
  ASSERT_EQ(file.size(), 7u + 64000u);
  int inside = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const auto entry = static_cast<unsigned char>(file[7 + static_cast<std::size_t>(y * 320 + x)]);
      if (entry < 40 || entry > 50) continue;
      const bool in_part = x + 1 > first_letter.left && x < first_letter.left + first_letter.width &&
                           y + 1 > first_letter.top && y < first_letter.top + first_letter.height;
      EXPECT_EQ(in_part, x < 66) << "letter pixel at " << x << "," << y;
      inside += in_part;
    }
  }
  EXPECT_GT(inside, 300);
  // Square as the window shows it: a row is 1.2 times as tall as a column is wide.
  EXPECT_DOUBLE_EQ(first_letter.height * 1.2, first_letter.width);
}

TEST(ThemeIcon, TheLetterUpTo32PixelsTheWholePictureFrom48) {
  const Image picture = show_picture(data_file("brelvank.bin"), data_file("brelvank.qpl"), {});
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const Image icon = theme_icon(picture, size);
    const Band band = size <= largest_letter_icon ? Band{0, size} : picture_band(size);
    for (int y = 0; y < size; ++y) {
      const bool inside = y >= band.top && y < band.top + band.height;
      ASSERT_EQ(tools::alpha_of(icon.at(0, y)), inside ? 255 : 0) << "size " << size << " row " << y;
    }
  }
  EXPECT_EQ(largest_letter_icon, 32);
}

// The SVG's paths painted back into pixels: every pixel painted once, in the
// picture's colour.
struct Painted {
  Image image;
  std::vector<int> coats;
};

Painted paint_svg(const std::string& svg, int width, int height) {
  Painted painted{Image(width, height, argb(0, 0, 0)),
                  std::vector<int>(static_cast<std::size_t>(width * height))};
  const std::regex path(R"re(<path fill="#([0-9A-F]{6})" d="([^"]*)"/>)re");
  const std::regex rectangle(R"re(M(\d+) (\d+)h(\d+)v(\d+)h-(\d+)z)re");
  std::map<std::string, int> paths_of_colour;
  for (auto p = std::sregex_iterator(svg.begin(), svg.end(), path); p != std::sregex_iterator(); ++p) {
    const std::string fill = (*p)[1];
    ++paths_of_colour[fill];
    const unsigned long rgb = std::stoul(fill, nullptr, 16);
    const std::uint32_t colour = argb(static_cast<std::uint8_t>(rgb >> 16),
                                      static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb));
    const std::string d = (*p)[2];
    std::size_t covered = 0;
    for (auto r = std::sregex_iterator(d.begin(), d.end(), rectangle); r != std::sregex_iterator(); ++r) {
      covered += static_cast<std::size_t>(r->length());
      const int x0 = std::stoi((*r)[1]), y0 = std::stoi((*r)[2]), w = std::stoi((*r)[3]),
                h = std::stoi((*r)[4]);
      EXPECT_EQ(std::stoi((*r)[5]), w) << "a rectangle that does not close";
      for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
          if (x >= width || y >= height) {
            ADD_FAILURE() << "painted outside the picture at " << x << "," << y;
            continue;
          }
          painted.image.at(x, y) = colour;
          ++painted.coats[static_cast<std::size_t>(y * width + x)];
        }
      }
    }
    EXPECT_EQ(covered, d.size()) << "a path with more than rectangles: " << d;
  }
  for (const auto& [fill, count] : paths_of_colour) EXPECT_EQ(count, 1) << "paths of #" << fill;
  return painted;
}

TEST(SvgIcon, EveryPixelIsPaintedOnceInItsColour) {
  // Runs that repeat down the rows and runs that do not, a colour that comes
  // back apart from itself, lone pixels and a last column of its own.
  const std::uint32_t r = argb(255, 0, 0), g = argb(0, 128, 0), b = argb(0, 0, 255), k = argb(1, 2, 3);
  const std::vector<std::vector<std::uint32_t>> rows = {
      {r, r, r, g, g, b, b, k}, {r, r, r, g, g, b, b, k}, {r, r, g, g, g, b, r, k},
      {k, r, g, g, g, b, r, r}, {b, k, b, k, b, k, b, k}, {b, b, b, b, b, b, b, b},
  };
  Image picture;
  picture.width = 8;
  picture.height = 6;
  for (const auto& row : rows) picture.pixels.insert(picture.pixels.end(), row.begin(), row.end());
  const std::string svg = svg_icon(picture);
  const Painted painted = paint_svg(svg, 8, 6);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(painted.coats[static_cast<std::size_t>(y * 8 + x)], 1) << "coats at " << x << "," << y;
      EXPECT_EQ(painted.image.at(x, y), picture.at(x, y)) << "at " << x << "," << y;
    }
  }
  // Two rows alike are one rectangle each, not two.
  EXPECT_NE(svg.find("M0 0h3v2h-3z"), std::string::npos) << svg;
}

TEST(SvgIcon, ThePictureStandsAtTheWindowsFourToThreeShapeCentredInTheSquare) {
  const Image picture = uniform(argb(10, 20, 30));
  const std::string svg = svg_icon(picture);
  EXPECT_NE(svg.find(R"(viewBox="0 0 320 320")"), std::string::npos) << svg;
  // 200 rows shown 240 units tall, from 40 down.
  EXPECT_NE(svg.find(R"x(transform="matrix(1 0 0 1.2 0 40)")x"), std::string::npos) << svg;
  EXPECT_NE(svg.find(R"(shape-rendering="crispEdges")"), std::string::npos) << svg;
  EXPECT_NE(svg.find(R"(<path fill="#0A141E" d="M0 0h320v200h-320z"/>)"), std::string::npos) << svg;
}

std::string full_screen_picture() {
  std::string file{'\xFD', '\x00', '\xA0', '\x00', '\x00', '\x00', '\xFA'};
  for (int i = 0; i < 64000; ++i) file.push_back(static_cast<char>(i % 3));
  return file;
}

TEST(ShowPicture, ThePictureShowsInTheListsColoursAndTheChangesMadeAfterIt) {
  // Red, green and blue at their tops, then entry 2 changed after the list.
  const std::string list = "0,63\r\n1,16128\r\n2,&H3F0000&\r\n";
  const Image picture = show_picture(full_screen_picture(), list, {{2, {42, 42, 0}}});
  ASSERT_EQ(picture.width, 320);
  ASSERT_EQ(picture.height, 200);
  EXPECT_EQ(picture.at(0, 0), argb(255, 0, 0));
  EXPECT_EQ(picture.at(1, 0), argb(0, 255, 0));
  EXPECT_EQ(picture.at(2, 0), argb(170, 170, 0));
  EXPECT_EQ(picture.at(319, 199), picture.at((63999 % 3), 0));
}

TEST(ShowPicture, FilesTheShowWouldRefuseAreRefusedWithTheShowsErrorNumber) {
  const struct {
    const char* name;
    std::string picture;
    std::string list;
    const char* number;
  } cases[] = {
      {"a colour that is not one", full_screen_picture(), "1,64\r\n", "Error: 5\""},
      {"a pair cut short", full_screen_picture(), "1,2,3\r\n", "Error: 62\""},
      {"a picture shorter than its header says", full_screen_picture().substr(0, 1007), "1,2\r\n",
       "Error: 54\""},
  };
  for (const auto& c : cases) {
    try {
      show_picture(c.picture, c.list, {});
      ADD_FAILURE() << c.name << ": no error";
    } catch (const std::runtime_error& refused) {
      EXPECT_NE(std::string(refused.what()).find(c.number), std::string::npos)
          << c.name << ": " << refused.what();
    }
  }
}

}  // namespace
}  // namespace brelvank::icons
