// SPDX-License-Identifier: GPL-2.0-or-later
// The real pace against a clock and a wait the test drives: how far it runs
// ahead of real time and how it catches up; that it shows the picture at the
// show's own moments, never a light's black apart from the next light; that
// a reading of the time of day is its tick's time however late it runs; and
// that a key arriving while the pace is ahead takes effect soon enough, with
// the running wait left as long as it was.
#include <gtest/gtest.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/linux/linux_time_and_pace.h"
#include "platform/memory/memory_platform.h"
#include "platform/pc_scan_codes.h"
#include "services/number_model.h"
#include "show/program.h"
#include "show/show_ticks.h"

namespace brelvank::platform {
namespace {

constexpr std::int64_t ms = 1'000'000;
constexpr std::int64_t us = 1'000;
constexpr std::int64_t tick_ns = LinuxPace::ns_per_tick;
constexpr std::int64_t lead_ns = static_cast<std::int64_t>(LinuxPace::most_ticks_ahead) * tick_ns;

// Real time as the test makes it: it moves only when the pace waits (and
// when the test says the program ran late). A source can end a wait early.
struct FakeTime {
  std::int64_t now = 123 * ms;
  std::int64_t wall_at_zero = 1'700'000'000LL * 1'000'000'000;  // the real-time clock at now 0
  std::int64_t late_by = 0;                                     // each wait ends this much after its time
  std::optional<std::int64_t> source_at;                        // a source has something then
  struct Wait {
    std::int64_t called_at, until;
  };
  std::vector<Wait> waits;

