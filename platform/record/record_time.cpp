// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/record/record_time.h"

#include <algorithm>

namespace brelvank::platform {

void RecordPace::at_tick(std::uint64_t tick, std::function<void()> action) {
  scheduled_.emplace(tick, std::move(action));
  plan_next_slice();
}

void RecordPace::plan_next_slice() {
  std::uint64_t next = (ticks_ / ticks_per_slice + 1) * ticks_per_slice;
  if (!scheduled_.empty()) next = std::min(next, std::max(scheduled_.begin()->first, ticks_ + 1));
  slice_end_ = std::min(slice_end_ > ticks_ ? slice_end_ : next, next);
}

void RecordPace::on_slice() {
  slice_end_ = 0;  // planned afresh below, whatever the actions do
  // An action may end the program by throwing; the rest stay scheduled, and
  // the next slice is planned before it runs.
  while (!scheduled_.empty() && scheduled_.begin()->first <= ticks_) {
    auto action = std::move(scheduled_.begin()->second);
    scheduled_.erase(scheduled_.begin());
    plan_next_slice();
    action();
  }
  plan_next_slice();
  if (slice_work_) slice_work_();
}

}  // namespace brelvank::platform
