// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// When a window may present next, by the steady clock: once a display
// refresh at the most, for every window that shows the screen.

#include <chrono>
#include <cstdint>

#include "platform/linux/window_geometry.h"

namespace brelvank::platform {

inline std::int64_t steady_clock_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

class PresentTimer {
 public:
  void set_refresh_ns(std::int64_t refresh_ns) { schedule_.set_refresh_ns(refresh_ns); }
  std::int64_t refresh_ns() const { return schedule_.refresh_ns(); }
  // When the display's refresh lets the next present happen (steady clock).
  std::int64_t next_present_ns() const { return last_present_ns_ + schedule_.refresh_ns(); }
  // The next present may happen at once.
  void restart() { schedule_.restart(); }
  // Whether a present may happen now; when it may, it counts as made.
  bool take_now() {
    const std::int64_t now = steady_clock_ns();
    if (!schedule_.take(now)) return false;
    last_present_ns_ = now;
    return true;
  }

 private:
  PresentSchedule schedule_;
  std::int64_t last_present_ns_ = 0;
};

}  // namespace brelvank::platform