  LinuxPace make_pace() {
    return LinuxPace([this] { return now; }, [this](std::int64_t until) { return wait(until); },
                     [this] { return wall_at_zero + now; });
  }
  bool wait(std::int64_t until) {
    waits.push_back({now, until});
    if (source_at && *source_at <= until + late_by) {
      now = std::max(now, *source_at);
      source_at.reset();
      return true;
    }
    now = std::max(now, until + late_by);
    return false;
  }
};

TEST(LinuxPace, RunsAheadByTheLeadAtMostCatchesUpAndForgets) {
  struct Case {
    const char* name;
    std::int64_t before_first_tick_ns;  // real time between the pace's making and its first tick
    std::int64_t tick_cost_ns;          // real time the program spends on one tick
    std::uint64_t stall_after_tick;     // 0: no stall
    std::int64_t stall_ns;
    std::int64_t forgotten_ns;  // of the stall, what the pace never makes up
  };
  const Case cases[] = {
      // Start-up before the program's first tick is never owed.
      {"5 s before the first tick", 5000 * ms, 0, 0, 0, 0},
      // A stall right after a wait, when the program is a lead ahead: it
      // falls behind by the stall less the lead.
      {"behind by 5 ms: caught up in full", 0, 0, 961, 29 * ms, 0},
      {"behind by 50 ms: 20 ms caught up, the rest forgotten", 0, 0, 961, 74 * ms, 30 * ms},
      // The program's own time counts: it waits only for what is left.
      {"25 us a tick", 0, 25 * us, 0, 0, 0},
  };
  constexpr std::uint64_t ticks = 10000;
  for (const Case& c : cases) {
    FakeTime time;
    LinuxPace pace = time.make_pace();
    int slack_runs = 0;
    pace.set_slack_work([&] { ++slack_runs; });
    time.now += c.before_first_tick_ns;
    std::int64_t first_tick_at = 0;
    for (std::uint64_t i = 1; i <= ticks; ++i) {
      time.now += c.tick_cost_ns;
      if (i == 1) first_tick_at = time.now;
      pace.tick();
      if (i == c.stall_after_tick) time.now += c.stall_ns;
    }
    // Where the program stands against real time at the end: ahead by the
    // lead at most, never behind.
    EXPECT_LE(pace.lead_ns(), lead_ns) << c.name;
    EXPECT_GE(pace.lead_ns(), -tick_ns) << c.name;
    // A second of ticks took a second of real time, less the lead it ends
    // with and what a long stall made it forget, and with the wait that
    // puts tick 0 on a hundredth of the time of day.
    const std::int64_t into_hundredth = (time.wall_at_zero + first_tick_at - tick_ns) % (10 * ms);
    const std::int64_t to_hundredth = into_hundredth == 0 ? 0 : 10 * ms - into_hundredth;
    const std::int64_t took = time.now - first_tick_at;
    EXPECT_EQ(took,
              static_cast<std::int64_t>(ticks - 1) * tick_ns + to_hundredth - pace.lead_ns() + c.forgotten_ns)
        << c.name;
    // Never a wait longer than the lead: a key is never left longer.
    for (const FakeTime::Wait& w : time.waits) EXPECT_LE(w.until - w.called_at, lead_ns) << c.name;
    // Long slices: about one wait per lead's worth of ticks, not one per few.
    EXPECT_LE(time.waits.size(), ticks / LinuxPace::most_ticks_ahead + 3) << c.name;
    EXPECT_EQ(static_cast<std::size_t>(slack_runs), time.waits.size()) << c.name;
  }
}

TEST(LinuxTimeOfDay, AReadingIsItsTicksTimeHoweverLateItRuns) {
  // The calibration's two readings, 1003 ticks apart, with the program
  // running late (or the machine stalling) before each.
  struct Case {
    const char* name;
    std::int64_t late_before_first, late_before_second;
    std::int64_t apart_ns;  // between the two readings' times
  };
  const Case cases[] = {
      {"on time", 0, 0, 1003 * tick_ns},
      {"the second 19 ms late", 0, 19 * ms, 1003 * tick_ns},
      {"the first 15 ms late, the second 3 ms", 15 * ms, 3 * ms, 1003 * tick_ns},
      // Beyond the catch-up rule the pace forgets time, and the readings show
      // it: stalled for 100 ms in a slice that began a lead ahead, the
      // program is 100 ms less the lead behind, and makes up 20 ms of it.
      {"a stall of 100 ms between them", 0, 0, 1003 * tick_ns + 100 * ms - lead_ns - 20 * ms},
  };
  for (const Case& c : cases) {
    FakeTime time;
    LinuxPace pace = time.make_pace();
    LinuxTimeOfDay time_of_day(pace);
    const auto run_to = [&](std::uint64_t tick) {
      while (pace.ticks() < tick) pace.tick();
    };
    run_to(57);
    time.now += c.late_before_first;
    const std::int64_t first = pace.tick_wall_ns();
    const std::uint32_t first_hundredths = time_of_day.hundredths_since_midnight();
    if (c.apart_ns != 1003 * tick_ns) time.now += 100 * ms;
    run_to(57 + 1003);
    time.now += c.late_before_second;
    const std::int64_t second = pace.tick_wall_ns();
    EXPECT_EQ(second - first, c.apart_ns) << c.name;
    // Tick 0, a tick before the first (which came at 123 ms), put on the next
    // whole hundredth of the time of day: 130 ms.
    EXPECT_EQ(first, time.wall_at_zero + 130 * ms + 57 * tick_ns) << c.name << ": the tick's own time";
    // The hundredths follow the tick's time, not the moment of reading.
    const std::int64_t hundredths_apart =
        static_cast<std::int64_t>(time_of_day.hundredths_since_midnight()) - first_hundredths;
    EXPECT_EQ(hundredths_apart, (second / (10 * ms)) - (first / (10 * ms))) << c.name;
  }
}

TEST(LinuxTimeOfDay, TheCalibrationsReadingsDifferByTheSameHundredthsWheneverItStarts) {
  // The calibration reads the clock at ticks 3 and 1006; wherever within a
  // hundredth of the time of day the program happens to start, and however
  // late the readings run, they differ by 10 hundredths, never 11.
  for (std::int64_t phase = 0; phase < 10 * ms; phase += 370 * us) {
    FakeTime time;
    time.wall_at_zero += phase;
    LinuxPace pace = time.make_pace();
    LinuxTimeOfDay time_of_day(pace);
    while (pace.ticks() < 3) pace.tick();
    time.now += 7 * ms;
    const std::uint32_t first = time_of_day.hundredths_since_midnight();
    while (pace.ticks() < 1006) pace.tick();
    time.now += 13 * ms;
    EXPECT_EQ(time_of_day.hundredths_since_midnight() - first, 10u)
        << "started " << phase << " ns into a hundredth";
  }
}

TEST(LinuxTimeOfDay, TheReadingsRunThroughMidnight) {
  FakeTime time;
  // Local 23:59:59.95 at the first reading, whatever the time zone.
  const time_t today = ::time(nullptr);
  tm local{};
  localtime_r(&today, &local);
  local.tm_hour = 23;
  local.tm_min = 59;
  local.tm_sec = 59;
  local.tm_isdst = -1;
  const std::int64_t before_midnight = static_cast<std::int64_t>(mktime(&local)) * 1'000'000'000 + 950 * ms;
  time.wall_at_zero = before_midnight - time.now;
  LinuxPace pace = time.make_pace();
  LinuxTimeOfDay time_of_day(pace);
  pace.tick();
  const std::uint32_t first = time_of_day.hundredths_since_midnight();
  time.now += 40 * ms;  // late, which changes nothing
  for (int i = 0; i < 1003; ++i) pace.tick();
  EXPECT_EQ(first, 8639995u);
  EXPECT_EQ(time_of_day.hundredths_since_midnight(), 5u) << "0.0503 s after midnight";
}

// The entries of the running light that are not black.
using Lit = std::array<bool, std::size(show_ticks::flash_order)>;

// Changes to the picture at chosen ticks: each pair is a light going black
// and the next one lighting some ticks later; the show refuses, as the
// window does, to present again within the display's refresh. Which tick is
// shown is the show schedule's (tested on its own); the pace's part is to
// present at that tick's moment of real time, never twice within a refresh.
TEST(LinuxPace, ShowsComeAtTheirTicksMomentsNeverTwicePerRefresh) {
  constexpr std::int64_t refresh_ns = 16'666'667;
  struct Case {
    const char* name;
    std::uint64_t gap;   // ticks from the black to the next light
    std::uint64_t hold;  // ticks from a light to the next black
    std::int64_t late_by;
  };
  const Case cases[] = {
      {"the show's 2 ticks, holds of 0.1 s", 2, 977, 0},
      {"19 ticks apart", 19, 977, 0},
      {"holds shorter than a refresh", 2, 40, 0},
      {"holds around a refresh", 5, 163, 0},
      {"holds of a few refreshes, waits late", 12, 500, 300 * us},
      {"1 tick apart, 3 ms holds", 1, 30, 50 * us},
  };
  for (const Case& c : cases) {
    FakeTime time;
    time.late_by = c.late_by;
    LinuxPace pace = time.make_pace();
    pace.set_show_interval_ns(refresh_ns);
    std::int64_t last_present = -refresh_ns;
    std::vector<std::uint64_t> shown_at;
    std::vector<std::int64_t> presented_at;
    pace.set_show([&] {
      if (time.now < last_present + refresh_ns)
        return LinuxPace::ShowResult{.not_before_ns = last_present + refresh_ns};
      last_present = time.now;
      shown_at.push_back(pace.ticks());
      presented_at.push_back(time.now);
      return LinuxPace::ShowResult{.presented = true};
    });
    std::uint64_t next_black = 100;
    std::uint64_t next_light = 0;
    std::size_t pairs = 0;
    while (pace.ticks() < 30000) {
      pace.tick();
      if (pace.ticks() == next_black) {
        pace.picture_changed();
        next_light = next_black + c.gap;
        ++pairs;
      } else if (pace.ticks() == next_light) {
        pace.picture_changed();
        next_black = pace.ticks() + c.hold;
      }
    }
    ASSERT_GT(shown_at.size(), 10u) << c.name;
    for (std::size_t i = 1; i < presented_at.size(); ++i) {
      EXPECT_GE(presented_at[i] - presented_at[i - 1], refresh_ns) << c.name;
      // At the moment its tick is due: as far apart as the ticks shown, to
      // within the waits' lateness.
      const std::int64_t apart = presented_at[i] - presented_at[i - 1];
      const auto ticks_apart = static_cast<std::int64_t>(shown_at[i] - shown_at[i - 1]) * tick_ns;
      EXPECT_LE(std::abs(apart - ticks_apart), c.late_by) << c.name << " at " << shown_at[i];
    }
    // Every pair is seen when its light lasts long enough to be.
    if (c.hold * tick_ns > 2 * refresh_ns) {
      EXPECT_GE(shown_at.size(), pairs - 1) << c.name;
    }
  }
}

TEST(LinuxPace, AChainOfChangesIsShownAtTheEndsOfSlicesNeverTwicePerRefresh) {
  // Changes every 3 ticks without a pause (the speed brought down by F2
  // again and again): shown all the same, at the end of every other slice
  // (where the pace wakes anyway), never more than once per refresh.
  constexpr std::int64_t refresh_ns = 16'666'667;
  FakeTime time;
  LinuxPace pace = time.make_pace();
  pace.set_show_interval_ns(refresh_ns);
  std::vector<std::int64_t> presented_at;
  pace.set_show([&] {
    presented_at.push_back(time.now);
    return LinuxPace::ShowResult{.presented = true};
  });
  const std::int64_t start = time.now;
  while (pace.ticks() < 20000) {
    pace.tick();
    if (pace.ticks() % 3 == 0) pace.picture_changed();
  }
  const double seconds = static_cast<double>(time.now - start) * 1e-9;
  ASSERT_GT(presented_at.size(), 2u);
  for (std::size_t i = 1; i < presented_at.size(); ++i) {
    EXPECT_GE(presented_at[i] - presented_at[i - 1], refresh_ns);
    EXPECT_LE(presented_at[i] - presented_at[i - 1], 2 * lead_ns);
  }
  EXPECT_GE(static_cast<double>(presented_at.size()), seconds * 19);
  // No wake-up of its own for a show: one wait per slice.
  EXPECT_LE(static_cast<double>(time.waits.size()), seconds * 1e9 / static_cast<double>(lead_ns) + 3);
}

// The whole program on the real pace, with the in-memory parts and the
// test's time: what it shows, when, and what a key does.
class PacedShow {
 public:
  PacedShow() {
    // The running light's entries black before it starts.
    std::string list;
    for (const std::uint8_t entry : show_ticks::flash_order) list += std::to_string(entry) + ",0\r\n";
    files.add_file("brelvank.qpl", list);
    files.add_file("brelvank.bin", std::string("\xFD\x00\xA0\x00\x00\x00\x00", 7));
    graphics.observe_palette_writes([this](std::uint8_t index, PaletteRegister colour) {
      // The window tells the pace of a change to what it shows.
      if (shown_palette_[index] != colour) pace.picture_changed();
      shown_palette_[index] = colour;
      if (index == 0 && colour != PaletteRegister{} && !fade_started_at) fade_started_at = pace.ticks();
    });
    pace.set_show([this] {
      Show show{time.now, pace.ticks(), {}};
      for (std::size_t i = 0; i < show.lit.size(); ++i)
        show.lit[i] = graphics.palette_register(show_ticks::flash_order[i]) != PaletteRegister{};
      shows.push_back(show);
      return LinuxPace::ShowResult{.presented = true};
    });
    pace.set_slack_work([this] {
      if (!origin) origin = time.now + pace.lead_ns() - static_cast<std::int64_t>(pace.ticks()) * tick_ns;
      if (key && time.now >= key->at && !key->delivered) {
        key->delivered = true;
        key_delivered_at_tick = pace.ticks();
        if (key->with_alt) keyboard.deliver(scan::alt);
        keyboard.deliver(key->code);
        keyboard.deliver(scan::break_of(key->code));
        if (key->with_alt) keyboard.deliver(scan::break_of(scan::alt));
      }
      // As the real platform does: a key the program will read frees the pace.
      if (keyboard.key_for_the_program()) pace.key_waiting();
      if (time.now >= end_at && !ended) {
        ended = true;
        keyboard.deliver(scan::escape);
      }
    });
  }

