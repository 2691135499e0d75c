// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/linux/linux_time_and_pace.h"

#include <time.h>

#include <algorithm>

namespace brelvank::platform {

namespace {

constexpr std::int64_t ns_per_second = 1'000'000'000;
constexpr std::int64_t lead_limit_ns =
    static_cast<std::int64_t>(LinuxPace::most_ticks_ahead) * LinuxPace::ns_per_tick;

std::int64_t read_clock(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<std::int64_t>(now.tv_sec) * ns_per_second + now.tv_nsec;
}

bool sleep_until(std::int64_t until_ns) {
  const timespec until{static_cast<time_t>(until_ns / ns_per_second),
                       static_cast<long>(until_ns % ns_per_second)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) != 0) {
  }
  return false;
}

// The work's own flag, given back however the work ends (it may end the
// program by throwing).
struct FlagGuard {
  bool& flag;
  explicit FlagGuard(bool& f) : flag(f) { flag = true; }
  ~FlagGuard() { flag = false; }
  FlagGuard(const FlagGuard&) = delete;
  FlagGuard& operator=(const FlagGuard&) = delete;
};

}  // namespace

std::uint32_t LinuxTimeOfDay::hundredths_since_midnight() {
  const std::int64_t wall = pace_.tick_wall_ns();
  const timespec at{static_cast<time_t>(wall / ns_per_second), static_cast<long>(wall % ns_per_second)};
  tm local{};
  localtime_r(&at.tv_sec, &local);
  const auto seconds = static_cast<std::uint32_t>((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec);
  // A leap second shows as second 60; keep it inside the day.
  const std::uint32_t hundredths = seconds * 100 + static_cast<std::uint32_t>(at.tv_nsec / 10'000'000);
  return hundredths > 8639999 ? 8639999 : hundredths;
}

LinuxPace::LinuxPace()
    : LinuxPace([] { return read_clock(CLOCK_MONOTONIC); }, sleep_until,
                [] { return read_clock(CLOCK_REALTIME); }) {}

LinuxPace::LinuxPace(Clock clock, Wait wait, Clock wall_clock)
    : clock_(std::move(clock)), wait_(std::move(wait)), wall_clock_(std::move(wall_clock)) {
  // The first tick starts the clock of the pace.
  slice_end_ = 1;
}

void LinuxPace::set_show_interval_ns(std::int64_t interval_ns) {
  if (interval_ns <= 0) return;
  // Half a millisecond more than the refresh, so that a show on time is never
  // refused by a window that counts the refresh from the last present.
  schedule_.set_refresh_ticks(static_cast<std::uint64_t>((interval_ns + ns_per_tick - 1) / ns_per_tick) + 5);
}

void LinuxPace::start() {
  started_ = true;
  const std::int64_t now = clock_();
  wall_offset_ns_ = wall_clock_() - now;
  origin_ns_ = now - static_cast<std::int64_t>(ticks_) * ns_per_tick;
  // Tick 0 falls on a whole hundredth of the time of day, a little later at
  // most: readings a fixed number of ticks apart then always differ by the
  // same number of hundredths, whenever the program was started.
  constexpr std::int64_t hundredth_ns = 10'000'000;
  const std::int64_t into = (origin_ns_ + wall_offset_ns_) % hundredth_ns;
  if (into != 0) origin_ns_ += hundredth_ns - (into < 0 ? into + hundredth_ns : into);
}

std::int64_t LinuxPace::tick_wall_ns() const {
  return started_ ? due_ns(ticks_) + wall_offset_ns_ : wall_clock_();
}

std::int64_t LinuxPace::lead_ns() const { return started_ ? due_ns(ticks_) - clock_() : 0; }

std::uint64_t LinuxPace::last_tick_due_by(std::int64_t at_ns) const {
  if (at_ns < origin_ns_) return 0;
  return static_cast<std::uint64_t>((at_ns - origin_ns_) / ns_per_tick);
}

void LinuxPace::catch_up(std::int64_t now) {
  const std::int64_t behind = now - due_ns(ticks_);
  // Fallen behind (a busy machine): catch up by at most the limit.
  if (behind > catch_up_limit_ns) origin_ns_ += behind - catch_up_limit_ns;
}

void LinuxPace::picture_changed() {
  schedule_.changed(ticks_, lead_end_);
  // Within the platform's work the slice's end is set when the work is done.
  if (!in_slice_) end_slice();
}

void LinuxPace::key_waiting() { free_until_ = std::max(free_until_, ticks_ + ticks_free_for_a_key); }

void LinuxPace::end_slice() { slice_end_ = schedule_.slice_end(ticks_, lead_end_, ticks_ < free_until_); }

void LinuxPace::show_now() {
  const ShowResult result = show_ ? show_() : ShowResult{};
  if (result.presented) {
    schedule_.presented(ticks_);
  } else if (result.not_before_ns == 0) {
    schedule_.nothing_to_show();
  } else {
    // Too soon for the display: later, at a moment of the show's own time.
    schedule_.refused(ticks_, last_tick_due_by(result.not_before_ns) + 1, lead_end_);
  }
}

void LinuxPace::on_slice() {
  if (in_slice_) {
    // The platform's own work ticks too (the end sequence it may start):
    // those ticks never wait.
    slice_end_ = ticks_ + ticks_to_show_a_change;
    return;
  }
  if (!started_) start();
  const FlagGuard guard(in_slice_);

  bool woken = false;
  bool looked = false;
  std::int64_t now = 0;
  for (;;) {
    now = clock_();
    catch_up(now);
    const std::int64_t due = due_ns(ticks_);
    // The program goes on from here once this tick's moment has come; at
    // once while it runs free; and, woken early by a source, when the next
    // tick still lies within the lead and no change waits for this moment.
    const bool go_on = ticks_ < free_until_ || now >= due ||
                       (woken && !show_due() && due_ns(ticks_ + 1) - now <= lead_limit_ns);
    // The sources are looked at in every slice, waited on or not.
    if (go_on && looked) break;
    woken = wait_(go_on ? now : due);
    looked = true;
    if (slack_work_) slack_work_();
  }

  // Once a key waits for the program, what it does with it (the exit fade)
  // is shown at the end, by the screen's last present, not on the way.
  if (show_due() && ticks_ >= free_until_) {
    show_now();
    // A present takes a while: the lead is counted from after it.
    now = clock_();
  }
  if (ticks_ < free_until_) {
    lead_end_ = ticks_ + ticks_to_show_a_change;
  } else {
    lead_end_ = std::max(last_tick_due_by(now + lead_limit_ns), ticks_ + 1);
  }
  end_slice();
}

}  // namespace brelvank::platform
