// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// When the window's events are read, between the pace's waits, the same for
// every program over the Linux window.

#include <cstdint>

#include "platform/time_and_pace.h"

namespace brelvank::platform {

class WindowEventPump {
 public:
  // Whether events already read off the display connection wait in SDL's
  // queue. They show on no descriptor; only a call into SDL since the last
  // look (events fetched, a present, the window made) can have read them.
  template <class Window>
  bool events_waiting(const Window& window) {
    if (window.presents() != presents_seen_) {
      presents_seen_ = window.presents();
      window_called_ = true;
    }
    if (window.event_descriptor() >= 0 && window_called_ && window.events_queued()) return true;
    window_called_ = false;
    return false;
  }

  // Events are read only when the connection has some (ready), or where it
  // cannot be waited on (unwatched: then in every slice), and at least once
  // a second of the show's time even when nothing shows on the connection:
  // SDL does its own upkeep there (it keeps the screen saver off).
  template <class Window>
  void pump_if_due(Window& window, bool ready, bool unwatched, std::uint64_t ticks) {
    if (!ready && !unwatched && ticks - last_pump_tick_ < Pace::ticks_per_second) return;
    last_pump_tick_ = ticks;
    window_called_ = true;
    window.pump_events();
  }

 private:
  std::uint64_t last_pump_tick_ = 0;
  // Whether SDL may have read events off the connection since the last wait.
  bool window_called_ = true;
  std::uint64_t presents_seen_ = 0;
};

// Work that may itself end up reading or waiting is never started inside
// itself: the flag is set while it runs.
class ServingGuard {
 public:
  explicit ServingGuard(bool& serving) : serving_(serving) { serving_ = true; }
  ~ServingGuard() { serving_ = false; }
  ServingGuard(const ServingGuard&) = delete;
  ServingGuard& operator=(const ServingGuard&) = delete;

 private:
  bool& serving_;
};

}  // namespace brelvank::platform
