// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Records what the program does to its process instead of doing it.

#include "platform/process_state.h"

namespace brelvank::platform {

class MemoryProcess final : public ProcessState {
 public:
  void start(ProgramControl& control) override {
    control_ = &control;
    ++starts_;
  }
  void give_back() override { ++give_backs_; }
  bool input_is_console() const override { return input_is_console_; }

  void set_input_is_console(bool is_console) { input_is_console_ = is_console; }
  ProgramControl* control() const { return control_; }
  int starts() const { return starts_; }
  int give_backs() const { return give_backs_; }

 private:
  ProgramControl* control_ = nullptr;
  bool input_is_console_ = true;
  int starts_ = 0;
  int give_backs_ = 0;
};

}  // namespace brelvank::platform
