#pragma once
// The browser's clock of day, and the pace run in slices with the browser's
// event loop between them, so that the page never blocks.

#include <cstdint>
#include <functional>

#include "platform/time_and_pace.h"

namespace brelvank::platform {

class WebTimeOfDay final : public TimeOfDay {
 public:
  std::uint32_t hundredths_since_midnight() override;
};

class WebPace final : public Pace {
 public:
  // A slice of 50 ticks is 5 ms: about what a browser's timer can still
  // resolve, and short enough that a key is taken within a slice.
  static constexpr std::uint64_t ticks_per_slice = 50;
  // Behind real time by more than this (a busy machine, a hidden tab whose
  // timers the browser slows down), the pace forgets the rest.
  static constexpr double catch_up_limit_ms = 20.0;

  WebPace();
  // Work done once per slice: keys, presenting.
  void set_slack_work(std::function<void()> work) { slack_work_ = std::move(work); }

 protected:
  void on_slice() override;

 private:
  double origin_ms_;  // real time of tick 0
  std::function<void()> slack_work_;
};

}  // namespace brelvank::platform
