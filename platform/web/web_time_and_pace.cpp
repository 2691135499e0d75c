// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/web/web_time_and_pace.h"

#include <algorithm>
#include <cmath>

namespace brelvank::platform {

namespace {

constexpr double ms_per_tick = 1000.0 / static_cast<double>(Pace::ticks_per_second);
constexpr double ms_per_day = 86'400'000.0;
constexpr double lead_limit_ms = static_cast<double>(WebPace::most_ticks_ahead) * ms_per_tick;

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

std::uint32_t WebTimeOfDay::hundredths_since_midnight() {
  const double hundredths = std::floor(pace_.tick_ms_since_midnight() / 10.0);
  // A leap second would show as second 60; keep it inside the day.
  return hundredths > 8639999.0 ? 8639999u : static_cast<std::uint32_t>(hundredths);
}

WebPace::WebPace(Clock clock, Sleep sleep, Clock wall_clock)
    : clock_(std::move(clock)), sleep_(std::move(sleep)), origin_ms_(clock_()) {
  wall_offset_ms_ = wall_clock() - origin_ms_;
  // Tick 0 falls on a whole hundredth of the time of day (to the wall
  // clock's millisecond): readings a fixed number of ticks apart then always
  // differ by the same number of hundredths.
  const double into = std::fmod(origin_ms_ + wall_offset_ms_, 10.0);
  const double now = origin_ms_;
  if (into > 0) origin_ms_ += 10.0 - into;
  // Tick 0 is then up to a hundredth ahead: the first slice's lead counts from now.
  lead_end_ = std::max(last_tick_due_by(now + lead_limit_ms), std::uint64_t{1});
  slice_end_ = lead_end_;
}

double WebPace::due_ms(std::uint64_t tick) const {
  return origin_ms_ + static_cast<double>(tick) * ms_per_tick;
}

std::uint64_t WebPace::last_tick_due_by(double at_ms) const {
  if (at_ms <= origin_ms_) return 0;
  return static_cast<std::uint64_t>(std::floor((at_ms - origin_ms_) / ms_per_tick));
}

double WebPace::tick_ms_since_midnight() const {
  const double ms = std::fmod(due_ms(ticks_) + wall_offset_ms_, ms_per_day);
  return ms < 0 ? ms + ms_per_day : ms;
}

void WebPace::picture_changed() {
  schedule_.changed(ticks_, lead_end_);
  // Within the slack work the slice's end is set when the work is done.
  if (!in_slice_) end_slice();
}

void WebPace::key_waiting() { free_until_ = std::max(free_until_, ticks_ + ticks_free_for_a_key); }

void WebPace::end_slice() { slice_end_ = schedule_.slice_end(ticks_, lead_end_, ticks_ < free_until_); }

void WebPace::show_now() {
  switch (show_ ? show_() : Shown::nothing_changed) {
    case Shown::presented:
      schedule_.presented(ticks_);
      break;
    case Shown::nothing_changed:
      schedule_.nothing_to_show();
      break;
    case Shown::no_frame_yet:
      schedule_.refused(ticks_, ticks_ + ticks_to_look_again, lead_end_);
      break;
  }
}

void WebPace::on_slice() {
  if (in_slice_) {
    // The platform's own work ticks too (the end sequence it may start):
    // those ticks never wait.
    slice_end_ = ticks_ + ticks_to_show_a_change;
    return;
  }
  const FlagGuard guard(in_slice_);
  bool woken = false;
  bool looked = false;
  for (;;) {
    const double now = clock_();
    const double behind = now - due_ms(ticks_);
    if (behind > catch_up_limit_ms) origin_ms_ += behind - catch_up_limit_ms;
    const double due = due_ms(ticks_);
    // The program goes on once this tick's moment has come (a timer that
    // ends a little early is on time); at once while it runs free; and,
    // woken early by a key, when the next tick still lies within the lead
    // and no change waits for this moment.
    const bool go_on = ticks_ < free_until_ || now >= due - (looked ? early_wake_ms : 0.0) ||
                       (woken && !show_due() && due_ms(ticks_ + 1) - now <= lead_limit_ms);
    if (go_on && looked) break;
    woken = !go_on && sleep_(due - now);
    looked = true;
    if (slack_work_) slack_work_();
  }
  // Once a key waits for the program, what it does with it (the exit fade)
  // is shown at the end, by the screen's last present, not on the way.
  if (show_due() && ticks_ >= free_until_) show_now();
  lead_end_ = ticks_ < free_until_ ? ticks_ + ticks_to_show_a_change
                                   : std::max(last_tick_due_by(clock_() + lead_limit_ms), ticks_ + 1);
  end_slice();
}

}  // namespace brelvank::platform
