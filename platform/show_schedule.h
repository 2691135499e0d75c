// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// When a change to the picture is shown, in ticks of the pace: the screen
// as it stands at a moment of the show's own time, never a light's black
// apart from the next light, never twice within a display refresh.

#include <cstdint>

namespace brelvank::platform {

class ShowSchedule {
 public:
  // Changes to the picture fewer ticks apart than this are shown together
  // (a light going black and the next one lighting).
  static constexpr std::uint64_t ticks_to_show_a_change = 20;

  struct Rules {
    // Two presents at least this far apart: the display's refresh. A chain
    // of changes that never pauses is first shown once it has gone on this
    // long (and twice ticks_to_show_a_change at least).
    std::uint64_t refresh_ticks;
    // While a chain goes on, a present is followed by the next no sooner
    // than this (the refresh, if that is longer).
    std::uint64_t ticks_between_chain_shows;
    // A show this far past the end of the pace's lead is reached in the same
    // slice rather than in a slice of its own.
    std::uint64_t ticks_reached_past_the_lead;
    // A chain is shown at the end of a slice, where the pace wakes anyway,
    // rather than at a moment of its own.
    bool chain_at_slice_ends;
  };

  explicit ShowSchedule(Rules rules) : rules_(rules) {}

  void set_refresh_ticks(std::uint64_t ticks) { rules_.refresh_ticks = ticks; }
  std::uint64_t refresh_ticks() const { return rules_.refresh_ticks; }

  // The picture changed at tick; lead_end is where the pace's slice ends as
  // its lead allows.
  void changed(std::uint64_t tick, std::uint64_t lead_end);

  // Whether a change waits to be shown, and whether its moment has come.
  bool pending() const { return pending_; }
  bool due(std::uint64_t tick) const { return pending_ && tick >= show_at_; }
  std::uint64_t show_at() const { return show_at_; }

  // Where the slice that runs from tick ends: at the lead's end, or sooner
  // for a change to show. While the pace runs free (a key waits for the
  // program), nothing is shown on the way.
  std::uint64_t slice_end(std::uint64_t tick, std::uint64_t lead_end, bool running_free) const;

  // What showing the picture at tick came to.
  void presented(std::uint64_t tick);
  void nothing_to_show() { pending_ = false; }
  // Too soon for the display: shown at not_before at the soonest (and after
  // tick).
  void refused(std::uint64_t tick, std::uint64_t not_before, std::uint64_t lead_end);

 private:
  void schedule(std::uint64_t lead_end);

  Rules rules_;
  bool pending_ = false;
  bool any_change_ = false;
  std::uint64_t chain_start_ = 0;
  std::uint64_t last_change_ = 0;
  std::uint64_t show_at_ = 0;
  // No show before this tick (the last show and the refresh).
  std::uint64_t not_before_ = 0;
};

}  // namespace brelvank::platform
