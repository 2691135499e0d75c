#pragma once
// Terminal modes and signal dispositions: saved at start, given back at the
// end, and given back by a crash as well.

#include <termios.h>

#include <atomic>
#include <csignal>

#include "platform/process_state.h"

namespace brelvank::platform {

class LinuxProcess final : public ProcessState {
 public:
  void start(ProgramControl& control) override;
  void give_back() override;
  bool input_is_console() const override { return input_is_console_; }

  // Pace slack work: a termination signal that arrived ends the program here,
  // on the main flow, through ProgramControl.
  void check_signals();

 private:
  ProgramControl* control_ = nullptr;
  bool input_is_console_ = false;
  bool started_ = false;
};

}  // namespace brelvank::platform
