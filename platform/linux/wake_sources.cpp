// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/linux/wake_sources.h"

#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>

namespace brelvank::platform {

namespace {

// The pipe's ends, read by the signal handlers.
volatile sig_atomic_t wake_read_fd = -1;
volatile sig_atomic_t wake_write_fd = -1;

constexpr std::int64_t ns_per_second = 1'000'000'000;

std::int64_t monotonic_ns() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * ns_per_second + now.tv_nsec;
}

void drain_signal_wake() {
  std::array<char, 64> bytes{};
  while (::read(wake_read_fd, bytes.data(), bytes.size()) > 0) {
  }
}

}  // namespace

void open_signal_wake() {
  if (wake_read_fd >= 0) return;
  int fds[2];
  if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return;
  wake_read_fd = fds[0];
  wake_write_fd = fds[1];
}

void notify_signal_wake() {
  if (wake_write_fd < 0) return;
  const int saved_errno = errno;
  const char byte = 1;
  // A full pipe already wakes the wait.
  [[maybe_unused]] const ssize_t written = ::write(wake_write_fd, &byte, 1);
  errno = saved_errno;
}

SourcesReady SourceWait::wait(std::int64_t until_ns) {
  std::array<pollfd, 3> fds{};
  nfds_t count = 0;
  int window_at = -1;
  int terminal_at = -1;
  int signal_at = -1;
  if (window_fd_ >= 0) {
    window_at = static_cast<int>(count);
    fds[count++] = {window_fd_, POLLIN, 0};
  }
  if (terminal_fd_ >= 0) {
    terminal_at = static_cast<int>(count);
    fds[count++] = {terminal_fd_, POLLIN, 0};
  }
  if (wake_read_fd >= 0) {
    signal_at = static_cast<int>(count);
    fds[count++] = {wake_read_fd, POLLIN, 0};
  }
  const std::int64_t left = std::max<std::int64_t>(until_ns - monotonic_ns(), 0);
  const timespec timeout{static_cast<time_t>(left / ns_per_second), static_cast<long>(left % ns_per_second)};
  SourcesReady ready;
  const int result = ::ppoll(fds.data(), count, &timeout, nullptr);
  if (result < 0) {
    // Interrupted by a signal: its handler has noted it.
    if (errno == EINTR) {
      ready.signal = true;
      return ready;
    }
    // The wait itself failed: a plain sleep, so that nothing spins.
    const timespec pause{static_cast<time_t>(until_ns / ns_per_second),
                         static_cast<long>(until_ns % ns_per_second)};
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &pause, nullptr);
    return ready;
  }
  const auto has = [&](int at) { return at >= 0 && fds[static_cast<std::size_t>(at)].revents != 0; };
  ready.window = has(window_at);
  ready.terminal = has(terminal_at);
  ready.signal = has(signal_at);
  if (ready.signal) drain_signal_wake();
  return ready;
}

}  // namespace brelvank::platform
