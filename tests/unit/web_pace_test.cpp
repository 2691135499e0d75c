// SPDX-License-Identifier: GPL-2.0-or-later
// The page's pace against a clock and a sleep the test drives: the picture
// shown at the show's own moments and never a light's black apart from the
// next, however late the page's timers and frames come; a reading of the
// time of day its tick's time however late it runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/web/web_time_and_pace.h"

namespace brelvank::platform {
namespace {

// Time as the test makes it: it moves only while the pace sleeps (and when
// the test says the program ran late). A key can end a sleep early.
struct PageTime {
  double now = 5000.25;
  double wall_at_zero = 43'200'000.0;  // noon, in milliseconds since midnight
  double late_by = 0;
  double shortest_sleep = 0;  // a page's nested timers wait 4 ms at least
  std::optional<double> key_at;
  std::vector<double> sleeps;

  WebPace make_pace() {
    return WebPace([this] { return now; }, [this](double ms) { return sleep(ms); },
                   [this] { return wall_at_zero + now; });
  }
  bool sleep(double ms) {
    sleeps.push_back(ms);
    if (key_at && *key_at <= now + ms) {
      now = std::max(now, *key_at);
      key_at.reset();
      return true;
    }
    now += std::max(ms, shortest_sleep) + late_by;
    return false;
  }
};

TEST(WebTimeOfDay, AReadingIsItsTicksTimeHoweverLateItRuns) {
  // The calibration's two readings, at ticks 3 and 1006, wherever within a
  // hundredth the page starts and however late the readings run.
  for (double phase = 0; phase < 10; phase += 0.13) {
    PageTime time;
    time.wall_at_zero += phase;
    WebPace pace = time.make_pace();
    WebTimeOfDay time_of_day(pace);
    while (pace.ticks() < 3) pace.tick();
    time.now += 17;
    const double first = pace.tick_ms_since_midnight();
    const std::uint32_t first_hundredths = time_of_day.hundredths_since_midnight();
    while (pace.ticks() < 1006) pace.tick();
    time.now += 9;
    EXPECT_NEAR(pace.tick_ms_since_midnight() - first, 100.3, 1e-6) << phase;
    EXPECT_EQ(time_of_day.hundredths_since_midnight() - first_hundredths, 10u) << phase;
  }
}

// Which tick is shown is the show schedule's (tested on its own); the
// pace's part is to show it at that tick's moment, however late the page's
// timers and frames come.
TEST(WebPace, ShowsComeAtTheirTicksMoments) {
  struct Case {
    const char* name;
    // Ticks from one change to the next in a group (a light's black, the next light).
    std::vector<std::uint64_t> gaps;
    std::uint64_t hold;  // ticks from a group's last change to the next group
    double late_by;      // every timer this late
    int frames_missed;   // shows refused for want of a frame after each present
    double shortest_sleep = 0;
  };
  const Case cases[] = {
      {"the show's 2 ticks", {2}, 977, 0, 0},
      {"19 ticks, late timers", {19}, 977, 3.5, 0},
      {"three changes 15 ticks apart", {15, 15}, 500, 0, 0},
      {"holds shorter than a frame, frames late", {2}, 60, 0, 3},
      {"a frame missed each time", {7, 12}, 300, 1.0, 1},
      // Holds a little longer than the lead, with the page's 4 ms timers.
      {"holds just past the lead", {2}, 1016, 0, 0, 4.0},
  };
  for (const Case& c : cases) {
    PageTime time;
    time.late_by = c.late_by;
    time.shortest_sleep = c.shortest_sleep;
    WebPace pace = time.make_pace();
    std::vector<std::uint64_t> shown_at;
    std::vector<double> presented_at;
    int refusals = 0;
    pace.set_show([&] {
      if (refusals > 0) {
        --refusals;
        return WebPace::Shown::no_frame_yet;
      }
      refusals = c.frames_missed;
      shown_at.push_back(pace.ticks());
      presented_at.push_back(time.now);
      return WebPace::Shown::presented;
    });
    std::vector<std::uint64_t> group_ends;  // the tick of each group's last change
    std::uint64_t next = 100;
    std::size_t in_group = 0;
    while (pace.ticks() < 30000) {
      pace.tick();
      if (pace.ticks() != next) continue;
      pace.picture_changed();
      if (in_group < c.gaps.size()) {
        next += c.gaps[in_group++];
      } else {
        group_ends.push_back(next);
        next += c.hold;
        in_group = 0;
      }
    }
    ASSERT_GT(shown_at.size(), 10u) << c.name;
    for (std::size_t i = 1; i < presented_at.size(); ++i) {
      // As far apart as the ticks shown, to within the timers' lateness
      // (and the millisecond a page's timer may fire early).
      const double ticks_apart = static_cast<double>(shown_at[i] - shown_at[i - 1]) * 0.1;
      EXPECT_NEAR(presented_at[i] - presented_at[i - 1], ticks_apart, c.late_by + 1e-6)
          << c.name << " at " << shown_at[i];
    }
    if (c.frames_missed == 0 && c.hold > 300) {
      // The moment of the show's own time, 20 ticks after a group's last
      // change, to within the timers' lateness.
      for (std::size_t i = 1; i < presented_at.size() && i < group_ends.size(); ++i) {
        const double designed = static_cast<double>(group_ends[i] - group_ends[i - 1]) * 0.1;
        EXPECT_NEAR(presented_at[i] - presented_at[i - 1], designed, c.late_by + 1e-6) << c.name;
      }
    }
  }
}

TEST(WebPace, AKeyEndsTheSleepAndWhatFollowsItRunsFree) {
  PageTime time;
  WebPace pace = time.make_pace();
  while (pace.ticks() < 2500) pace.tick();
  const double key = time.now + 37.0;
  time.key_at = key;
  bool delivered = false;
  double seen_at = 0;  // the show time of the tick the key reached the program at
  pace.set_slack_work([&] {
    if (delivered || time.now < key) return;
    delivered = true;
    seen_at = pace.tick_ms_since_midnight() - time.wall_at_zero;
    // As the page's platform does: a key the program will read frees the pace.
    pace.key_waiting();
  });
  while (!delivered) pace.tick();
  EXPECT_EQ(time.now, key) << "woken at the key";
  EXPECT_GE(seen_at, key - 1.0);
  EXPECT_LE(seen_at, key + static_cast<double>(WebPace::most_ticks_ahead) * 0.1) << "within the lead";
  // What the program does with the key (the fade, the end) needs no sleep.
  const std::size_t sleeps = time.sleeps.size();
  for (int i = 0; i < 900; ++i) pace.tick();
  EXPECT_EQ(time.sleeps.size(), sleeps);
  EXPECT_EQ(time.now, key);
}

}  // namespace
}  // namespace brelvank::platform
