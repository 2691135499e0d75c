// The whole program on the in-memory platform, its clock and pace driven by
// the test; the expected trace comes from the show's formulas.
#include <gtest/gtest.h>

#include <cmath>

#include "services/random_generator.h"
#include "show/program.h"
#include "show/show_ticks.h"
#include "show_test_platform.h"

namespace brelvank {
namespace {

using testing::PaletteWrite;
using testing::ShowTestPlatform;

using testing::key_a;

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

class ShowTrace : public ::testing::Test {
 protected:
  ShowTrace() {
    platform.files.add_file("brelvank.qpl", "1,63\r\n");
    platform.add_empty_picture();
    platform.set_calibration_readings(0, 11);  // 0.11 s
  }

  // The palette list's one write (entry 1 red), after the default palette.
  std::size_t list_write_index() const {
    const auto& writes = platform.writes;
    for (std::size_t i = 0; i < writes.size(); ++i) {
      if (writes[i].index == 1 && writes[i].colour == platform::PaletteRegister{63, 0, 0}) return i;
    }
    ADD_FAILURE() << "no palette list write";
    return 0;
  }
  // The writes of the flash show, after the palette list's.
  std::vector<PaletteWrite> show_writes() const {
    return {platform.writes.begin() + static_cast<std::ptrdiff_t>(list_write_index()) + 1,
            platform.writes.end()};
  }

  ShowTestPlatform platform;
  Program program{platform.parts};
};

TEST_F(ShowTrace, FirstTwoCyclesFollowTheGeneratorAndTheSpeedFactor) {
  // A key ends the show once the second cycle has lit its first entry.
  int flash_writes = 0;
  bool list_written = false;
  platform.on_write = [&](const PaletteWrite& write) {
    if (!list_written) {
      list_written = write.index == 1 && write.colour == platform::PaletteRegister{63, 0, 0};
      return;
    }
    if (++flash_writes == 19) platform.press(key_a);  // the lit of the second cycle
  };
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

}  // namespace
}  // namespace brelvank
