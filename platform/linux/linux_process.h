// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Terminal modes and signal dispositions: saved at start, given back at the
// end, and given back by a crash, a stop of the job and a lost display as well.

#include <termios.h>

#include <atomic>
#include <csignal>

#include "platform/process_state.h"

namespace brelvank::platform {

// The program's first step: any of descriptors 0, 1 and 2 that is closed is
// opened on /dev/null (read for 0, write for 1 and 2), so that no file or
// connection opened later takes its number and is read or written as a
// standard stream.
void open_closed_standard_descriptors();

// Puts back the terminal's modes and shows its cursor, with async-signal-safe
// calls only: for ends that cannot run the end sequence (a crash, a lost
// display).
void repair_terminal();

// The signals whose default action ends the process without a core dump; the
// program ends through its end sequence on them. SIGKILL cannot be caught.
bool is_termination_signal(int signal_number);

class LinuxProcess final : public ProcessState {
 public:
  // terminal_is_console false: a terminal on standard input is left alone
  // (the window is the console); signals are handled all the same.
  explicit LinuxProcess(bool terminal_is_console = true) : terminal_is_console_(terminal_is_console) {}

  void start(ProgramControl& control) override;
  void give_back() override;
  bool input_is_console() const override { return input_is_console_; }

  // Whether the terminal of standard input is in raw mode for the program
  // now: only then are its keys read. A program started in the background
  // (not the terminal's foreground process group) leaves its modes alone
  // and takes keys from the window only, until it is brought to the
  // foreground.
  bool terminal_keys_live() const;

  // Whether a termination signal has come since start: the program is
  // ending on it, whether or not the slack work has acted on it yet.
  bool ending_on_signal() const;

  // Pace slack work: a termination signal that arrived ends the program here,
  // on the main flow, through ProgramControl; a stop request gives the
  // terminal back, stops, and takes it again when continued in the foreground.
  void check_signals();

  // A termination signal that arrived after the last check, while the
  // program was ending by itself; 0 when none did.
  int late_termination() const { return late_termination_; }

 private:
  void stop_for_job_control();

  ProgramControl* control_ = nullptr;
  bool terminal_is_console_;
  bool input_is_console_ = false;
  bool started_ = false;
  int late_termination_ = 0;
};

}  // namespace brelvank::platform
