// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A page has no process of its own to change: no terminal modes, no signals.
// Its keyboard and its text grid are the console; nothing is redirected.

#include "platform/keyboard.h"
#include "platform/process_state.h"

namespace brelvank::platform {

class WebProcess final : public ProcessState {
 public:
  void start(ProgramControl& control) override { control_ = &control; }
  void give_back() override {}
  bool input_is_console() const override { return true; }

  // The program's control, once it has started; nullptr before.
  ProgramControl* control() const { return control_; }

 private:
  ProgramControl* control_ = nullptr;
};

class NoStandardInput final : public StandardInput {
 public:
  bool redirected() const override { return false; }
  std::optional<std::uint8_t> read_byte() override { return std::nullopt; }
};

}  // namespace brelvank::platform
