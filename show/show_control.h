// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The show control: start-up, speed calibration and keys, the flash show and
// its exit fade, and the error report. Every statement begins at a poll point.

#include "display/display.h"
#include "files/file_table.h"
#include "platform/platform.h"
#include "services/error_state.h"
#include "services/key_traps.h"
#include "services/keyboard_reads.h"
#include "services/program_end.h"
#include "services/random_generator.h"
#include "show/show_state.h"

namespace brelvank {

struct ShowServices {
  platform::Platform& platform;
  ErrorState& errors;
  ProgramEnd& end;
  KeyTraps& traps;
  KeyboardReads& reads;
  Display& display;
  FileTable& files;
  RandomGenerator& random;
};

class ShowControl {
 public:
  explicit ShowControl(const ShowServices& services) : services_(services) {}

  [[noreturn]] void start_up();
  void build_flash_tables();
  [[noreturn]] void flash_show();
  [[noreturn]] void exit_fade();

  void calibrate_speed();
  void arm_speed_keys();
  void slower_key_handler();
  void faster_key_handler();
  void reset_speed_handler();

  [[noreturn]] void error_report();

  const ShowState& state() const { return state_; }
  ShowState& variables() { return state_; }

 private:
  void poll() { services_.traps.poll_point(); }
  // A counted loop: the counter set to start and compared with the bound
  // (taken once, when the loop starts) before every pass; +1 after each pass.
  template <typename Pass>
  void counted_loop(Single& counter, Single start, Single bound, Pass&& pass) {
    counter = start;
    while (loop_continues(counter, bound)) {
      pass();
      counter = loop_step(counter);
    }
  }
  // One pass of a pause or hold: true when a key was read.
  bool wait_pass();

  ShowServices services_;
  ShowState state_;
};

}  // namespace brelvank
