// SPDX-License-Identifier: GPL-2.0-or-later
// When a change to the picture is shown, on the window's rules and on the
// page's: never a light's black apart from the next light, 20 ticks after
// the last change of a group, never twice within a refresh, a chain that
// never pauses shown all the same; and the slices' ends that get the pace
// there.
#include "platform/show_schedule.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace brelvank::platform {
namespace {

constexpr std::uint64_t settle = ShowSchedule::ticks_to_show_a_change;

// The window's rules on a 60 Hz display (16.7 ms and half a millisecond),
// slices of 240 ticks; the page's, slices of 1000.
constexpr ShowSchedule::Rules window_rules{.refresh_ticks = 172,
                                           .ticks_between_chain_shows = 400,
                                           .ticks_reached_past_the_lead = 0,
                                           .chain_at_slice_ends = true};
constexpr std::uint64_t window_lead = 240;
constexpr ShowSchedule::Rules page_rules{.refresh_ticks = 160,
                                         .ticks_between_chain_shows = 160,
                                         .ticks_reached_past_the_lead = 40,
                                         .chain_at_slice_ends = false};
constexpr std::uint64_t page_lead = 1000;

// The pace as the schedule sees it, tick by tick: a slice ends where the
// schedule says; there, a change that is due is shown, unless the display
// refuses (within its refresh, or for want of a frame).
class Paced {
 public:
  Paced(ShowSchedule::Rules rules, std::uint64_t lead) : schedule_(rules), lead_(lead) {}

  // The display refuses within refresh ticks of the last present, or
  // refuses this many times after each present, and says when to come back.
  std::uint64_t display_refresh = 0;
  int frames_missed = 0;
  std::uint64_t look_again = 40;

  std::vector<std::uint64_t> shown_at;
  std::vector<std::uint64_t> slice_ends;

  // One tick of the program, and then its change to the picture if any.
  void tick(bool change) {
    ++tick_;
    if (tick_ >= slice_end_) on_slice();
    if (change) {
      schedule_.changed(tick_, lead_end_);
      slice_end_ = schedule_.slice_end(tick_, lead_end_, false);
    }
  }
  std::uint64_t ticks() const { return tick_; }

 private:
  void on_slice() {
    slice_ends.push_back(tick_);
    if (schedule_.due(tick_)) show();
    lead_end_ = tick_ + lead_;
    slice_end_ = schedule_.slice_end(tick_, lead_end_, false);
  }
  void show() {
    if (!shown_at.empty() && tick_ < shown_at.back() + display_refresh) {
      schedule_.refused(tick_, shown_at.back() + display_refresh, lead_end_);
      return;
    }
    if (refusals_ > 0) {
      --refusals_;
      schedule_.refused(tick_, tick_ + look_again, lead_end_);
      return;
    }
    refusals_ = frames_missed;
    shown_at.push_back(tick_);
    schedule_.presented(tick_);
  }

