// SPDX-License-Identifier: GPL-2.0-or-later
// The real pace against a clock and a sleep the test drives: how it keeps in
// step with real time, catches up after a stall and forgets what is too late.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

#include "platform/linux/linux_time_and_pace.h"

namespace brelvank::platform {
namespace {

constexpr std::int64_t ms = 1'000'000;
constexpr std::int64_t us = 1'000;

TEST(LinuxPace, KeepsInStepCatchesUpAndForgets) {
  struct Case {
    const char* name;
    std::int64_t before_first_tick_ns;  // real time between the pace's making and its first tick
    std::int64_t tick_cost_ns;          // real time the program spends on one tick
    std::uint64_t stall_after_tick;     // 0: no stall
    // A stall right after a slice's sleep: at the next slice, 2 ms of ticks
    // later, the pace is behind by the stall less those 2 ms.
    std::int64_t stall_ns;
    std::uint64_t ticks;
    std::int64_t slept_ns;  // all sleeps together, to within a tick
  };
  const Case cases[] = {
      // Start-up before the program's first tick is never owed: a second of
      // ticks still takes a second.
      {"5 s before the first tick", 5000 * ms, 0, 0, 0, 10000, 1000 * ms},
      {"behind by 5 ms: caught up in full", 0, 0, 1000, 7 * ms, 2000, 193 * ms},
      {"behind by 50 ms: 20 ms caught up, the rest forgotten", 0, 0, 1000, 52 * ms, 2000, 178 * ms},
      // 20 ticks of 25 us leave the program 1.5 ms ahead at each slice's end.
      {"ahead by 1.5 ms", 0, 25 * us, 0, 0, 1000, 75 * ms},
  };
  for (const Case& c : cases) {
    std::int64_t now = 123 * ms;
    std::vector<std::int64_t> sleeps;
    int slack_runs = 0;
    LinuxPace pace([&] { return now; },
                   [&](std::int64_t wait) {
                     sleeps.push_back(wait);
                     now += wait;
                   });
    pace.set_slack_work([&] { ++slack_runs; });
    now += c.before_first_tick_ns;
    for (std::uint64_t i = 1; i <= c.ticks; ++i) {
      now += c.tick_cost_ns;
      pace.tick();
      if (i == c.stall_after_tick) now += c.stall_ns;
    }
    const std::int64_t slept = std::accumulate(sleeps.begin(), sleeps.end(), std::int64_t{0});
    EXPECT_NEAR(static_cast<double>(slept), static_cast<double>(c.slept_ns),
                1.5 * static_cast<double>(LinuxPace::ns_per_tick))
        << c.name;
    // Never a sleep per tick: at most one a slice, none longer than a slice.
    const std::size_t slices = c.ticks / LinuxPace::ticks_per_slice + 1;
    EXPECT_LE(sleeps.size(), slices) << c.name;
    EXPECT_LE(*std::max_element(sleeps.begin(), sleeps.end()),
              static_cast<std::int64_t>(LinuxPace::ticks_per_slice) * LinuxPace::ns_per_tick)
        << c.name;
    EXPECT_EQ(static_cast<std::size_t>(slack_runs), slices) << c.name;
    if (c.tick_cost_ns != 0) {
      for (std::size_t i = 1; i < sleeps.size(); ++i)
        EXPECT_NEAR(static_cast<double>(sleeps[i]), 1.5 * ms, us) << c.name << " sleep " << i;
    }
  }
}

TEST(LinuxPace, AClockReadingSeesTheTimeOfItsOwnTick) {
  // Two readings 1003 ticks apart, taken anywhere in their slices, lie
  // 1003 ticks of real time apart, not a whole number of slices.
  for (const std::uint64_t first : {1u, 7u, 19u, 20u, 33u}) {
    std::int64_t now = 0;
    LinuxPace pace([&] { return now; }, [&](std::int64_t wait) { now += wait; });
    const auto read_at = [&](std::uint64_t tick) {
      while (pace.ticks() < tick) pace.tick();
      pace.wait_for_tick_time();
      return now;
    };
    const std::int64_t start = read_at(first);
    const std::int64_t end = read_at(first + 1003);
    EXPECT_EQ(end - start, 1003 * LinuxPace::ns_per_tick) << first;
  }
}

}  // namespace
}  // namespace brelvank::platform
