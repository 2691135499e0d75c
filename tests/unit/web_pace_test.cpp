// SPDX-License-Identifier: GPL-2.0-or-later
// The page's pace against a clock and a sleep the test drives: the picture
// shown at the show's own moments and never a light's black apart from the
// next, however late the page's timers and frames come, never more than the
// lead ahead of real time; a reading of the time of day its tick's time
// however late it runs; and, with the whole program on it, a key arriving
// while the pace is ahead taking effect soon enough, with the running wait
// left as long as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/memory/memory_platform.h"
#include "platform/pc_scan_codes.h"
#include "platform/web/web_time_and_pace.h"
#include "services/number_model.h"
#include "show/program.h"
#include "show/show_ticks.h"

namespace brelvank::platform {
namespace {

constexpr double tick_ms = 0.1;
constexpr double lead_ms = static_cast<double>(WebPace::most_ticks_ahead) * tick_ms;

// Time as the test makes it: it moves only while the pace sleeps (and when
// the test says the program ran late). A key can end a sleep early.
struct PageTime {
  double now = 5000.25;
  double wall_at_zero = 43'200'000.0;  // noon, in milliseconds since midnight
  double late_by = 0;
  std::optional<double> key_at;
  struct Sleep {
    double called_at, ms;
  };
  std::vector<Sleep> sleeps;

