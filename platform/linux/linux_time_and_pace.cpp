#include "platform/linux/linux_time_and_pace.h"

#include <time.h>

namespace brelvank::platform {

std::uint32_t LinuxTimeOfDay::hundredths_since_midnight() {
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

LinuxPace::LinuxPace() : origin_ns_(now_ns()) { slice_end_ = ticks_per_slice; }

std::int64_t LinuxPace::now_ns() const {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void LinuxPace::on_slice() {
  slice_end_ = ticks_ + ticks_per_slice;
  constexpr std::int64_t ns_per_tick = 1'000'000'000 / static_cast<std::int64_t>(ticks_per_second);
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

  const std::int64_t now = now_ns();
  if (now < due_ns) {
    const std::int64_t wait = due_ns - now;
    timespec pause{static_cast<time_t>(wait / 1'000'000'000), static_cast<long>(wait % 1'000'000'000)};
    while (nanosleep(&pause, &pause) != 0) {
    }
  } else if (now - due_ns > catch_up_limit_ns) {
    // Fallen behind (a busy machine): catch up by at most the limit.
    origin_ns_ += now - due_ns - catch_up_limit_ns;
  }
}

}  // namespace brelvank::platform
