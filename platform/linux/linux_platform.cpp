#include "platform/linux/linux_platform.h"

namespace brelvank::platform {

LinuxPlatform::LinuxPlatform() {
  pace_.set_slack_work([this] { serve(); });
  // While a slow pipe keeps the program waiting for its next byte, the
  // window and the signals are still served.
  standard_input_.set_wait_work([this] { serve(); });
}

void LinuxPlatform::serve() {
  window_.pump_events();
  // A terminal on standard input is the keyboard's second source.
  if (linux_process_.input_is_console()) terminal_keys_.poll(keyboard_);
  window_.present_if_due();
  linux_process_.check_signals();
}

}  // namespace brelvank::platform