  WebPace make_pace() {
    return WebPace([this] { return now; }, [this](double ms) { return sleep(ms); },
                   [this] { return wall_at_zero + now; });
  }
  bool sleep(double ms) {
    sleeps.push_back({now, ms});
    if (key_at && *key_at <= now + ms) {
      now = std::max(now, *key_at);
      key_at.reset();
      return true;
    }
    now += ms + late_by;
    return false;
  }
  // How far the pace's current tick lies ahead of real time.
  double lead(const WebPace& pace) const { return pace.tick_ms_since_midnight() - wall_at_zero - now; }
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
  };
  const Case cases[] = {
      {"the show's 2 ticks", {2}, 977, 0, 0},
      {"19 ticks, late timers", {19}, 977, 3.5, 0},
      {"three changes 15 ticks apart", {15, 15}, 500, 0, 0},
      {"holds shorter than a frame, frames late", {2}, 60, 0, 3},
      {"a frame missed each time", {7, 12}, 300, 1.0, 1},
      // Holds a little longer than a slice, their shows just past its end.
      {"holds just past a slice", {2}, 236, 0, 0},
      {"holds just past the lead", {2}, 256, 0, 0},
  };
  for (const Case& c : cases) {
    PageTime time;
    time.late_by = c.late_by;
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
    double most_ahead = 0;
    while (pace.ticks() < 30000) {
      pace.tick();
      most_ahead = std::max(most_ahead, time.lead(pace));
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
    // A key is seen at the tick the program has reached: never more than
    // the lead after it arrived, shows reached past a slice's end included.
    EXPECT_LE(most_ahead, lead_ms + 1e-6) << c.name;
    for (std::size_t i = 1; i < presented_at.size(); ++i) {
      // As far apart as the ticks shown, to within the timers' lateness
      // (and the millisecond a page's timer may fire early).
      const double ticks_apart = static_cast<double>(shown_at[i] - shown_at[i - 1]) * 0.1;
      EXPECT_NEAR(presented_at[i] - presented_at[i - 1], ticks_apart, c.late_by + 1e-6)
          << c.name << " at " << shown_at[i];
    }
    if (c.frames_missed == 0 && c.hold > 200) {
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
  EXPECT_LE(seen_at, key + lead_ms) << "within the lead";
  // What the program does with the key (the fade, the end) needs no sleep.
  const std::size_t sleeps = time.sleeps.size();
  for (int i = 0; i < 900; ++i) pace.tick();
  EXPECT_EQ(time.sleeps.size(), sleeps);
  EXPECT_EQ(time.now, key);
}

// The entries of the running light that are not black.
using Lit = std::array<bool, std::size(show_ticks::flash_order)>;

int lit_count(const Lit& lit) { return static_cast<int>(std::count(lit.begin(), lit.end(), true)); }

// The whole program on the page's pace, with the in-memory parts and the
// test's time: what it shows, when, and what a key does. The page's
// platform takes its keys after each sleep, as this does.
class PacedShow {
 public:
  PacedShow() {
    // The running light's entries black before it starts.
    std::string list;
    for (const std::uint8_t entry : show_ticks::flash_order) list += std::to_string(entry) + ",0\r\n";
    files.add_file("brelvank.qpl", list);
    files.add_file("brelvank.bin", std::string("\xFD\x00\xA0\x00\x00\x00\x00", 7));
    graphics.observe_palette_writes([this](std::uint8_t index, PaletteRegister colour) {
      // The canvas tells the pace of a change to what it shows.
      if (shown_palette_[index] != colour) pace.picture_changed();
      shown_palette_[index] = colour;
      if (index == 0 && colour != PaletteRegister{} && !fade_started_at) fade_started_at = pace.ticks();
    });
    pace.set_show([this] {
      Show show{time.now, pace.ticks(), {}};
      for (std::size_t i = 0; i < show.lit.size(); ++i)
        show.lit[i] = graphics.palette_register(show_ticks::flash_order[i]) != PaletteRegister{};
      shows.push_back(show);
      return WebPace::Shown::presented;
    });
    pace.set_slack_work([this] {
      if (!origin) origin = time.lead(pace) + time.now - static_cast<double>(pace.ticks()) * tick_ms;
      if (key && time.now >= key->at && !key->delivered) {
        key->delivered = true;
        key_delivered_at_tick = pace.ticks();
        keyboard.deliver(key->code);
        keyboard.deliver(scan::break_of(key->code));
      }
      if (keyboard.key_for_the_program()) pace.key_waiting();
      if (time.now >= end_at && !ended) {
        ended = true;
        keyboard.deliver(scan::escape);
      }
    });
  }

  struct Show {
    double at;
    std::uint64_t tick;
    Lit lit;
  };
  struct Key {
    double at;
    std::uint8_t code;
    bool delivered = false;
  };

  // A key arriving at real time at_ms (the test's clock): the page's key
  // event ends the sleep then running.
  void key_at(double at_ms, std::uint8_t code) {
    key = Key{.at = at_ms, .code = code};
    time.key_at = at_ms;
  }
  int run() { return program.run(); }
  // Show time (since the pace's origin) of a tick, and of a real time.
  static double tick_time(std::uint64_t tick) { return static_cast<double>(tick) * tick_ms; }
  double show_time(double real_ms) const { return real_ms - *origin; }

  PageTime time;
  WebPace pace = time.make_pace();
  Keyboard keyboard{pace};
  WebTimeOfDay time_of_day{pace};
  MemoryGraphicsSurface graphics;
  MemoryTextConsole console;
  MemoryStandardInput input;
  MemoryFileSystem files;
  MemoryProcess process;
  Platform parts{graphics, console, keyboard, input, time_of_day, pace, files, process};
  Program program{parts};

  std::vector<Show> shows;
  std::optional<double> origin;
  std::optional<Key> key;
  std::optional<std::uint64_t> key_delivered_at_tick;
  std::optional<std::uint64_t> fade_started_at;
  double end_at = 45'000;
  bool ended = false;

 private:
  std::array<PaletteRegister, palette_entries> shown_palette_{};
};

TEST(WebPaceShow, AKeyWhileThePaceIsAheadEndsTheShowWithin25msAndNothingWaitsAfterIt) {
  // Keys arriving all over a cycle: in pauses, in holds, between slices,
  // during a sleep or as one ends.
  for (double at = 8'500; at < 14'000; at += 41.3) {
    PacedShow show;
    show.key_at(at, scan::a);
    ASSERT_EQ(show.run(), 0);
    ASSERT_TRUE(show.fade_started_at.has_value()) << at;
    const double effect = PacedShow::tick_time(*show.fade_started_at) - show.show_time(at);
    EXPECT_GE(effect, 0) << "never before the key arrived, at " << at;
    EXPECT_LE(effect, 25.0) << "the key at " << at;
    // From the key on, the fade and the end run without sleeping.
    for (const PageTime::Sleep& s : show.time.sleeps)
      EXPECT_LT(s.called_at, at) << "a sleep after the key at " << at;
  }
}

TEST(WebPaceShow, ASpeedKeyWhileThePaceIsAheadLeavesTheRunningWaitAsLongAsItWas) {
  PacedShow plain;
  plain.end_at = 17'000;
  ASSERT_EQ(plain.run(), 0);
  // Shows of a light that the next light follows: the middle of a cycle.
  std::vector<std::size_t> lights;
  for (std::size_t i = 0; i + 2 < plain.shows.size(); ++i) {
    const Lit& lit = plain.shows[i].lit;
    if (lit_count(lit) == 1 && lit_count(plain.shows[i + 1].lit) == 1 && lit != plain.shows[i + 1].lit &&
        lit_count(plain.shows[i + 2].lit) == 1) {
      lights.push_back(i);
    }
  }
  ASSERT_GE(lights.size(), 6u);
  // F2 arriving in the middle of holds, at several points of a slice.
  for (const std::size_t light : {lights[1], lights[2], lights[5]}) {
    for (const double into : {5.0, 19.3, 41.0, 63.7, 90.0, 96.9}) {
      PacedShow show;
      show.end_at = 17'000;
      const double at = plain.shows[light].at + into;
      show.key_at(at, scan::f2);
      ASSERT_EQ(show.run(), 0);
      ASSERT_TRUE(show.key_delivered_at_tick.has_value());
      // The key is taken at once, within the lead.
      const double taken = PacedShow::tick_time(*show.key_delivered_at_tick) - show.show_time(at);
      EXPECT_GE(taken, 0) << "F2 " << into << " into show " << light;
      EXPECT_LE(taken, 25.0) << "F2 " << into << " into show " << light;
      // The shows up to the key are where they were without it, and so is
      // the end of the hold it came in, but for the three poll points of the
      // key's handler when they fall within that hold: the pace never jumps
      // to meet the key.
      constexpr double handler_ms = 3 * tick_ms;
      std::size_t first_after = 0;
      while (first_after < show.shows.size() && show.shows[first_after].tick <= *show.key_delivered_at_tick) {
        EXPECT_DOUBLE_EQ(show.shows[first_after].at, plain.shows[first_after].at)
            << "F2 " << into << " into show " << light;
        ++first_after;
      }
      ASSERT_LT(first_after + 3, show.shows.size());
      const double moved = show.shows[first_after].at - plain.shows[first_after].at;
      EXPECT_TRUE(std::abs(moved) < 1e-6 || std::abs(moved - handler_ms) < 1e-6)
          << moved << ", F2 " << into << " into show " << light;
      // The first hold that starts after the handler ran is the faster one.
      const std::size_t faster = std::abs(moved) < 1e-6 ? first_after : first_after - 1;
      const double faster_hold = show.shows[faster + 2].at - show.shows[faster + 1].at;
      const double plain_hold = plain.shows[faster + 2].at - plain.shows[faster + 1].at;
      EXPECT_LT(faster_hold, plain_hold * 3 / 4) << into << " into show " << light;
    }
  }
}

}  // namespace
}  // namespace brelvank::platform
