// SPDX-License-Identifier: GPL-2.0-or-later
// Loaded into the real program by window_pace_measure (LD_PRELOAD): notes
// every reading of the time of day as the program takes it (the real-time
// clock, then its local time), with the monotonic time of the reading, in the
// file named by BRELVANK_PROBE_FILE. Nothing else of the program changes.
#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

using ClockGettime = int (*)(clockid_t, timespec*);
using LocaltimeR = tm* (*)(const time_t*, tm*);

thread_local timespec last_real_time{};
thread_local timespec last_monotonic{};

ClockGettime real_clock_gettime() {
  static const auto real = reinterpret_cast<ClockGettime>(dlsym(RTLD_NEXT, "clock_gettime"));
  return real;
}

}  // namespace

extern "C" int clock_gettime(clockid_t clock, timespec* now) {
  const int result = real_clock_gettime()(clock, now);
  if (clock == CLOCK_REALTIME && result == 0) {
    last_real_time = *now;
    real_clock_gettime()(CLOCK_MONOTONIC, &last_monotonic);
  }
  return result;
}

extern "C" tm* localtime_r(const time_t* seconds, tm* local) {
  static const auto real = reinterpret_cast<LocaltimeR>(dlsym(RTLD_NEXT, "localtime_r"));
  tm* result = real(seconds, local);
  static const int fd = [] {
    const char* name = std::getenv("BRELVANK_PROBE_FILE");
    return name == nullptr ? -1 : ::open(name, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  }();
  if (result != nullptr && fd >= 0 && *seconds == last_real_time.tv_sec) {
    char line[160];
    const int size =
        std::snprintf(line, sizeof line, "reading %d %d %d %ld %lld\n", local->tm_hour, local->tm_min,
                      local->tm_sec, last_real_time.tv_nsec,
                      static_cast<long long>(last_monotonic.tv_sec) * 1000000000LL + last_monotonic.tv_nsec);
    [[maybe_unused]] const ssize_t written = ::write(fd, line, static_cast<std::size_t>(size));
  }
  return result;
}
