// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Which console the program has, decided once at start from what its
// standard descriptors are: the terminal's rules, or the window as the whole
// screen for a start with no terminal at all (a desktop menu, a file
// manager, a session's autostart), where nothing else could show a report
// or give a key.

namespace brelvank::platform {

// What one of descriptors 0, 1 and 2 is.
enum class DescriptorKind { closed, terminal, null_device, file, pipe, socket, other };

struct StandardDescriptors {
  DescriptorKind input = DescriptorKind::closed;
  DescriptorKind output = DescriptorKind::closed;
  DescriptorKind error = DescriptorKind::closed;
};

enum class ConsoleKind {
  // A terminal on standard input or output is the console; any other
  // standard input is redirected input (its bytes are keys, its end ends the
  // program) and any other standard output redirected output.
  terminal,
  // The window is the console when a display can be reached: its keys are
  // the only keyboard, the text screen is shown in it, and neither a
  // terminal nor standard input is ever read. Without a display there is no
  // console: a key wait ends the program as the end of a redirected input
  // does, and printed bytes go only where copy_to_output sends them.
  window,
};

struct ConsoleChoice {
  ConsoleKind kind = ConsoleKind::terminal;
  // With the window as the console: printed bytes also go to standard
  // output (a file, a pipe or a socket: a session's log), as redirected
  // output has them, and are dropped whenever it cannot take them at once.
  bool copy_to_output = false;

  // The window as the console and nothing else: for a program that is
  // given its descriptors by someone who never reads them.
  static constexpr ConsoleChoice window_only() { return {ConsoleKind::window, false}; }
  friend bool operator==(const ConsoleChoice&, const ConsoleChoice&) = default;
};

// The window is the console only for a start with no terminal at all whose
// standard input is the null device or closed; every other start keeps the
// terminal's rules.
ConsoleChoice choose_console(const StandardDescriptors& descriptors);

// What descriptors 0, 1 and 2 are now; before any of them is opened on the
// null device.
StandardDescriptors look_at_standard_descriptors();

}  // namespace brelvank::platform
