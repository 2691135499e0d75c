// SPDX-License-Identifier: GPL-2.0-or-later
// The whole program on the in-memory platform, its clock and pace driven by
// the test; the expected trace comes from the show's formulas.
#include <gtest/gtest.h>

#include <cmath>

#include "services/random_generator.h"
#include "show/program.h"
#include "show/show_ticks.h"
#include "tests/show_test_platform.h"

namespace brelvank {
namespace {

using testing::PaletteWrite;
using testing::ShowTestPlatform;

using testing::key_a;
using testing::key_f1;

using show_ticks::flash_order;
constexpr int brightness[] = {10, 18, 26, 34, 42, 34, 26, 18, 10};

constexpr std::uint64_t ticks_per_wait_pass = show_ticks::per_wait_pass;
constexpr std::uint64_t ticks_around_hold = show_ticks::around_hold;
constexpr std::uint64_t ticks_between_entries = show_ticks::between_entries;
constexpr std::uint64_t ticks_between_cycles = show_ticks::between_cycles;
// From the last palette-list write to the show: the rest of the list loop,
// the picture, the two tables (9 x 2 and 9 x 5 poll points and one more) and
// the first cycle's poll points before its first lit entry.
constexpr std::uint64_t ticks_from_list_to_first_lit = 1 + 1 + 1 + 1 + 1 + 64 + 1 + 2 + 1 + 1 + 1;

Single calibrated(Extended elapsed) { return store_single(divide(0.33f, store_single(elapsed))); }

// The passes of a counted loop from 0 to bound.
std::uint64_t passes(Single bound) {
  return bound < 0 ? 0 : static_cast<std::uint64_t>(std::floor(bound)) + 1;
}

platform::PaletteRegister row_colour(int row, int level) {
  const auto b = static_cast<std::uint8_t>(level);
  switch (row) {
    case 1:
      return {b, b, 0};
    case 2:
      return {b, 0, 0};
    default:
      return {0, b, 0};
  }
}

// The palette list's one write (entry 1 red), after the default palette.
bool is_list_write(const PaletteWrite& write) {
  return write.index == 1 && write.colour == platform::PaletteRegister{63, 0, 0};
}

class ShowTrace : public ::testing::Test {
 protected:
  ShowTrace() {
    platform.files.add_file("brelvank.qpl", "1,63\r\n");
    platform.add_empty_picture();
    platform.set_calibration_readings(0, 11);  // 0.11 s
  }

  std::size_t list_write_index() const {
    const auto& writes = platform.writes;
    for (std::size_t i = 0; i < writes.size(); ++i) {
      if (is_list_write(writes[i])) return i;
    }
    ADD_FAILURE() << "no palette list write";
    return 0;
  }
  // The writes of the flash show, after the palette list's.
  std::vector<PaletteWrite> show_writes() const {
    return {platform.writes.begin() + static_cast<std::ptrdiff_t>(list_write_index()) + 1,
            platform.writes.end()};
  }
  // A key ends the show at the given write of the flash show.
  void press_key_at_flash_write(int count) {
    platform.on_write = [this, count, flash_writes = 0,
                         list_written = false](const PaletteWrite& write) mutable {
      if (!list_written) {
        list_written = is_list_write(write);
        return;
      }
      if (++flash_writes == count) platform.press(key_a);
    };
  }

