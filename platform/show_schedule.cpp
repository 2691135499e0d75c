// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/show_schedule.h"

#include <algorithm>

namespace brelvank::platform {

void ShowSchedule::changed(std::uint64_t tick, std::uint64_t lead_end) {
  // A change that follows the last one closely continues its chain.
  if (!any_change_ || tick - last_change_ >= ticks_to_show_a_change) chain_start_ = tick;
  any_change_ = true;
  last_change_ = tick;
  pending_ = true;
  schedule(lead_end);
}

void ShowSchedule::schedule(std::uint64_t lead_end) {
  // A change is shown once no other has followed it for a while. A chain of
  // changes that never pauses is shown all the same, once it has gone on
  // for a refresh.
  const std::uint64_t settled = last_change_ + ticks_to_show_a_change;
  const std::uint64_t chain_due = chain_start_ + std::max(rules_.refresh_ticks, 2 * ticks_to_show_a_change);
  std::uint64_t at = settled;
  if (settled > chain_due) at = rules_.chain_at_slice_ends ? std::max(chain_due, lead_end) : chain_due;
  show_at_ = std::max(not_before_, at);
}

std::uint64_t ShowSchedule::slice_end(std::uint64_t tick, std::uint64_t lead_end, bool running_free) const {
  const bool show_waits = pending_ && !running_free;
  if (show_waits && show_at_ <= lead_end + rules_.ticks_reached_past_the_lead)
    return std::max(show_at_, tick + 1);
  return lead_end;
}

void ShowSchedule::presented(std::uint64_t tick) {
  pending_ = false;
  const bool chain_goes_on = tick < last_change_ + ticks_to_show_a_change;
  not_before_ = tick + (chain_goes_on ? std::max(rules_.refresh_ticks, rules_.ticks_between_chain_shows)
                                      : rules_.refresh_ticks);
}

void ShowSchedule::refused(std::uint64_t tick, std::uint64_t not_before, std::uint64_t lead_end) {
  // Later, still at a moment of the show's own time.
  not_before_ = std::max(not_before, tick + 1);
  schedule(lead_end);
}

}  // namespace brelvank::platform
