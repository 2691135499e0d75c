#include "platform/linux/linux_standard_input.h"

#include <unistd.h>

#include <cerrno>

namespace brelvank::platform {

LinuxStandardInput::LinuxStandardInput() : redirected_(isatty(STDIN_FILENO) != 1) {}

std::optional<std::uint8_t> LinuxStandardInput::read_byte() {
  std::uint8_t byte = 0;
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, &byte, 1);
    if (n == 1) return byte;
    if (n < 0 && errno == EINTR) continue;
    return std::nullopt;
  }
}

}  // namespace brelvank::platform
