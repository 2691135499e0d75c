// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/saver/saver_platform.h"

#include "platform/linux/library_environment.h"

namespace brelvank::platform {

// Ties the pace to the window: the constructor hands the pace three callbacks, and the window
// reports its changes back to it. What wait() finds ready is left in ready_ for serve() to
// consume, and show() tells the pace whether a picture went out or when to try again.
SaverPlatform::SaverPlatform(SaverWindowPlace place) : window_(place) {
  keep_libraries_from_writing();
  open_signal_wake();
  pace_.set_wait([this](std::int64_t until_ns) { return wait(until_ns); });
  pace_.set_slack_work([this] { serve(); });
  pace_.set_show([this] { return show(); });
  window_.set_change_listener([this] { pace_.picture_changed(); });
}

bool SaverPlatform::wait(std::int64_t until_ns) {
  // Events already waiting end the wait before it turns to the sources.
  if (window_pump_.events_waiting(window_)) {
    ready_ = {.window = true};
    return true;
  }
  sources_.set_window(window_.event_descriptor());
  ready_ = sources_.wait(until_ns);
  return ready_.any();
}

void SaverPlatform::serve() {
  if (serving_) return;
  const ServingGuard guard(serving_);
  const SourcesReady ready = ready_;
  // Emptied before the pump runs, so one wake is served once.
  ready_ = {};
  const bool unwatched = window_.is_open() && window_.event_descriptor() < 0;
  window_pump_.pump_if_due(window_, ready.window, unwatched, pace_.ticks());
  if (window_.refresh_ns() != refresh_ns_) {
    refresh_ns_ = window_.refresh_ns();
    pace_.set_show_interval_ns(refresh_ns_);
  }
  linux_process_.check_signals();
}

LinuxPace::ShowResult SaverPlatform::show() {
  if (!window_.change_waiting()) return {};
  if (window_.present_if_due()) return {.presented = true};
  return {.not_before_ns = window_.next_present_ns()};
}

int SaverPlatform::exit_status(int program_status) const {
  const int late = linux_process_.late_termination();
  // A program's own failure status wins; 0 with a late signal 15 gives 143.
  return late != 0 && program_status == 0 ? 128 + late : program_status;
}

}  // namespace brelvank::platform
