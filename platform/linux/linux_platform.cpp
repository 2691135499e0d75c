// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/linux/linux_platform.h"

#include "platform/linux/library_environment.h"

namespace brelvank::platform {

LinuxPlatform::LinuxPlatform() {
  // The display libraries start later, at the capability test.
  keep_libraries_from_writing();
  pace_.set_slack_work([this] { serve(); });
  // The calibration's two readings then lie exactly its ticks apart.
  time_of_day_.set_before_reading([this] { pace_.wait_for_tick_time(); });
  // While a slow pipe keeps the program waiting for its next byte, the
  // window and the signals are still served.
  standard_input_.set_wait_work([this] { serve(); });
  // The same while a pipe or a terminal nobody reads holds up a write; once
  // the program is ending on a signal, such bytes are given up soon.
  console_.set_stall_work([this] {
    serve();
    return !linux_process_.ending_on_signal();
  });
  // A file that takes long to read (a huge item) is read between serves.
  files_.set_read_work([this] { serve(); });
}

void LinuxPlatform::serve() {
  // The work may itself end up reading (the end sequence closes files) or
  // waiting; it is never started inside itself.
  if (serving_) return;
  struct Guard {
    bool& flag;
    explicit Guard(bool& f) : flag(f) { flag = true; }
    ~Guard() { flag = false; }
  } guard(serving_);
  window_.pump_events();
  // A terminal on standard input is the keyboard's second source.
  if (linux_process_.terminal_keys_live()) terminal_keys_.poll(keyboard_);
  window_.present_if_due();
  linux_process_.check_signals();
}

int LinuxPlatform::exit_status(int program_status) const {
  // A termination signal that came while the program ended by itself is not
  // lost: it decides the status, as it would have a moment earlier.
  const int late = linux_process_.late_termination();
  return late != 0 && program_status == 0 ? 128 + late : program_status;
}

}  // namespace brelvank::platform
