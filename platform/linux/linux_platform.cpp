// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/linux/linux_platform.h"

#include <unistd.h>

#include "platform/linux/library_environment.h"

namespace brelvank::platform {

namespace {

// Whether the window can be the console: the display libraries start here,
// before the program, since what the console is decides how the program
// starts.
bool window_can_be_console(const ConsoleChoice& choice, SdlWindow& window) {
  if (choice.kind != ConsoleKind::window) return false;
  keep_libraries_from_writing();
  return window.available();
}

// The key a console that has gone gives the key wait it leaves behind.
constexpr std::uint8_t enter_pressed = 0x1C;
constexpr std::uint8_t enter_released = 0x9C;

}  // namespace

LinuxPlatform::LinuxPlatform(ConsoleChoice choice)
    : choice_(choice),
      window_is_console_(window_can_be_console(choice_, window_)),
      window_console_(window_, window_is_console_, choice_.copy_to_output ? STDOUT_FILENO : -1),
      linux_process_(choice_.kind == ConsoleKind::terminal),
      window_keys_only_(choice_.kind == ConsoleKind::window) {
  // The display libraries start later, at the capability test, unless the
  // console's choice started them already.
  keep_libraries_from_writing();
  if (window_is_console_) window_.keep_window_for_text();
  // A window that cannot be made for the text screen leaves no console: the
  // report's key wait is given a key at once, and the program ends as at
  // the end of an input.
  window_console_.set_window_lost([this] {
    keyboard_.deliver(enter_pressed);
    keyboard_.deliver(enter_released);
  });
  // Before the process installs the handlers that write to it.
  open_signal_wake();
  pace_.set_wait([this](std::int64_t until_ns) { return wait(until_ns); });
  pace_.set_slack_work([this] { serve(); });
  pace_.set_show([this] { return show(); });
  window_.set_change_listener([this] { pace_.picture_changed(); });
  // While a slow pipe keeps the program waiting for its next byte, the
  // window and the signals are still served.
  standard_input_.set_wait_work([this] { serve_while_blocked(); });
  // The same while a pipe or a terminal nobody reads holds up a write; once
  // the program is ending on a signal, such bytes are given up soon.
  console_.set_stall_work([this] {
    serve_while_blocked();
    return !linux_process_.ending_on_signal();
  });
  // A file that takes long to read (a huge item) is read between serves.
  files_.set_read_work([this] { serve_while_blocked(); });
}

bool LinuxPlatform::wait(std::int64_t until_ns) {
  if (window_pump_.events_waiting(window_)) {
    ready_ = {.window = true};
    return true;
  }
  sources_.set_window(window_.event_descriptor());
  sources_.set_terminal(linux_process_.terminal_keys_live() ? terminal_keys_.descriptor() : -1);
  ready_ = sources_.wait(until_ns);
  return ready_.any();
}

void LinuxPlatform::serve() {
  // The work may itself end up reading (the end sequence closes files) or
  // waiting; it is never started inside itself.
  if (serving_) return;
  const ServingGuard guard(serving_);
  const SourcesReady ready = ready_;
  ready_ = {};
  const bool unwatched = window_.has_window() && window_.event_descriptor() < 0;
  window_pump_.pump_if_due(window_, ready.window, unwatched, pace_.ticks());
  // A terminal on standard input is the keyboard's second source.
  if (linux_process_.terminal_keys_live()) terminal_keys_.poll(keyboard_, ready.terminal);
  // A key the program will read: what it does then needs no pace.
  if (keyboard_.key_for_the_program()) pace_.key_waiting();
  if (window_.refresh_ns() != refresh_ns_) {
    refresh_ns_ = window_.refresh_ns();
    pace_.set_show_interval_ns(refresh_ns_);
  }
  linux_process_.check_signals();
}

void LinuxPlatform::serve_while_blocked() {
  if (serving_) return;
  wait(0);
  // No ticks go by meanwhile: SDL's upkeep comes every few hundred calls (a
  // second or so) instead.
  if (++blocked_serves_ % 500 == 0) ready_.window = true;
  serve();
  if (window_.change_waiting()) window_.present_if_due();
}

LinuxPace::ShowResult LinuxPlatform::show() {
  if (!window_.change_waiting()) return {};
  if (window_.present_if_due()) return {.presented = true};
  return {.not_before_ns = window_.next_present_ns()};
}

TextConsole& LinuxPlatform::chosen_console() {
  if (choice_.kind == ConsoleKind::window) return window_console_;
  return console_;
}

StandardInput& LinuxPlatform::chosen_input() {
  if (choice_.kind == ConsoleKind::terminal) return standard_input_;
  if (window_is_console_) return window_input_;
  return no_input_;
}

void LinuxPlatform::hold_report() {
  if (choice_.kind == ConsoleKind::window) window_console_.hold_report();
}

int LinuxPlatform::exit_status(int program_status) const {
  // A termination signal that came while the program ended by itself is not
  // lost: it decides the status, as it would have a moment earlier.
  const int late = linux_process_.late_termination();
  return late != 0 && program_status == 0 ? 128 + late : program_status;
}

}  // namespace brelvank::platform
