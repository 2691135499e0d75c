// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Time of day, and the fixed pace that keeps counted loops in step with real time.

#include <cstdint>

namespace brelvank::platform {

class TimeOfDay {
 public:
  virtual ~TimeOfDay() = default;
  // Local time as whole hundredths of a second since midnight, 0..8639999.
  virtual std::uint32_t hundredths_since_midnight() = 0;
};

// Every poll point and every keyboard status request is one tick. The common
// path is one increment and one compare; the platform's own work (events,
// presenting, sleeping to stay in step) happens in on_slice().
class Pace {
 public:
  static constexpr std::uint64_t ticks_per_second = 10000;

  virtual ~Pace() = default;

  void tick() {
    if (++ticks_ >= slice_end_) on_slice();
  }
  std::uint64_t ticks() const { return ticks_; }

 protected:
  // Called when ticks() reaches slice_end_; must move slice_end_ forward.
  virtual void on_slice() = 0;

  std::uint64_t ticks_ = 0;
  std::uint64_t slice_end_ = 1;
};

}  // namespace brelvank::platform
