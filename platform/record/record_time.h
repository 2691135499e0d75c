// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Virtual time: the pace counts ticks and never sleeps, and the time of day
// follows the tick count from a fixed start, so every recording of the same
// files and keys is the same.

#include <cstdint>
#include <functional>
#include <map>

#include "platform/time_and_pace.h"

namespace brelvank::platform {

class RecordPace final : public Pace {
 public:
  // Scheduled work and the slice work run at least this often.
  static constexpr std::uint64_t ticks_per_slice = 1000;

  RecordPace() { slice_end_ = ticks_per_slice; }

  // Runs action when the pace reaches the tick (1 is the first tick).
  void at_tick(std::uint64_t tick, std::function<void()> action);
  // Runs once every slice and after every scheduled action.
  void every_slice(std::function<void()> work) { slice_work_ = std::move(work); }
  // Makes the next tick a slice, for work noticed between two ticks.
  void slice_soon() { slice_end_ = ticks_ + 1; }

 protected:
  void on_slice() override;

 private:
  void plan_next_slice();

  std::multimap<std::uint64_t, std::function<void()>> scheduled_;
  std::function<void()> slice_work_;
};

// The clock of a recording: a fixed time of day at tick 0, advancing in
// hundredths with the ticks.
class RecordTimeOfDay final : public TimeOfDay {
 public:
  // 08:00:00.00. The calibration's two readings then lie 10 hundredths apart
  // and, at the clock's single-precision resolution of 1/512 s before 09:06,
  // measure 0.099609375 s: speed_factor 3.3129, what a real run in the
  // window measures at most times of the morning, the nearest any time of
  // day comes to the 0.1 s the pace is made for (a daytime run measures
  // 0.1016 or 0.0977 s, 3.249 or 3.379), and a fade step of 7 that ends on
  // grey 63.
  static constexpr std::uint32_t start_hundredths = 2880000;
  static constexpr std::uint32_t hundredths_per_day = 8640000;

  explicit RecordTimeOfDay(const Pace& pace) : pace_(pace) {}
  std::uint32_t hundredths_since_midnight() override {
    const std::uint64_t hundredths = start_hundredths + pace_.ticks() / (Pace::ticks_per_second / 100);
    return static_cast<std::uint32_t>(hundredths % hundredths_per_day);
  }

 private:
  const Pace& pace_;
};

}  // namespace brelvank::platform
