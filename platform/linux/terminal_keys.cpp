// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/linux/terminal_keys.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace brelvank::platform {

namespace {

std::int64_t monotonic_ms() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

}  // namespace

void TerminalKeySource::poll(Keyboard& keyboard, bool readable) {
  if (closed_ || (!readable && !decoder_.open())) return;
  const std::int64_t now_ms = monotonic_ms();
  bool any_byte = false;
  // A few reads at most per call, so that a flood of input cannot hold up the
  // slack work; the rest waits for the next call.
  for (int reads = 0; readable && reads < 8; ++reads) {
    pollfd request{fd_, POLLIN, 0};
    const int ready = ::poll(&request, 1, 0);
    if (ready < 0) {
      if (errno == EINTR) continue;
      closed_ = true;
      break;
    }
    if (ready == 0) break;
    if ((request.revents & POLLIN) == 0) {
      // Hung up or not a file: nothing will come from it any more.
      closed_ = true;
      break;
    }
    std::uint8_t bytes[128];
    const ssize_t count = ::read(fd_, bytes, sizeof bytes);
    if (count < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) closed_ = true;
      break;
    }
    if (count == 0) {
      closed_ = true;
      break;
    }
    any_byte = true;
    for (ssize_t i = 0; i < count; ++i) decoder_.feed(bytes[i], now_ms, codes_);
    if (static_cast<std::size_t>(count) < sizeof bytes) break;
  }
  if (!any_byte) decoder_.settle(now_ms, codes_);
  for (std::uint8_t code : codes_) keyboard.deliver(code);
  codes_.clear();
}

}  // namespace brelvank::platform
