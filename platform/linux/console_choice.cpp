// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/linux/console_choice.h"

namespace brelvank::platform {

ConsoleChoice choose_console(const StandardDescriptors& descriptors) {
  const auto terminal = DescriptorKind::terminal;
  // A terminal on standard error alone is enough to keep the default choice.
  if (descriptors.input == terminal || descriptors.output == terminal || descriptors.error == terminal)
    return {};
  if (descriptors.input != DescriptorKind::null_device && descriptors.input != DescriptorKind::closed)
    return {};
  // With null input, a pipe as output gives {window, true}; a closed, null or other output gives
  // {window, false}.
  const DescriptorKind out = descriptors.output;
  return {ConsoleKind::window,
          out == DescriptorKind::file || out == DescriptorKind::pipe || out == DescriptorKind::socket};
}

}  // namespace brelvank::platform
