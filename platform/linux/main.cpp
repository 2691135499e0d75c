// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/linux/linux_platform.h"
#include "show/program.h"

int main() {
  // Before anything opens a file or a connection.
  brelvank::platform::open_closed_standard_descriptors();
  brelvank::platform::LinuxPlatform platform;
  return platform.exit_status(brelvank::run_program(platform.parts()));
}
