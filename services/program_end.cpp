// SPDX-License-Identifier: GPL-2.0-or-later
#include "services/program_end.h"

#include <cstdio>
#include <new>
#include <stdexcept>

#include "services/number_model.h"

namespace brelvank {

namespace {

// The pause before the prompt's key wait, in ticks of the pace: a fifth of a
// second, about what the original's busy loop took.
constexpr int prompt_pause_ticks = 2000;

std::string hex4(std::uint16_t value) {
  char digits[5];
  std::snprintf(digits, sizeof digits, "%04X", value);
  return digits;
}

}  // namespace

void ProgramEnd::end_program() {
  errors_.clear_error_code();
  end_sequence(0);
}

void ProgramEnd::write_console(std::string_view text) {
  for (char c : text) platform_.console.write_console(static_cast<std::uint8_t>(c));
}

void ProgramEnd::fatal_error_report() {
  const FailingLocation where = errors_.failing_location();
  write_console("\r\n");
  write_console(error_text(errors_.current_error_code()));
  write_console(" in ");
  write_console("line ");
  write_console("No line number in ");
  write_console("module ");
  write_console("BRELVANK");
  write_console(" at address ");
  write_console(hex4(where.segment) + ":" + hex4(where.offset));
  write_console("\r\n");
  end_sequence(0);
}

void ProgramEnd::prompt_for_key() {
  write_console("\r\nHit any key to return to system");
  for (int pass = 0; pass < prompt_pause_ticks; ++pass) platform_.pace.tick();
  platform::Keyboard& keyboard = platform_.keyboard;
  keyboard.flush_buffer();
  while (!keyboard.key_waiting()) {
  }
  keyboard.take_key_word();
  write_console("\r\n");
}

void ProgramEnd::end_sequence(int exit_status) {
  // Entered again when a step fails (through the fatal report), or when a
  // close request or a signal comes while it runs: it goes on from the step
  // after the one that was running, so each step runs at most once and the
  // steps after a failing one still run.
  errors_.set_handler_active();
  // A signal's status wins over the plain end it interrupted.
  if (exit_status != 0 || steps_done_ == 0) exit_status_ = exit_status;
  const auto step = [this](EndStep which) {
    if (steps_done_ > which) return false;
    steps_done_ = which + 1;
    return true;
  };
  if (step(EndStep::close_files)) steps_.close_all_files();
  // The timer and speaker of the PC have no counterpart here.
  if (step(EndStep::prompt) && errors_.current_error_code() != 0 && platform_.process.input_is_console() &&
      platform_.console.output_is_screen()) {
    prompt_for_key();
  }
  if (step(EndStep::restore_screen)) steps_.restore_start_screen();
  if (step(EndStep::remove_hook)) steps_.remove_keyboard_hook();
  platform_.process.give_back();
  throw ProgramExit{exit_status_};
}

int run_trapped(ErrorState& errors, ProgramEnd& end, const std::function<void()>& entry,
                const std::function<void()>& abandon) {
  std::function<void()> next = entry;
  bool fatal_pending = false;
  // The failing statement is abandoned, and the error goes to the handler
  // or, when none takes it, to the fatal report at the next turn.
  const auto take = [&](const ErrorRaised& raised) {
    abandon();
    set_control_word();
    fatal_pending = !errors.route(raised);
    if (!fatal_pending) next = errors.handler();
  };
  for (;;) {
    try {
      if (fatal_pending) {
        fatal_pending = false;
        end.fatal_error_report();
      }
      next();
      // Neither the entry nor the handler returns; if one did, end cleanly.
      end.end_program();
    } catch (const ProgramExit& exit) {
      return exit.code;
    } catch (const ErrorRaised& raised) {
      take(raised);
    } catch (const std::bad_alloc&) {
      take(ErrorRaised{error::out_of_memory, {}});
    }
  }
}

}  // namespace brelvank
