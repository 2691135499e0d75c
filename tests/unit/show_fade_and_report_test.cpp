// SPDX-License-Identifier: GPL-2.0-or-later
// The exit fade by its step, and the error report of the whole program by
// phase and code.
#include <gtest/gtest.h>

#include "show/program.h"
#include "tests/show_test_platform.h"

namespace brelvank {
namespace {

using testing::key_x;
using testing::PaletteWrite;
using testing::ShowTestPlatform;

TEST(ExitFade, LevelsByStep) {
  struct Case {
    Single speed_factor;
    Single fade_step;
    std::vector<int> levels;  // empty: entry 0 is left as it was
  };
  const auto every = [](int step) {
    std::vector<int> levels;
    for (int level = 0; level <= 63; level += step) levels.push_back(level);
    return levels;
  };
  const Case cases[] = {
      {0.5f, 1, every(1)},   {1.0f, 2, every(2)},       {2.0f, 4, every(4)},  {31.5f, 63, {0, 63}},
      {32.0f, 64, {0}},      {-1.0f, -2, {}},           {0.25f, 0, every(1)},  // a step of 0 goes up by 1
      {-0.25f, 0, every(1)}, {0.2500001f, 1, every(1)},
  };
  for (const Case& c : cases) {
    ShowTestPlatform platform;
    Program program(platform.parts);
    ASSERT_EQ(program.run([&](ShowControl& show) {
      show.variables().speed_factor = c.speed_factor;
      show.exit_fade();
    }),
              0);
    EXPECT_EQ(program.show_state().fade_step, c.fade_step) << c.speed_factor;
    std::vector<int> levels;
    for (const PaletteWrite& write : platform.writes) {
      ASSERT_EQ(write.index, 0);
      ASSERT_EQ(write.colour,
                (platform::PaletteRegister{write.colour.red, write.colour.red, write.colour.red}));
      levels.push_back(write.colour.red);
    }
    EXPECT_EQ(levels, c.levels) << c.speed_factor;
  }
}

TEST(ErrorReport, WhatTheWholeProgramShowsByPhaseAndCode) {
  // Left out: a graphics screen, a good palette list and the picture.
  struct Case {
    const char* name;
    bool graphics_available = true;
    const char* palette_list = "1,2\r\n";  // nullptr: missing
    bool picture = true;
    std::vector<std::string> lines{};
    bool waits = false;
  };
  const Case cases[] = {
      {.name = "no graphics screen",
       .graphics_available = false,
       .palette_list = "",
       .lines = {"VGA not found.", "", "Kelvaro of VOLMERANTIS greats you", "", "Any key to continue.."},
       .waits = true},
      {.name = "missing palette list",
       .palette_list = nullptr,
       .lines = {"Error: 53 ", "File: BRELVANK.QPL not found"}},
      {.name = "bad colour", .palette_list = "1,64\r\n", .lines = {"Error: 5 "}, .waits = true},
      {.name = "list past its end", .palette_list = "1,2,3\r\n", .lines = {"Error: 62 "}, .waits = true},
      {.name = "missing picture", .picture = false, .lines = {"Error: 53 ", "File: BRELVANK.BIN not found"}},
  };
  constexpr std::uint64_t key_tick = 100000;
  for (const Case& c : cases) {
    ShowTestPlatform platform;
    platform.graphics.set_available(c.graphics_available);
    if (c.palette_list != nullptr) platform.files.add_file("brelvank.qpl", c.palette_list);
    if (c.picture) platform.add_empty_picture();
    platform.set_calibration_readings(0, 11);
    platform.pace.at_tick(key_tick, [&] { platform.press(testing::key_x); });
    Program program(platform.parts);
    ASSERT_EQ(program.run(), 0) << c.name;
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      const std::string& row = platform.console.row(static_cast<int>(i) + 1);
      EXPECT_EQ(row.substr(0, c.lines[i].size()), c.lines[i]) << c.name << " row " << i + 1;
      EXPECT_EQ(row.find_first_not_of(' ', c.lines[i].size()), std::string::npos)
          << c.name << " row " << i + 1;
    }
    EXPECT_EQ(platform.console.columns(), 80) << c.name;
    EXPECT_EQ(platform.pace.ticks() > key_tick, c.waits) << c.name;
    EXPECT_FALSE(platform.graphics.is_open()) << c.name;
    EXPECT_EQ(platform.console.give_backs(), 1) << c.name;
    EXPECT_EQ(platform.files.open_count(), 0) << c.name;
  }
}

TEST(ErrorReport, ARefusedCloseAtTheEndStillPromptsAndGivesEverythingBack) {
  // A bad colour fails while the palette list is open; the report's end then
  // closes it, the close is refused, and the fatal report ends the program.
  ShowTestPlatform platform;
  platform.files.add_file("brelvank.qpl", "1,64\r\n");
  platform.files.fail_close("brelvank.qpl", platform::FileFailure::medium_error);
  platform.add_empty_picture();
  platform.set_calibration_readings(0, 11);
  platform.pace.at_tick(50000, [&] { platform.press(key_x); });   // the report's key
  platform.pace.at_tick(100000, [&] { platform.press(key_x); });  // the prompt's key
  Program program(platform.parts);
  ASSERT_EQ(program.run(), 0);
  EXPECT_EQ(platform.console.row(1).substr(0, 9), "Error: 5 ");
  const std::string& console = platform.console.console();
  EXPECT_EQ(console.rfind("\r\nDevice I/O error in line No line number in module BRELVANK at address ", 0),
            0u)
      << console;
  const std::string prompt = "\r\nHit any key to return to system\r\n";
  ASSERT_GE(console.size(), prompt.size());
  EXPECT_EQ(console.substr(console.size() - prompt.size()), prompt);
  EXPECT_GE(platform.pace.ticks(), 100000u);  // it waited for the second key
  // The steps after the failing one ran: the start-up screen is back, the
  // hook is gone, the process given back, each once.
  EXPECT_EQ(platform.console.give_backs(), 1);
  EXPECT_FALSE(platform.keyboard.hook_installed());
  EXPECT_EQ(platform.process.give_backs(), 1);
}

}  // namespace
}  // namespace brelvank
