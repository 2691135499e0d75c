// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What the program changes of its process at start and gives back at the end.

namespace brelvank::platform {

// Implemented above the platform: requests that reach the program from outside.
class ProgramControl {
 public:
  virtual ~ProgramControl() = default;
  // The window's close button: the program ends through its end sequence.
  virtual void close_requested() = 0;
  // SIGTERM, SIGHUP or SIGQUIT: the end sequence, then status 128 + signal.
  virtual void termination_requested(int signal_number) = 0;
};

class ProcessState {
 public:
  virtual ~ProcessState() = default;

  // Saves terminal modes and signal dispositions, puts a terminal standard
  // input in raw mode, installs the signal handlers.
  virtual void start(ProgramControl& control) = 0;
  // Gives back everything start() changed. Safe to call more than once.
  virtual void give_back() = 0;

  // Whether standard input is the console (a terminal), noted at start. Of
  // standard output the text console knows (TextConsole::output_is_screen).
  virtual bool input_is_console() const = 0;
};

}  // namespace brelvank::platform
