#pragma once
// Terminal modes and signal dispositions: saved at start, given back at the
// end, and given back by a crash as well.

#include <termios.h>

#include <atomic>
#include <csignal>

#include "platform/process_state.h"

namespace brelvank::platform {

// The terminal console calls this once it has written control sequences to a
// terminal, so that a crash knows to show the cursor again.
void note_terminal_touched();

class LinuxProcess final : public ProcessState {
 public:
  void start(ProgramControl& control) override;
  void give_back() override;
  bool input_is_console() const override { return input_is_console_; }
  bool output_is_console() const override { return output_is_console_; }

  // Pace slack work: a termination signal that arrived ends the program here,
  // on the main flow, through ProgramControl.
  void check_signals();

 private:
  ProgramControl* control_ = nullptr;
  bool input_is_console_ = false;
  bool output_is_console_ = false;
  bool started_ = false;
};

}  // namespace brelvank::platform
