// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/linux/linux_standard_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace brelvank::platform {

namespace {

// How long one wait for input lasts before the wait work runs.
constexpr int wait_slice_ms = 4;

}  // namespace

LinuxStandardInput::LinuxStandardInput(int fd) : fd_(fd), redirected_(isatty(fd) != 1), ended_(fd < 0) {}

std::optional<std::uint8_t> LinuxStandardInput::read_byte() {
  while (!ended_) {
    // Wait until a byte (or the end) is there, so that a pipe with a slow
    // writer, or one set non-blocking by whoever made it, never leaves us
    // stuck in the read or spinning on it.
    pollfd request{fd_, POLLIN, 0};
    const int ready = ::poll(&request, 1, wait_work_ ? wait_slice_ms : -1);
    if (ready == 0 || (ready < 0 && errno == EINTR)) {
      if (wait_work_) wait_work_();
      continue;
    }
    // A failed poll (not a file) leaves the read below to fail in its turn.
    std::uint8_t byte = 0;
    const ssize_t count = ::read(fd_, &byte, 1);
    if (count == 1) return byte;
    if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    ended_ = true;
  }
  return std::nullopt;
}

}  // namespace brelvank::platform
