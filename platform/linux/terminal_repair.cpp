// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/linux/terminal_repair.h"

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>

namespace brelvank::platform {

namespace {

std::atomic<bool> terminal_touched{false};
static_assert(std::atomic<bool>::is_always_lock_free, "read inside a signal handler");

constexpr char repair_sequence[] = "\x1b[0m\x1b[?7h\x1b[?25h";
constexpr char retake_sequence[] = "\x1b[?7l\x1b[?25l";

// How long a repair waits for a terminal that takes no bytes (nobody reads
// it, or it is stopped) before it gives up: a crash or a stop must not hang
// on it.
constexpr int repair_wait_ms = 20;

template <std::size_t size>
void write_all(const char (&text)[size]) {
  const char* bytes = text;
  std::size_t left = size - 1;
  while (left > 0) {
    pollfd request{STDOUT_FILENO, POLLOUT, 0};
    const int ready = ::poll(&request, 1, repair_wait_ms);
    if (ready == 0) return;
    if (ready < 0 && errno == EINTR) continue;
    const ssize_t written = ::write(STDOUT_FILENO, bytes, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes += written;
    left -= static_cast<std::size_t>(written);
  }
}

}  // namespace

void note_terminal_touched() { terminal_touched.store(true); }
void note_terminal_given_back() { terminal_touched.store(false); }

void repair_terminal_output() {
  if (!terminal_touched.load()) return;
  const int saved_errno = errno;
  write_all(repair_sequence);
  write_all("\r\n");
  errno = saved_errno;
}

void release_terminal_output() {
  if (terminal_touched.load()) write_all(repair_sequence);
}

void retake_terminal_output() {
  if (terminal_touched.load()) write_all(retake_sequence);
}

}  // namespace brelvank::platform