  ShowSchedule schedule_;
  std::uint64_t lead_;
  std::uint64_t tick_ = 0;
  std::uint64_t slice_end_ = 1;
  std::uint64_t lead_end_ = 1;
  int refusals_ = 0;
};

TEST(ShowSchedule, ChangesFewerThan20TicksApartAreNeverShownApart) {
  struct Case {
    const char* name;
    bool page;
    // Ticks from one change to the next in a group (a light's black, the next light).
    std::vector<std::uint64_t> gaps;
    std::uint64_t hold;  // ticks from a group's last change to the next group
    int frames_missed;   // the page's shows refused for want of a frame after each present
  };
  const Case cases[] = {
      {"window: the show's 2 ticks, holds of 0.1 s", false, {2}, 977, 0},
      {"window: 19 ticks apart", false, {19}, 977, 0},
      {"window: holds shorter than a refresh", false, {2}, 40, 0},
      {"window: holds around a refresh", false, {5}, 163, 0},
      {"window: holds of a few refreshes", false, {12}, 500, 0},
      {"window: 1 tick apart, 3 ms holds", false, {1}, 30, 0},
      {"page: the show's 2 ticks", true, {2}, 977, 0},
      {"page: 19 ticks", true, {19}, 977, 0},
      {"page: three changes 15 ticks apart", true, {15, 15}, 500, 0},
      {"page: holds shorter than a frame, frames late", true, {2}, 60, 3},
      {"page: a frame missed each time", true, {7, 12}, 300, 1},
      {"page: holds just past the lead", true, {2}, 1016, 0},
  };
  for (const Case& c : cases) {
    Paced paced(c.page ? page_rules : window_rules, c.page ? page_lead : window_lead);
    paced.frames_missed = c.frames_missed;
    if (!c.page) paced.display_refresh = 167;
    // The ticks of every change, group by group.
    std::vector<std::vector<std::uint64_t>> groups;
    std::uint64_t next = 100;
    std::size_t in_group = 0;
    while (paced.ticks() < 30000) {
      const bool change = paced.ticks() + 1 == next;
      paced.tick(change);
      if (!change) continue;
      if (in_group == 0) groups.emplace_back();
      groups.back().push_back(next);
      if (in_group < c.gaps.size()) {
        next += c.gaps[in_group++];
      } else {
        next += c.hold;
        in_group = 0;
      }
    }
    const std::vector<std::uint64_t>& shown_at = paced.shown_at;
    ASSERT_GT(shown_at.size(), 10u) << c.name;
    // A show at tick s shows the changes made before it: one between two
    // close changes would show the first alone.
    for (const auto& group : groups) {
      for (std::size_t i = 1; i < group.size(); ++i) {
        for (const std::uint64_t s : shown_at) {
          EXPECT_FALSE(s > group[i - 1] && s <= group[i])
              << c.name << ": shown at " << s << " between " << group[i - 1] << " and " << group[i];
        }
      }
    }
    // Never twice within the display's refresh (the window's) or a frame (the page's).
    const std::uint64_t refresh = c.page ? page_rules.refresh_ticks : 167;
    for (std::size_t i = 1; i < shown_at.size(); ++i)
      EXPECT_GE(shown_at[i] - shown_at[i - 1], refresh) << c.name;
    // Every group is seen when its light lasts long enough to be.
    if (!c.page && c.hold > 2 * refresh) {
      EXPECT_GE(shown_at.size(), groups.size() - 1) << c.name;
    }
    if (c.frames_missed == 0 && c.hold > 300) {
      // At a moment of the show's own time: 20 ticks after a group's last change.
      for (std::size_t i = 0; i < shown_at.size() && i < groups.size(); ++i) {
        EXPECT_EQ(shown_at[i], groups[i].back() + settle) << c.name;
      }
    }
  }
}

TEST(ShowSchedule, AChainOfChangesIsShownNeverTwicePerRefresh) {
  // Changes every 3 ticks without a pause (the speed brought down by F2
  // again and again): the window shows them at the end of every other
  // slice, where the pace wakes anyway; the page once per frame.
  struct Case {
    const char* name;
    bool page;
    std::uint64_t fewest_apart, most_apart;
  };
  const Case cases[] = {
      {"window", false, 400, 2 * window_lead},
      {"page", true, page_rules.refresh_ticks, page_rules.refresh_ticks},
  };
  for (const Case& c : cases) {
    Paced paced(c.page ? page_rules : window_rules, c.page ? page_lead : window_lead);
    constexpr std::uint64_t ticks = 20000;
    while (paced.ticks() < ticks) paced.tick((paced.ticks() + 1) % 3 == 0);
    const std::vector<std::uint64_t>& shown_at = paced.shown_at;
    ASSERT_GT(shown_at.size(), 2u) << c.name;
    for (std::size_t i = 1; i < shown_at.size(); ++i) {
      EXPECT_GE(shown_at[i] - shown_at[i - 1], c.fewest_apart) << c.name;
      EXPECT_LE(shown_at[i] - shown_at[i - 1], c.most_apart) << c.name;
    }
    EXPECT_GE(shown_at.size() * 10000, ticks * (c.page ? 60 : 19)) << c.name;
    if (!c.page) {
      // No wake-up of its own for a show: one slice a lead.
      EXPECT_LE(paced.slice_ends.size(), ticks / window_lead + 3) << c.name;
    }
  }
}

TEST(ShowSchedule, NothingIsShownOnTheWayWhileThePaceRunsFree) {
  // A key waits for the program: its fade is shown by the screen's last
  // present, so the slice runs to the lead's end.
  for (const ShowSchedule::Rules& rules : {window_rules, page_rules}) {
    ShowSchedule schedule(rules);
    schedule.changed(500, 520);
    EXPECT_EQ(schedule.slice_end(500, 520, true), 520u);
    EXPECT_EQ(schedule.slice_end(500, 700, false), 500 + settle);
    EXPECT_TRUE(schedule.due(500 + settle));
    schedule.nothing_to_show();
    EXPECT_FALSE(schedule.pending());
    EXPECT_EQ(schedule.slice_end(600, 700, false), 700u);
  }
}

}  // namespace
}  // namespace brelvank::platform
