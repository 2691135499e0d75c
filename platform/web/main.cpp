// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/web/page_bridge.h"
#include "platform/web/web_platform.h"
#include "show/program.h"

// Runs the program on the browser platform and destroys that platform before telling the page the
// exit status.
int main() {
  int status = 0;
  {
    brelvank::platform::WebPlatform platform;
    status = brelvank::run_program(platform.parts());
  }
  brelvank::platform::page::show_ended(status);
  return status;
}
