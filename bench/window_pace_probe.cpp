// SPDX-License-Identifier: GPL-2.0-or-later
// Loaded into the real program by window_pace_measure (LD_PRELOAD): notes
// every reading of the time of day as the program takes it, in the file
// named by BRELVANK_PROBE_FILE: the time the reading reports (seconds since
// the epoch and nanoseconds) and the monotonic time at which it was taken.
// Nothing else of the program changes.
//
// The program turns a timespec into local time with localtime_r on the
// timespec's tv_sec, so the nanoseconds are the field that follows it; a
// reading whose field is no count of nanoseconds is not noted.
#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

using LocaltimeR = tm* (*)(const time_t*, tm*);
using ClockGettime = int (*)(clockid_t, timespec*);

}  // namespace

extern "C" tm* localtime_r(const time_t* seconds, tm* local) {
  static const auto real = reinterpret_cast<LocaltimeR>(dlsym(RTLD_NEXT, "localtime_r"));
  static const auto real_clock = reinterpret_cast<ClockGettime>(dlsym(RTLD_NEXT, "clock_gettime"));
  tm* result = real(seconds, local);
  static const int fd = [] {
    const char* name = std::getenv("BRELVANK_PROBE_FILE");
    return name == nullptr ? -1 : ::open(name, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  }();
  const long nanoseconds = reinterpret_cast<const timespec*>(seconds)->tv_nsec;
  if (result != nullptr && fd >= 0 && nanoseconds >= 0 && nanoseconds < 1'000'000'000) {
    timespec taken{};
    real_clock(CLOCK_MONOTONIC, &taken);
    char line[200];
    const int size =
        std::snprintf(line, sizeof line, "reading %d %d %d %lld %ld %lld\n", local->tm_hour, local->tm_min,
                      local->tm_sec, static_cast<long long>(*seconds), nanoseconds,
                      static_cast<long long>(taken.tv_sec) * 1000000000LL + taken.tv_nsec);
    [[maybe_unused]] const ssize_t written = ::write(fd, line, static_cast<std::size_t>(size));
  }
  return result;
}
