// SPDX-License-Identifier: GPL-2.0-or-later
// What a wake-up costs on this machine, with nothing else to do: a process
// that only waits, as the pace waits (epoll_pwait2 on one descriptor, with a
// timeout), for a slice after slice, and counts the processor time the kernel
// gives it. The cost of a wake-up grows with the idle time before it (deep
// idle states, cold caches, a virtual machine's exits), so it is measured for
// the old pace's 2 ms slices and the pace's 24 ms lead: the floor under any
// program that must wake that often.
//
//   wake_floor_measure [seconds per slice length=10]
#include <sys/epoll.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/linux/linux_time_and_pace.h"

namespace {

double process_seconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  const int epoll_fd = epoll_create1(EPOLL_CLOEXEC);
  int fds[2];
  if (epoll_fd < 0 || pipe(fds) != 0) {
    std::fprintf(stderr, "wake_floor_measure: no epoll or pipe\n");
    return 1;
  }
  epoll_event event{};
  event.events = EPOLLIN;
  epoll_ctl(epoll_fd, EPOLL_CTL_ADD, fds[0], &event);
  constexpr long lead_ns = static_cast<long>(brelvank::platform::LinuxPace::most_ticks_ahead) *
                           brelvank::platform::LinuxPace::ns_per_tick;
  std::printf("a process that only waits, on this machine (no display, no program)\n");
  for (const long slice_ns : {2'000'000L, lead_ns}) {
    const long wakes = static_cast<long>(seconds * 1e9 / static_cast<double>(slice_ns));
    const timespec timeout{0, slice_ns};
    const double before = process_seconds();
    for (long i = 0; i < wakes; ++i) {
      epoll_event ready[1];
      epoll_pwait2(epoll_fd, ready, 1, &timeout, nullptr);
    }
    const double used = process_seconds() - before;
    std::printf("waits of %4.1f ms: %6.1f wake-ups a second, %5.1f us each, %.3f%% of one core\n",
                static_cast<double>(slice_ns) * 1e-6, 1e9 / static_cast<double>(slice_ns),
                used / static_cast<double>(wakes) * 1e6, used / seconds * 100);
  }
  return 0;
}
