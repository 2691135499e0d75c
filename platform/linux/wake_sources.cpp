// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/linux/wake_sources.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/epoll.h>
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
// Both ends stay -1 until open_signal_wake has made the pipe; notify_signal_wake does nothing
// while this one is negative.
volatile sig_atomic_t wake_write_fd = -1;

constexpr std::int64_t ns_per_second = 1'000'000'000;

std::int64_t monotonic_ns() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * ns_per_second + now.tv_nsec;
}

// Reads until the pipe is empty. The read end is non-blocking, so the last read fails instead of
// hanging; a byte left behind would end the next wait at once.
void drain_signal_wake() {
  std::array<char, 64> bytes{};
  while (::read(wake_read_fd, bytes.data(), bytes.size()) > 0) {
  }
}

}  // namespace

void open_signal_wake() {
  if (wake_read_fd >= 0) return;
  int fds[2];
  // On failure both ends stay -1, and the waits run without the signal source.
  if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return;
  wake_read_fd = fds[0];
  wake_write_fd = fds[1];
}

void notify_signal_wake() {
  if (wake_write_fd < 0) return;
  // The handler may have interrupted code that is about to look at errno, so the write must not
  // leave its own value there.
  const int saved_errno = errno;
  const char byte = 1;
  // A full pipe already wakes the wait.
  [[maybe_unused]] const ssize_t written = ::write(wake_write_fd, &byte, 1);
  errno = saved_errno;
}

SourceWait::SourceWait() : epoll_fd_(::epoll_create1(EPOLL_CLOEXEC)) {}

SourceWait::~SourceWait() {
  if (epoll_fd_ >= 0) ::close(epoll_fd_);
}

// Moves one source from its old descriptor to fd. registered is the caller's member and is updated
// even without epoll, because wait_with_poll builds its list from the window and terminal members.
void SourceWait::change(int& registered, int fd, int source) {
  if (registered == fd) return;
  if (epoll_fd_ >= 0 && registered >= 0) ::epoll_ctl(epoll_fd_, EPOLL_CTL_DEL, registered, nullptr);
  registered = fd;
  if (epoll_fd_ < 0 || fd < 0) return;
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.u32 = static_cast<std::uint32_t>(source);
  // A descriptor the kernel cannot watch this way: looked at with poll instead.
  if (::epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, fd, &event) != 0) {
    ::close(epoll_fd_);
    // From here on every source goes through wait_with_poll, not just the one that was refused.
    epoll_fd_ = -1;
  }
}

SourcesReady SourceWait::wait(std::int64_t until_ns) {
  // The signal pipe is made before the first wait, and stays.
  if (signal_fd_ < 0 && wake_read_fd >= 0) change(signal_fd_, wake_read_fd, signal_source);
  if (epoll_fd_ < 0) return wait_with_poll(until_ns);
  // The deadline is absolute but the call wants a duration: 1,500,000,000 ns left becomes 1 s and
  // 500,000,000 ns, and a past deadline becomes zero.
  const std::int64_t left = std::max<std::int64_t>(until_ns - monotonic_ns(), 0);
  const timespec timeout{static_cast<time_t>(left / ns_per_second), static_cast<long>(left % ns_per_second)};
  std::array<epoll_event, 3> events{};
  const int count =
      ::epoll_pwait2(epoll_fd_, events.data(), static_cast<int>(events.size()), &timeout, nullptr);
  SourcesReady ready;
  if (count < 0) {
    if (errno == EINTR) {
      // Interrupted by a signal: its handler has noted it.
      ready.signal = true;
      return ready;
    }
    // A kernel without this wait: poll from now on.
    ::close(epoll_fd_);
    // Closing the set loses no source, since the descriptors are still held in the members.
    epoll_fd_ = -1;
    return wait_with_poll(until_ns);
  }
  // A time-out gives a count of 0 and leaves all three flags false.
  for (int i = 0; i < count; ++i) {
    switch (events[static_cast<std::size_t>(i)].data.u32) {
      case window_source:
        ready.window = true;
        break;
      case terminal_source:
        ready.terminal = true;
        break;
      default:
        ready.signal = true;
        break;
    }
  }
  if (ready.signal) drain_signal_wake();
  return ready;
}

SourcesReady SourceWait::wait_with_poll(std::int64_t until_ns) {
  std::array<pollfd, 3> fds{};
  nfds_t count = 0;
  // Position of each source in fds, -1 when absent. With no window but a terminal and the pipe,
  // terminal_at is 0 and signal_at is 1.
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
    // Takes until_ns itself, not the time left, because the sleep is absolute.
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &pause, nullptr);
    return ready;
  }
  // Any revents bit counts, so a hang-up or error also reports the source as ready.
  const auto has = [&](int at) { return at >= 0 && fds[static_cast<std::size_t>(at)].revents != 0; };
  ready.window = has(window_at);
  ready.terminal = has(terminal_at);
  ready.signal = has(signal_at);
  if (ready.signal) drain_signal_wake();
  return ready;
}

}  // namespace brelvank::platform