  ShowTestPlatform platform;
  Program program{platform.parts};
};

TEST_F(ShowTrace, FirstTwoCyclesFollowTheGeneratorAndTheSpeedFactor) {
  // A key ends the show once the second cycle has lit its first entry.
  press_key_at_flash_write(19);  // the lit of the second cycle
  ASSERT_EQ(program.run(), 0);

  const Single speed = calibrated(0.11L);
  EXPECT_EQ(program.show_state().elapsed_time, 0.11f);
  EXPECT_EQ(program.show_state().speed_factor, speed);
  EXPECT_EQ(program.show_state().calibrated_speed, speed);

  RandomGenerator generator;
  const Single r1 = generator.random_unit();
  const Single r2 = generator.random_unit();
  const Single r3 = generator.random_unit();
  const Single r4 = generator.random_unit();
  const auto pause_passes = [&](Single r) {
    return passes(store_single(multiply(multiply(r, speed), 5000)));
  };
  const auto row_of = [](Single r) { return round_to_int16(floor_value(multiply(r, 3))) + 1; };
  const std::uint64_t hold_ticks =
      ticks_per_wait_pass * passes(store_single(multiply(100, speed))) + ticks_around_hold;

  const std::vector<PaletteWrite> writes = show_writes();
  ASSERT_GE(writes.size(), 20u);
  const std::uint64_t list_write = platform.writes[list_write_index()].tick;
  EXPECT_EQ(writes[0].tick - list_write,
            ticks_per_wait_pass * pause_passes(r1) + ticks_from_list_to_first_lit);
  for (int p = 0; p < 9; ++p) {
    const PaletteWrite& lit = writes[static_cast<std::size_t>(2 * p)];
    const PaletteWrite& black = writes[static_cast<std::size_t>(2 * p + 1)];
    EXPECT_EQ(lit.index, flash_order[p]) << p;
    EXPECT_EQ(lit.colour, row_colour(row_of(r2), brightness[p])) << p;
    EXPECT_EQ(black.index, flash_order[p]) << p;
    EXPECT_EQ(black.colour, platform::PaletteRegister{}) << p;
    EXPECT_EQ(black.tick - lit.tick, hold_ticks) << p;
    if (p > 0) {
      EXPECT_EQ(lit.tick - writes[static_cast<std::size_t>(2 * p - 1)].tick, ticks_between_entries) << p;
    }
  }
  const PaletteWrite& second_lit = writes[18];
  EXPECT_EQ(second_lit.index, 2);
  EXPECT_EQ(second_lit.colour, row_colour(row_of(r4), brightness[0]));
  EXPECT_EQ(second_lit.tick - writes[17].tick, ticks_per_wait_pass * pause_passes(r3) + ticks_between_cycles);

  // The key came in the hold of entry 2: the fade follows, entry 0 only,
  // in steps of round(2 x speed), the lit entry left as it was.
  const Single step = store_single(int16_to_number(round_to_int16(multiply(speed, 2))));
  std::vector<int> levels;
  for (std::size_t i = 19; i < writes.size(); ++i) {
    EXPECT_EQ(writes[i].index, 0);
    levels.push_back(writes[i].colour.red);
    EXPECT_EQ(writes[i].colour,
              (platform::PaletteRegister{writes[i].colour.red, writes[i].colour.red, writes[i].colour.red}));
  }
  std::vector<int> expected_levels;
  for (int level = 0; level <= 63; level += static_cast<int>(step)) expected_levels.push_back(level);
  EXPECT_EQ(levels, expected_levels);
}

TEST_F(ShowTrace, TheCalibrationTimesItsLoopOf1001Passes) {
  // One poll point after the first reading, one in each of the 1001 passes,
  // one before the second reading.
  std::vector<std::uint64_t> reading_ticks;
  platform.time_of_day.set_source([&] {
    reading_ticks.push_back(platform.pace.ticks());
    return reading_ticks.size() == 1 ? 0u : 11u;
  });
  platform.on_write = [&](const PaletteWrite& write) {
    if (write.index == flash_order[0] && write.colour != platform::PaletteRegister{}) platform.press(key_a);
  };
  ASSERT_EQ(program.run(), 0);
  ASSERT_GE(reading_ticks.size(), 2u);
  EXPECT_EQ(reading_ticks[1] - reading_ticks[0], 1u + 1001u + 1u);
}

TEST_F(ShowTrace, EveryCycleLightsInItsRowAndAllThreeRowsAreReached) {
  constexpr int cycles = 12;
  press_key_at_flash_write(18 * cycles);
  ASSERT_EQ(program.run(), 0);
  const std::vector<PaletteWrite> writes = show_writes();
  ASSERT_GE(writes.size(), static_cast<std::size_t>(18 * cycles));
  RandomGenerator generator;
  bool rows_seen[4] = {};
  for (int cycle = 0; cycle < cycles; ++cycle) {
    generator.random_unit();  // the pause
    const int row = round_to_int32(floor_value(multiply(generator.random_unit(), 3))) + 1;
    ASSERT_GE(row, 1);
    ASSERT_LE(row, 3);
    rows_seen[row] = true;
    for (int p = 0; p < 9; ++p) {
      const PaletteWrite& lit = writes[static_cast<std::size_t>(18 * cycle + 2 * p)];
      EXPECT_EQ(lit.index, flash_order[p]) << cycle << " " << p;
      EXPECT_EQ(lit.colour, row_colour(row, brightness[p]))
          << "cycle " << cycle << " row " << row << " " << p;
    }
  }
  EXPECT_TRUE(rows_seen[1] && rows_seen[2] && rows_seen[3]) << "the first cycles do not reach every row";
}

TEST_F(ShowTrace, ASpeedKeyDuringAWaitKeepsThatWaitsBoundAndChangesTheNext) {
  const Single speed = calibrated(0.11L);
  const Single slower = store_single(multiply(speed, 1.5L));
  const auto hold_ticks = [](Single s) {
    return ticks_per_wait_pass * passes(store_single(multiply(100, s))) + ticks_around_hold;
  };
  // The handler's own poll points come on top of the wait it ran in.
  constexpr std::uint64_t handler_ticks_at_most = 8;
  RandomGenerator generator;
  const Single r1 = generator.random_unit();
  generator.random_unit();
  const Single r3 = generator.random_unit();
  const auto pause_ticks = [](Single r, Single s) {
    return ticks_per_wait_pass * passes(store_single(multiply(multiply(r, s), 5000)));
  };

  for (const bool in_pause : {true, false}) {
    ShowTestPlatform fresh;
    fresh.files.add_file("brelvank.qpl", "1,63\r\n");
    fresh.add_empty_picture();
    fresh.set_calibration_readings(0, 11);
    Program run{fresh.parts};
    std::size_t list_write = 0;
    int flash_writes = 0;
    fresh.on_write = [&](const PaletteWrite& write) {
      if (list_write == 0) {
        if (is_list_write(write)) {
          list_write = fresh.writes.size();
          // Well inside the first pause.
          if (in_pause) fresh.pace.at_tick(write.tick + 300, [&] { fresh.press(key_f1); });
        }
        return;
      }
      ++flash_writes;
      // Well inside the first hold.
      if (!in_pause && flash_writes == 1) fresh.pace.at_tick(write.tick + 300, [&] { fresh.press(key_f1); });
      if (flash_writes == 19) fresh.press(key_a);
    };
    ASSERT_EQ(run.run(), 0);
    const char* name = in_pause ? "F1 in the pause" : "F1 in the hold";
    const std::vector<PaletteWrite> writes(fresh.writes.begin() + static_cast<std::ptrdiff_t>(list_write),
                                           fresh.writes.end());
    ASSERT_GE(writes.size(), 19u) << name;
    const std::uint64_t list_tick = fresh.writes[list_write - 1].tick;
    const std::uint64_t first_pause = writes[0].tick - list_tick - ticks_from_list_to_first_lit;
    const std::uint64_t first_hold = writes[1].tick - writes[0].tick;
    const std::uint64_t second_hold = writes[3].tick - writes[2].tick;
    const std::uint64_t second_pause = writes[18].tick - writes[17].tick - ticks_between_cycles;
    if (in_pause) {
      EXPECT_GE(first_pause, pause_ticks(r1, speed)) << name;
      EXPECT_LE(first_pause, pause_ticks(r1, speed) + handler_ticks_at_most) << name;
      EXPECT_EQ(first_hold, hold_ticks(slower)) << name;
    } else {
      EXPECT_EQ(first_pause, pause_ticks(r1, speed)) << name;
      EXPECT_GE(first_hold, hold_ticks(speed)) << name;
      EXPECT_LE(first_hold, hold_ticks(speed) + handler_ticks_at_most) << name;
    }
    EXPECT_EQ(second_hold, hold_ticks(slower)) << name;
    EXPECT_EQ(second_pause, pause_ticks(r3, slower)) << name;
  }
}

}  // namespace
}  // namespace brelvank
