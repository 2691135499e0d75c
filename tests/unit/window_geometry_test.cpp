// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/linux/window_geometry.h"

#include <gtest/gtest.h>

namespace brelvank::platform {
namespace {

// Sizes come out as whole multiples of 320x240 where one fits: 1280x960 is four times, 1600x1200
// five. Width may be used to the last column, but at least 40 rows of the usable height stay free
// in each case: 740 rows refuse 720 and give 699, while 760 accept 720.
TEST(WindowGeometry, DefaultSizeIsTheLargestWholeMultipleThatFits) {
  struct Case {
    const char* name;
    int usable_width, usable_height;
    WindowSize size;
  };
  const Case cases[] = {
      {"1280x1024", 1280, 1024, {1280, 960}},
      {"full HD with a panel", 1920, 1050, {1280, 960}},
      {"1440p", 2560, 1400, {1600, 1200}},
      {"laptop: no whole multiple comes close", 1366, 740, {932, 699}},
      {"the title bar is left room", 960, 760, {960, 720}},
      {"smaller than the picture", 300, 260, {292, 219}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(default_window_size(c.usable_width, c.usable_height), c.size) << c.name;
  }
}

TEST(WindowSchedule, AtMostOnePresentPerRefreshOnAFixedGrid) {
  constexpr std::int64_t ms = 1'000'000;
  PresentSchedule schedule;
  schedule.set_refresh_ns(16 * ms);
  struct Step {
    std::int64_t at_ms;
    bool presents;
  };
  const Step steps[] = {
      {100, true},  {104, false}, {112, false}, {116, true},  // due at 116
      {120, false}, {133, true},                              // late slice, next due still 148
      {144, false}, {148, true},  {400, true},                // idle: the grid starts again
      {412, false}, {416, true},
  };
  // Each accepted take moves the next due time, so the steps must run in ascending order. The
  // present at 133 was due at 132 and the next stays at 148, so lateness does not add up. After
  // the idle gap the grid counts from 400: a grid kept from 148 would have let 412 through.
  for (const Step& s : steps) EXPECT_EQ(schedule.take(s.at_ms * ms), s.presents) << "at " << s.at_ms << " ms";
  // Without the restart, 417 would be refused, being 1 ms after the present at 416.
  schedule.restart();
  EXPECT_TRUE(schedule.take(417 * ms)) << "after a restart at once";
}

TEST(WindowGeometry, OnlyAnXrgbFramebufferTakesTheScalersPixelsAsTheyAre) {
  struct Case {
    const char* name;
    PixelLayout layout;
    bool direct;
  };
  // Pixel size and masks must both match: the packed case differs from the first only in its 3
  // bytes per pixel.
  const Case cases[] = {
      {"XRGB8888, the usual 24-bit display", {4, 0xFF0000, 0xFF00, 0xFF}, true},
      {"BGR order", {4, 0xFF, 0xFF00, 0xFF0000}, false},
      {"16-bit RGB565", {2, 0xF800, 0x07E0, 0x001F}, false},
      {"packed 24-bit", {3, 0xFF0000, 0xFF00, 0xFF}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(takes_xrgb_pixels(c.layout), c.direct) << c.name;
}

}  // namespace
}  // namespace brelvank::platform
