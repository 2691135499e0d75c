// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The parts a platform without them fills in: a page and a recording have no
// standard input to read and no process of their own to change (no terminal
// modes, no signals).

#include <cstdint>
#include <optional>

#include "platform/keyboard.h"
#include "platform/process_state.h"

namespace brelvank::platform {

// Never redirected, never a byte.
class NoStandardInput final : public StandardInput {
 public:
  bool redirected() const override { return false; }
  std::optional<std::uint8_t> read_byte() override { return std::nullopt; }
};

// Nothing to set up or give back; the program's control is kept, for a
// platform that ends the program from outside (a page's stop, a recording's).
class NoProcess final : public ProcessState {
 public:
  // Whether the platform's keyboard counts as the console: a page's does, a
  // recording's scripted keys do not.
  explicit NoProcess(bool input_is_console) : input_is_console_(input_is_console) {}

  void start(ProgramControl& control) override { control_ = &control; }
  void give_back() override {}
  bool input_is_console() const override { return input_is_console_; }

  // The program's control, once it has started; nullptr before.
  ProgramControl* control() const { return control_; }

 private:
  ProgramControl* control_ = nullptr;
  bool input_is_console_;
};

}  // namespace brelvank::platform
