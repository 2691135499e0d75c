// SPDX-License-Identifier: GPL-2.0-or-later
#include "show/program.h"

namespace brelvank {

Program::Program(platform::Platform& platform)
    : platform_(platform),
      display_(platform.graphics, platform.console, printer_echo_),
      files_(platform.files),
      traps_(platform.keyboard, platform.pace, errors_, printer_echo_),
      end_(errors_, platform, *this),
      reads_(platform.keyboard, platform.standard_input, [this] { end_.end_sequence(); }),
      show_(ShowServices{platform, errors_, end_, traps_, reads_, display_, files_, random_}) {}

int Program::run() {
  return run([](ShowControl& show) { show.start_up(); });
}

int Program::run(const std::function<void(ShowControl&)>& entry) {
  // What the end sequence gives back is saved first; then the text screen
  // is taken over, the display's capability tested, the number unit set.
  platform_.process.start(*this);
  display_.take_over_start_screen();
  set_control_word();
  return run_trapped(
      errors_, end_, [this, &entry] { entry(show_); },
      // A print has nothing to abandon: each item is written whole before
      // its call returns and nothing in printing raises, so the cursor and
      // the output column stay where the last character put them.
      [this] { files_.abandon_input_statement(); });
}

void Program::close_all_files() { files_.close_all_files(); }

void Program::restore_start_screen() {
  if (display_.used()) display_.restore_start_screen();
}

void Program::remove_keyboard_hook() { traps_.remove_keyboard_hook(); }

void Program::close_requested() { end_.end_program(); }

void Program::termination_requested(int signal_number) {
  // Ended from outside: no prompt, whatever was being handled.
  errors_.clear_error_code();
  end_.end_sequence(128 + signal_number);
}

int run_program(platform::Platform& platform) {
  Program program(platform);
  return program.run();
}

}  // namespace brelvank
