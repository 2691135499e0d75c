// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/linux/linux_time_and_pace.h"

#include <time.h>

namespace brelvank::platform {

std::uint32_t LinuxTimeOfDay::hundredths_since_midnight() {
  if (before_reading_) before_reading_();
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  const std::uint32_t seconds =
      static_cast<std::uint32_t>((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec);
  // A leap second shows as second 60; keep it inside the day.
  const std::uint32_t hundredths = seconds * 100 + static_cast<std::uint32_t>(now.tv_nsec / 10'000'000);
  return hundredths > 8639999 ? 8639999 : hundredths;
}

namespace {

std::int64_t monotonic_ns() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void sleep_ns(std::int64_t wait) {
  timespec pause{static_cast<time_t>(wait / 1'000'000'000), static_cast<long>(wait % 1'000'000'000)};
  while (nanosleep(&pause, &pause) != 0) {
  }
}

}  // namespace

LinuxPace::LinuxPace() : LinuxPace(monotonic_ns, sleep_ns) {}

LinuxPace::LinuxPace(Clock clock, Sleep sleep) : clock_(std::move(clock)), sleep_(std::move(sleep)) {
  // The first tick starts the clock of the pace.
  slice_end_ = 1;
}

void LinuxPace::on_slice() {
  if (!started_) {
    started_ = true;
    origin_ns_ = clock_() - static_cast<std::int64_t>(ticks_) * ns_per_tick;
  }
  slice_end_ = (ticks_ / ticks_per_slice + 1) * ticks_per_slice;
  const std::int64_t due_ns = origin_ns_ + static_cast<std::int64_t>(ticks_) * ns_per_tick;

  if (!in_slice_ && slack_work_) {
    // The work may end the program by throwing; the flag must not stay set.
    struct Guard {
      bool& flag;
      explicit Guard(bool& f) : flag(f) { flag = true; }
      ~Guard() { flag = false; }
    } guard(in_slice_);
    slack_work_();
  }

  const std::int64_t now = clock_();
  if (now < due_ns) {
    sleep_(due_ns - now);
  } else if (now - due_ns > catch_up_limit_ns) {
    // Fallen behind (a busy machine): catch up by at most the limit.
    origin_ns_ += now - due_ns - catch_up_limit_ns;
  }
}

void LinuxPace::wait_for_tick_time() {
  if (!started_) return;
  const std::int64_t due_ns = origin_ns_ + static_cast<std::int64_t>(ticks_) * ns_per_tick;
  const std::int64_t now = clock_();
  if (now < due_ns) sleep_(due_ns - now);
}

}  // namespace brelvank::platform