  struct Show {
    std::int64_t at;
    std::uint64_t tick;
    Lit lit;
  };
  struct Key {
    std::int64_t at;
    std::uint8_t code;
    bool with_alt = false;
    bool delivered = false;
  };

  // A key arriving at real time at_ns (the test's clock).
  void key_at(std::int64_t at_ns, std::uint8_t code, bool with_alt = false) {
    key = Key{.at = at_ns, .code = code, .with_alt = with_alt};
    time.source_at = at_ns;
  }
  int run() { return program.run(); }
  // Show time (since the pace's origin) of a tick, and of a real time.
  std::int64_t tick_time(std::uint64_t tick) const { return static_cast<std::int64_t>(tick) * tick_ns; }
  std::int64_t show_time(std::int64_t real_ns) const { return real_ns - *origin; }

  FakeTime time;
  LinuxPace pace = time.make_pace();
  Keyboard keyboard{pace};
  LinuxTimeOfDay time_of_day{pace};
  MemoryGraphicsSurface graphics;
  MemoryTextConsole console;
  MemoryStandardInput input;
  MemoryFileSystem files;
  MemoryProcess process;
  Platform parts{graphics, console, keyboard, input, time_of_day, pace, files, process};
  Program program{parts};

  std::vector<Show> shows;
  std::optional<std::int64_t> origin;
  std::optional<Key> key;
  std::optional<std::uint64_t> key_delivered_at_tick;
  std::optional<std::uint64_t> fade_started_at;
  std::int64_t end_at = 40'000 * ms;
  bool ended = false;

