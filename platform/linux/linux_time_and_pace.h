// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Local time of day, and the pace that runs the program at 10,000 ticks a
// second of real time, doing the platform's own work in the slack.

#include <cstdint>
#include <ctime>
#include <functional>

#include "platform/time_and_pace.h"

namespace brelvank::platform {

class LinuxTimeOfDay final : public TimeOfDay {
 public:
  // Run before each reading: the pace's wait for the current tick's time.
  void set_before_reading(std::function<void()> wait) { before_reading_ = std::move(wait); }
  std::uint32_t hundredths_since_midnight() override;

 private:
  std::function<void()> before_reading_;
};

class LinuxPace final : public Pace {
 public:
  // A slice of 20 ticks is 2 ms: the longest the program sleeps at once, and
  // so the finest grain of its timing.
  static constexpr std::uint64_t ticks_per_slice = 20;
  static constexpr std::int64_t ns_per_tick = 1'000'000'000 / static_cast<std::int64_t>(ticks_per_second);
  // Behind real time by more than this, the pace forgets the rest.
  static constexpr std::int64_t catch_up_limit_ns = 20'000'000;

  // The monotonic clock in nanoseconds, and a sleep of so many nanoseconds.
  using Clock = std::function<std::int64_t()>;
  using Sleep = std::function<void(std::int64_t)>;

  // The real clock and sleep.
  LinuxPace();
  LinuxPace(Clock clock, Sleep sleep);

  // Work done once per slice: events, presenting, signals.
  void set_slack_work(std::function<void()> work) { slack_work_ = std::move(work); }

  // Sleeps until the real time of the current tick when the program is
  // ahead of it. Within a slice the ticks run at once and the sleep comes at
  // its end; a clock reading waits here first, so that it sees the time of
  // its own tick and not of its slice's start.
  void wait_for_tick_time();

 protected:
  void on_slice() override;

 private:
  Clock clock_;
  Sleep sleep_;
  // Real time of tick 0, taken at the first tick: the time the platform
  // spent starting up before it is never owed.
  std::int64_t origin_ns_ = 0;
  bool started_ = false;
  std::function<void()> slack_work_;
  bool in_slice_ = false;
};

}  // namespace brelvank::platform
