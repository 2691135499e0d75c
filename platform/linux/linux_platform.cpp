#include "platform/linux/linux_platform.h"

namespace brelvank::platform {

LinuxPlatform::LinuxPlatform() {
  pace_.set_slack_work([this] {
    window_.pump_events();
    if (linux_process_.input_is_console()) terminal_keys_.poll(keyboard_);
    window_.present_if_due();
    linux_process_.check_signals();
  });
  // While a slow pipe keeps the program waiting for its next byte, the
  // window and the signals are still served.
  standard_input_.set_wait_work([this] {
    window_.pump_events();
    window_.present_if_due();
    linux_process_.check_signals();
  });
}

}  // namespace brelvank::platform
