// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/icons/icon_image.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "tools/icons/show_picture.h"

namespace brelvank::icons {
namespace {

Image uniform(Rgba colour, int width = 320, int height = 200) {
  return {width, height, std::vector<Rgba>(static_cast<std::size_t>(width * height), colour)};
}

TEST(IconImage, ThePictureKeepsItsFourToThreeShapeCentredInTheSquare) {
  const struct {
    int size;
    Band band;
  } cases[] = {{16, {2, 12}}, {22, {2, 17}}, {24, {3, 18}},   {32, {4, 24}},
               {48, {6, 36}}, {64, {8, 48}}, {128, {16, 96}}, {256, {32, 192}}};
  for (const auto& c : cases) {
    EXPECT_EQ(picture_band(c.size), c.band) << "size " << c.size;
    const Image icon = icon_image(uniform({10, 20, 30, 255}), c.size);
    for (int y = 0; y < c.size; ++y) {
      const bool inside = y >= c.band.top && y < c.band.top + c.band.height;
      for (int x = 0; x < c.size; ++x) {
        ASSERT_EQ(icon.at(x, y).alpha, inside ? 255 : 0) << "size " << c.size << " at " << x << "," << y;
      }
    }
  }
}

TEST(IconImage, AUniformPictureKeepsEveryLevelExactly) {
  for (int level = 0; level < 256; ++level) {
    const auto v = static_cast<std::uint8_t>(level);
    const Rgba colour{v, static_cast<std::uint8_t>(255 - level), static_cast<std::uint8_t>(level / 2), 255};
    const Image icon = icon_image(uniform(colour, 40, 25), 16);
    EXPECT_EQ(icon.at(0, 2), colour) << "level " << level;
    EXPECT_EQ(icon.at(15, 13), colour) << "level " << level;
  }
}

TEST(IconImage, PixelsAreAveragedByCoverageInLinearLight) {
  // Columns of one pixel, white and black in turn: every icon pixel covers as
  // much of each, so it is the grey of half the light (188), not the 128 of
  // averaging the stored levels, nor a sampled black or white.
  Image stripes = uniform({0, 0, 0, 255});
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; x += 2) stripes.at(x, y) = {255, 255, 255, 255};
  }
  const Image striped = icon_image(stripes, 32);
  EXPECT_EQ(striped.at(5, 10), (Rgba{188, 188, 188, 255}));

  // A left half of red and a right half of blue meet on a pixel boundary of
  // a 16-pixel icon (320 = 16 x 20): no column mixes them.
  Image halves = uniform({0, 0, 255, 255});
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 160; ++x) halves.at(x, y) = {255, 0, 0, 255};
  }
  const Image split = icon_image(halves, 16);
  EXPECT_EQ(split.at(7, 8), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(split.at(8, 8), (Rgba{0, 0, 255, 255}));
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
  EXPECT_EQ(picture.at(0, 0), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(picture.at(1, 0), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(picture.at(2, 0), (Rgba{170, 170, 0, 255}));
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
