// SPDX-License-Identifier: GPL-2.0-or-later
// The speed keys in every phase of the program, and the limits of the speed.
#include <gtest/gtest.h>

#include <limits>

#include "show/program.h"
#include "tests/show_test_platform.h"

namespace brelvank {
namespace {

using testing::PaletteWrite;
using testing::ShowTestPlatform;

using testing::key_a;
using testing::key_f1;
using testing::key_f2;
using testing::key_f3;
using testing::key_x;

constexpr Single smallest = std::numeric_limits<Single>::denorm_min();

std::string palette_list(int pairs) {
  std::string text;
  for (int i = 0; i < pairs; ++i) text += "1,63\r\n";
  return text;
}

class SpeedKeys : public ::testing::Test {
 protected:
  SpeedKeys() {
    platform.add_empty_picture();
    platform.set_calibration_readings(0, 11);
  }
  Single calibrated() const { return store_single(divide(0.33f, 0.11f)); }
  // Entering the graphics screen loads the 256 entries of the default palette.
  static constexpr std::size_t default_palette_writes = 256;
  bool is_flash_write(const PaletteWrite& write) const {
    return platform.writes.size() > default_palette_writes && write.index >= 2 && write.index <= 8 &&
           write.colour != platform::PaletteRegister{};
  }
  std::vector<PaletteWrite> writes_after_mode_set() const {
    const auto& writes = platform.writes;
    if (writes.size() <= default_palette_writes) return {};
    return {writes.begin() + default_palette_writes, writes.end()};
  }
  // Presses key every interval ticks, count times, from tick first.
  void press_repeatedly(std::uint8_t key, int count, std::uint64_t first, std::uint64_t interval) {
    for (int i = 0; i < count; ++i) {
      platform.pace.at_tick(first + static_cast<std::uint64_t>(i) * interval,
                            [this, key] { platform.press(key); });
    }
  }

