// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/linux/console_choice.h"
#include "platform/linux/linux_platform.h"
#include "show/program.h"

int main() {
  using namespace brelvank::platform;
  // What the descriptors are decides the console: a start with no terminal
  // (a desktop menu) has the window as its whole screen.
  const ConsoleChoice choice = choose_console(look_at_standard_descriptors());
  // Before anything opens a file or a connection.
  open_closed_standard_descriptors();
  LinuxPlatform platform(choice);
  const int status = platform.exit_status(brelvank::run_program(platform.parts()));
  platform.hold_report();
  return status;
}
