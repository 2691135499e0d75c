// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/linux/console_choice.h"

#include <gtest/gtest.h>

namespace brelvank::platform {
namespace {

using enum DescriptorKind;

TEST(ConsoleChoice, TheWindowIsTheConsoleOnlyWithNoTerminalAndNothingOnStandardInput) {
  const ConsoleChoice terminal_rules{};
  const ConsoleChoice window_with_log{ConsoleKind::window, true};
  const ConsoleChoice window_alone{ConsoleKind::window, false};
  const struct {
    StandardDescriptors descriptors;
    ConsoleChoice expected;
  } cases[] = {
      // A terminal anywhere keeps the terminal as the console.
      {{terminal, terminal, terminal}, terminal_rules},
      {{terminal, pipe, file}, terminal_rules},
      {{null_device, terminal, terminal}, terminal_rules},  // brelvank </dev/null typed in a terminal
      {{null_device, file, terminal}, terminal_rules},
      {{null_device, terminal, file}, terminal_rules},
      {{closed, closed, terminal}, terminal_rules},
      // Bytes on standard input are keys, its end the program's: a redirected input.
      {{file, file, file}, terminal_rules},
      {{pipe, null_device, null_device}, terminal_rules},
      {{socket, socket, socket}, terminal_rules},
      {{other, null_device, null_device}, terminal_rules},
      // No terminal, nothing on standard input: a menu's start. Printed
      // bytes go to standard output as well when it keeps them.
      {{null_device, file, file}, window_with_log},
      {{null_device, pipe, pipe}, window_with_log},
      {{closed, socket, socket}, window_with_log},
      {{null_device, null_device, null_device}, window_alone},
      {{closed, closed, closed}, window_alone},
      {{null_device, other, file}, window_alone},
  };
  for (const auto& c : cases) {
    const ConsoleChoice chosen = choose_console(c.descriptors);
    EXPECT_EQ(chosen, c.expected) << static_cast<int>(c.descriptors.input) << " "
                                  << static_cast<int>(c.descriptors.output) << " "
                                  << static_cast<int>(c.descriptors.error);
  }
  EXPECT_EQ(ConsoleChoice::window_only(), window_alone);
}

}  // namespace
}  // namespace brelvank::platform
