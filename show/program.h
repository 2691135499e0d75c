// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The whole program on a platform: the start sequence, the show, the end.

#include "display/display.h"
#include "files/file_table.h"
#include "platform/platform.h"
#include "services/error_state.h"
#include "services/key_traps.h"
#include "services/keyboard_reads.h"
#include "services/printer_echo.h"
#include "services/program_end.h"
#include "services/random_generator.h"
#include "show/show_control.h"

namespace brelvank {

class Program final : private EndSteps, private platform::ProgramControl {
 public:
  explicit Program(platform::Platform& platform);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Runs the program to its end and returns the process's exit status.
  int run();
  // The same with another entry in place of the start-up, under the same
  // start sequence and error trap: for tests that start at one operation.
  int run(const std::function<void(ShowControl&)>& entry);

  const ShowState& show_state() const { return show_.state(); }
  const ErrorState& errors() const { return errors_; }
  const Display& display() const { return display_; }

 private:
  void close_all_files() override;
  void restore_start_screen() override;
  void remove_keyboard_hook() override;
  void close_requested() override;
  void termination_requested(int signal_number) override;

  platform::Platform& platform_;
  ErrorState errors_;
  PrinterEcho printer_echo_;
  Display display_;
  FileTable files_;
  KeyTraps traps_;
  ProgramEnd end_;
  KeyboardReads reads_;
  RandomGenerator random_;
  ShowControl show_;
};

// Runs the program on the platform and returns the process's exit status.
int run_program(platform::Platform& platform);

}  // namespace brelvank
