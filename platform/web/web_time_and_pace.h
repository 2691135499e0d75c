// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The browser's clock of day, and the pace run in slices with the browser's
// event loop between them, so that the page never blocks.

#include <cstdint>
#include <functional>

#include "platform/time_and_pace.h"

namespace brelvank::platform {

// Every wake-up of a page's timer costs its main thread far more than a
// slice of the program's own work, so the pace wakes only when it must: at
// the end of a long slice, at the tick a change to the picture is due to be
// seen, for a key, and at the next animation frame while a change waits for it.
class WebPace final : public Pace {
 public:
  // A slice is 100 ms at most, 1000 ticks.
  static constexpr std::uint64_t ticks_per_slice = 1000;
  // After an early wake-up, and while a change waits for an animation frame,
  // the program sleeps again after 4 ms.
  static constexpr std::uint64_t ticks_per_short_slice = 40;
  // Behind real time by more than this (a busy machine, a hidden tab whose
  // timers the browser slows down), the pace forgets the rest.
  static constexpr double catch_up_limit_ms = 20.0;

  WebPace();
  // Work done after each sleep, in step with real time: keys, presenting.
  void set_slack_work(std::function<void()> work) { slack_work_ = std::move(work); }
  // Whether something waits to be shown at the next animation frame.
  void set_frame_wanted(std::function<bool()> wanted) { frame_wanted_ = std::move(wanted); }

  // Something has changed that should be seen when the current tick is due:
  // the slice ends within 2 ms, so that the changes of one moment (a light
  // going out and the next one lighting) are shown together.
  static constexpr std::uint64_t ticks_to_show_a_change = 20;
  void end_slice_soon() {
    if (slice_end_ > ticks_ + ticks_to_show_a_change) slice_end_ = ticks_ + ticks_to_show_a_change;
  }
  // How far the current tick lies ahead of real time, in milliseconds (0 when behind).
  double ahead_ms() const;

 protected:
  void on_slice() override;

 private:
  double due_ms() const;

  double origin_ms_;  // real time of tick 0
  std::function<void()> slack_work_;
  std::function<bool()> frame_wanted_;
  bool waiting_for_frame_ = false;
};

// Local time from the browser's clock, read as of the moment the current
// tick is due: the program runs a slice ahead of real time and then sleeps,
// so a clock read early in a slice would otherwise lag the ticks by up to
// the slice, and the calibration would measure it.
class WebTimeOfDay final : public TimeOfDay {
 public:
  explicit WebTimeOfDay(const WebPace& pace) : pace_(pace) {}
  std::uint32_t hundredths_since_midnight() override;

 private:
  const WebPace& pace_;
};

}  // namespace brelvank::platform