 private:
  std::array<PaletteRegister, palette_entries> shown_palette_{};
};

int lit_count(const Lit& lit) { return static_cast<int>(std::count(lit.begin(), lit.end(), true)); }

// Light to light on the screen: the show times of the shows where the lit
// entry changes to another lit one.
std::vector<std::int64_t> holds_seen(const std::vector<PacedShow::Show>& shows) {
  std::vector<std::int64_t> holds;
  for (std::size_t i = 1; i < shows.size(); ++i) {
    if (lit_count(shows[i - 1].lit) != 1 || lit_count(shows[i].lit) != 1) continue;
    if (shows[i - 1].lit == shows[i].lit) continue;
    // The show before the last light's is where this light came on.
    holds.push_back(shows[i].at - shows[i - 1].at);
  }
  return holds;
}

TEST(LinuxPaceShow, LightsAreShownTogetherAtTheShowsOwnMoments) {
  for (const std::int64_t late_by : {std::int64_t{0}, 150 * us, 700 * us}) {
    PacedShow show;
    show.time.late_by = late_by;
    show.end_at = 30'000 * ms;
    ASSERT_EQ(show.run(), 0);
    const Single speed = show.program.show_state().speed_factor;
    const auto passes =
        static_cast<std::int64_t>(std::floor(static_cast<double>(store_single(multiply(100.0f, speed))))) + 1;
    const std::int64_t designed = (static_cast<std::int64_t>(show_ticks::per_wait_pass) * passes +
                                   static_cast<std::int64_t>(show_ticks::around_hold) +
                                   static_cast<std::int64_t>(show_ticks::between_entries)) *
                                  tick_ns;
    // Between the first and the ninth light of a cycle the screen always
    // shows one light: never the black of one without the next.
    int light_changes = 0;
    for (std::size_t i = 1; i < show.shows.size(); ++i) {
      const Lit& before = show.shows[i - 1].lit;
      const Lit& now = show.shows[i].lit;
      EXPECT_LE(lit_count(now), 1) << "late by " << late_by;
      if (lit_count(before) == 1 && lit_count(now) == 1 && before != now) ++light_changes;
      EXPECT_FALSE(lit_count(before) == 1 && !before.back() && lit_count(now) == 0)
          << "a dark show between two lights at tick " << show.shows[i].tick << ", late by " << late_by;
    }
    EXPECT_GE(light_changes, 40) << "late by " << late_by;
    // Each hold as long as designed, to the tick when the waits are on time,
    // and within the waits' lateness otherwise.
    const std::vector<std::int64_t> holds = holds_seen(show.shows);
    ASSERT_GE(holds.size(), 40u);
    for (const std::int64_t hold : holds)
      EXPECT_NEAR(static_cast<double>(hold), static_cast<double>(designed),
                  static_cast<double>(late_by) + 1.0)
          << "late by " << late_by;
  }
}

TEST(LinuxPaceShow, AKeyWhileThePaceIsAheadEndsTheShowWithin25msAndNothingWaitsAfterIt) {
  // Keys arriving all over a cycle: in pauses, in holds, between slices.
  for (std::int64_t at = 3'500 * ms; at < 9'000 * ms; at += 27'300 * us) {
    PacedShow show;
    show.key_at(at, scan::a);
    ASSERT_EQ(show.run(), 0);
    ASSERT_TRUE(show.fade_started_at.has_value()) << at;
    const std::int64_t effect = show.tick_time(*show.fade_started_at) - show.show_time(at);
    EXPECT_GE(effect, 0) << "never before the key arrived, at " << at;
    EXPECT_LE(effect, 25 * ms) << "the key at " << at;
    // From the key on, the fade and the end run without waiting: real time
    // stands still for them.
    for (const FakeTime::Wait& w : show.time.waits) {
      if (w.called_at >= at) {
        EXPECT_LE(w.until, w.called_at) << "a wait after the key, at " << at;
      }
    }
  }
}

TEST(LinuxPaceShow, ASpeedKeyWhileThePaceIsAheadLeavesTheRunningWaitAsLongAsItWas) {
  PacedShow plain;
  plain.end_at = 12'000 * ms;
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
  // F2 arriving in the middle of holds, at several points of the lead.
  for (const std::size_t light : {lights[1], lights[2], lights[5]}) {
    for (const std::int64_t into : {5 * ms, 41 * ms, 63'700 * us, 90 * ms, 96'900 * us}) {
      PacedShow show;
      show.end_at = 12'000 * ms;
      const std::int64_t at = plain.shows[light].at + into;
      show.key_at(at, scan::f2);
      ASSERT_EQ(show.run(), 0);
      ASSERT_TRUE(show.key_delivered_at_tick.has_value());
      // The key is taken at once, within the lead.
      EXPECT_LE(show.tick_time(*show.key_delivered_at_tick) - show.show_time(at), 25 * ms);
      // The shows up to the key are where they were without it, and so is
      // the end of the hold it came in, but for the three poll points of the
      // key's handler when they fall within that hold: the pace never jumps
      // to meet the key.
      constexpr std::int64_t handler_ns = 3 * tick_ns;
      std::size_t first_after = 0;
      while (first_after < show.shows.size() && show.shows[first_after].tick <= *show.key_delivered_at_tick) {
        EXPECT_EQ(show.shows[first_after].at, plain.shows[first_after].at)
            << "F2 " << into << " into show " << light;
        ++first_after;
      }
      ASSERT_LT(first_after + 3, show.shows.size());
      const std::int64_t moved = show.shows[first_after].at - plain.shows[first_after].at;
      EXPECT_TRUE(moved == 0 || moved == handler_ns) << moved << ", F2 " << into << " into show " << light;
      // The first hold that starts after the handler ran is the faster one.
      const std::size_t faster = moved == 0 ? first_after : first_after - 1;
      const std::int64_t faster_hold = show.shows[faster + 2].at - show.shows[faster + 1].at;
      const std::int64_t plain_hold = plain.shows[faster + 2].at - plain.shows[faster + 1].at;
      EXPECT_LT(faster_hold, plain_hold * 3 / 4) << into << " into show " << light;
    }
  }
}

TEST(LinuxPaceShow, AKeyTheReadsPassOverLeavesThePaceAsItWas) {
  // Alt+Enter (the window's fullscreen) goes on to the keyboard, and its key
  // word is one the program's reads pass over: the show goes on as if it had
  // never come, every wait as long, never running free.
  PacedShow plain;
  plain.end_at = 9'000 * ms;
  ASSERT_EQ(plain.run(), 0);
  for (const std::int64_t at : {3'700 * ms, 4'123'400 * us, 5'010 * ms, 6'555'500 * us}) {
    PacedShow show;
    show.end_at = 9'000 * ms;
    show.key_at(at, scan::enter, true);
    ASSERT_EQ(show.run(), 0);
    ASSERT_TRUE(show.key_delivered_at_tick.has_value()) << at;
    EXPECT_EQ(show.fade_started_at, plain.fade_started_at) << "the show ends only at its end, key at " << at;
    // Every show up to the end where it was, at the same moment.
    ASSERT_EQ(show.shows.size(), plain.shows.size()) << at;
    for (std::size_t i = 0; i + 1 < show.shows.size(); ++i) {
      EXPECT_EQ(show.shows[i].at, plain.shows[i].at) << "show " << i << ", key at " << at;
    }
    // No burst of ticks without waiting: after the key, before the end,
    // every wait but the ones a source ended waits for real time to come.
    for (const FakeTime::Wait& w : show.time.waits) {
      if (w.called_at > at && w.called_at < show.end_at - 30 * ms) {
        EXPECT_LE(w.until - w.called_at, lead_ns) << at;
      }
    }
    // One wait more at most: the one the key ended early.
    EXPECT_GE(show.time.waits.size(), plain.time.waits.size()) << at;
    EXPECT_LE(show.time.waits.size(), plain.time.waits.size() + 1) << at;
  }
}

}  // namespace
}  // namespace brelvank::platform