  ShowTestPlatform platform;
  Program program{platform.parts};
};

TEST_F(SpeedKeys, F1DuringThePaletteListReadingChangesTheSpeedBeforeTheShow) {
  platform.files.add_file("brelvank.qpl", palette_list(3));
  bool pressed = false;
  platform.on_write = [&](const PaletteWrite& write) {
    if (!pressed && write.index == 1 && write.colour == platform::PaletteRegister{63, 0, 0}) {
      platform.press(key_f1);
      pressed = true;
    }
    if (is_flash_write(write)) platform.press(key_a);
  };
  ASSERT_EQ(program.run(), 0);
  EXPECT_EQ(program.show_state().speed_factor, store_single(multiply(calibrated(), 1.5L)));
  EXPECT_EQ(program.show_state().calibrated_speed, calibrated());
  // The first hold was already the slower one.
  EXPECT_EQ(program.show_state().hold_length, store_single(multiply(100, program.show_state().speed_factor)));
}

TEST_F(SpeedKeys, F2DownToTheSmallestSingleAndF1BackUpThenF3Exact) {
  platform.files.add_file("brelvank.qpl", "");
  // Presses come 50 ticks apart, each long after the handler of the last.
  press_repeatedly(key_f2, 400, 2000, 50);
  press_repeatedly(key_f1, 2, 2000 + 400 * 50, 50);
  Single after_f1 = -1;
  platform.pace.at_tick(2000 + 402 * 50, [&] { after_f1 = program.show_state().speed_factor; });
  press_repeatedly(key_f1, 5, 2000 + 403 * 50, 50);
  press_repeatedly(key_f3, 1, 2000 + 409 * 50, 50);
  Single after_f3 = -1;
  platform.pace.at_tick(2000 + 411 * 50, [&] {
    after_f3 = program.show_state().speed_factor;
    platform.press(key_a);
  });
  ASSERT_EQ(program.run(), 0);
  EXPECT_EQ(after_f1, 3 * smallest);
  EXPECT_EQ(after_f3, calibrated());
  EXPECT_EQ(platform.console.console(), "");  // no error on the way
}

TEST_F(SpeedKeys, OverflowInAHandlerReachesTheErrorReportAndTheHandlerNeverReturns) {
  // Enough pairs that the list is still being read when the speed overflows.
  platform.files.add_file("brelvank.qpl", palette_list(3000));
  press_repeatedly(key_f1, 260, 2000, 20);
  // Presses of F1 while the report waits run nothing; x ends the wait.
  press_repeatedly(key_f1, 5, 2000 + 261 * 20, 20);
  platform.pace.at_tick(2000 + 280 * 20, [&] { platform.press(key_x); });
  ASSERT_EQ(program.run(), 0);
  EXPECT_EQ(program.errors().current_error_code(), 0);
  EXPECT_EQ(platform.console.row(1).substr(0, 10), "Error: 6  ");
  EXPECT_GT(platform.pace.ticks(), 2000u + 280 * 20);  // it waited for x
  EXPECT_EQ(program.show_state().palette_flag, 1);
}

TEST_F(SpeedKeys, ManyF1PressesMakeTheFadeRoundingOverflow) {
  platform.files.add_file("brelvank.qpl", palette_list(200));
  // 25 presses give 3 x 1.5^25, about 75000: twice that is beyond 16 bits.
  press_repeatedly(key_f1, 25, 1200, 20);
  platform.pace.at_tick(1200 + 26 * 20, [&] { platform.press(key_a); });
  platform.pace.at_tick(200000, [&] { platform.press(key_x); });
  ASSERT_EQ(program.run(), 0);
  EXPECT_EQ(platform.console.row(1).substr(0, 9), "Error: 6 ");
  EXPECT_EQ(program.show_state().palette_flag, 0);
  for (const PaletteWrite& write : writes_after_mode_set())
    EXPECT_FALSE(write.index >= 2 && write.index <= 8);
}

TEST_F(SpeedKeys, AKeyTypedDuringStartUpEndsTheShowBeforeAnyEntryIsLit) {
  platform.files.add_file("brelvank.qpl", "1,63\r\n");
  platform.pace.at_tick(5, [&] { platform.press(key_a); });
  // F2 during the calibration is not trapped: it waits in the buffer too.
  ASSERT_EQ(program.run(), 0);
  for (const PaletteWrite& write : writes_after_mode_set())
    EXPECT_FALSE(write.index >= 2 && write.index <= 8);
  const PaletteWrite& last = platform.writes.back();
  EXPECT_EQ(last.index, 0);
  // The fade's step is round(2 x speed) = 6, so the last level is 63 - 63 mod 6.
  EXPECT_EQ(program.show_state().fade_step, 6);
  EXPECT_EQ(last.colour, (platform::PaletteRegister{60, 60, 60}));
}

TEST_F(SpeedKeys, CalibrationAcrossMidnightGivesANegativeSpeedAndAKeyStillEndsTheShow) {
  platform.files.add_file("brelvank.qpl", "");
  platform.set_calibration_readings(8639990, 10);
  platform.pace.at_tick(20000, [&] { platform.press(key_a); });
  ASSERT_EQ(program.run(), 0);
  EXPECT_LT(program.show_state().speed_factor, 0);
  EXPECT_NEAR(program.show_state().speed_factor, -3.8e-6, 1e-7);
  // The fade's step rounds to 0; it goes up in steps of 1 to grey 63.
  EXPECT_EQ(program.show_state().fade_step, 0);
  EXPECT_EQ(platform.writes.back().colour, (platform::PaletteRegister{63, 63, 63}));
}

TEST_F(SpeedKeys, ACalibrationThatMeasuresNoTimeEndsInError11) {
  platform.files.add_file("brelvank.qpl", "");
  platform.set_calibration_readings(500, 500);
  platform.pace.at_tick(5000, [&] { platform.press(key_f2); });  // not armed: the report's key
  ASSERT_EQ(program.run(), 0);
  EXPECT_EQ(platform.console.row(1).substr(0, 10), "Error: 11 ");
  EXPECT_EQ(program.show_state().speed_factor, 0);
  EXPECT_FALSE(platform.graphics.is_open());
}

}  // namespace
}  // namespace brelvank
