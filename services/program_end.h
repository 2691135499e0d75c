// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The way out of the program: end_program, the fatal report, and the end
// sequence that gives back everything the program changed at start.

#include <functional>

#include "platform/platform.h"
#include "services/error_state.h"

namespace brelvank {

// Thrown by the end sequence as its last step and caught only at the top
// level, which returns the code as the process's exit status.
struct ProgramExit {
  int code;
};

// The steps of the end sequence that belong to other parts of the system.
class EndSteps {
 public:
  virtual ~EndSteps() = default;
  virtual void close_all_files() = 0;
  // Only when a display operation was used during the run.
  virtual void restore_start_screen() = 0;
  virtual void remove_keyboard_hook() = 0;
};

class ProgramEnd {
 public:
  ProgramEnd(ErrorState& errors, platform::Platform& platform, EndSteps& steps)
      : errors_(errors), platform_(platform), steps_(steps) {}

  [[noreturn]] void end_program();
  // For an error that no handler takes: prints the report on the console,
  // then ends with the prompt.
  [[noreturn]] void fatal_error_report();
  // The end sequence; its last step throws ProgramExit with exit_status.
  [[noreturn]] void end_sequence(int exit_status = 0);

 private:
  void prompt_for_key();
  void write_console(std::string_view text);

  // The end sequence's steps in their order; steps_done_ counts those begun.
  enum EndStep : int { close_files, prompt, restore_screen, remove_hook };

  ErrorState& errors_;
  platform::Platform& platform_;
  EndSteps& steps_;
  int steps_done_ = 0;
  int exit_status_ = 0;
};

// Runs entry under the error trap until the program ends; returns the exit
// status. abandon clears the half-done work of a failing statement.
int run_trapped(ErrorState& errors, ProgramEnd& end, const std::function<void()>& entry,
                const std::function<void()>& abandon);

}  // namespace brelvank
