// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/web/web_time_and_pace.h"

#include <algorithm>
#include <cmath>

#include "platform/web/page_bridge.h"

namespace brelvank::platform {

namespace {
constexpr double ms_per_tick = 1000.0 / static_cast<double>(Pace::ticks_per_second);
constexpr double ms_per_day = 86'400'000.0;
}  // namespace

std::uint32_t WebTimeOfDay::hundredths_since_midnight() {
  double ms = page::milliseconds_since_midnight() + pace_.ahead_ms();
  if (ms >= ms_per_day) ms -= ms_per_day;
  const double hundredths = std::floor(ms / 10.0);
  // A leap second would show as second 60; keep it inside the day.
  return hundredths > 8639999.0 ? 8639999u : static_cast<std::uint32_t>(hundredths);
}

WebPace::WebPace() : origin_ms_(page::now_ms()) { slice_end_ = ticks_per_slice; }

double WebPace::due_ms() const { return origin_ms_ + static_cast<double>(ticks_) * ms_per_tick; }

double WebPace::ahead_ms() const { return std::max(0.0, due_ms() - page::now_ms()); }

void WebPace::on_slice() {
  slice_end_ = ticks_ + ticks_per_slice;
  const double now = page::now_ms();
  const double due = due_ms();
  if (now < due) {
    // The page's event loop runs while the program sleeps. A key ends the
    // sleep early, and so does the frame that a change already due waits
    // for; the program then goes on for a short slice only and sleeps the
    // rest, so that it never runs further ahead of real time.
    if (page::sleep_ms(due - now, waiting_for_frame_)) slice_end_ = ticks_ + ticks_per_short_slice;
  } else if (now - due > catch_up_limit_ms) {
    origin_ms_ += now - due - catch_up_limit_ms;
  }
  if (slack_work_) slack_work_();
  // A change that could not be shown yet, since the last present was less
  // than a frame ago, is looked at again soon.
  waiting_for_frame_ = frame_wanted_ && frame_wanted_();
  if (waiting_for_frame_) slice_end_ = std::min(slice_end_, ticks_ + ticks_per_short_slice);
}

}  // namespace brelvank::platform
